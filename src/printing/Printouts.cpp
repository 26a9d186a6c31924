/*
 * Builds each printout by copying texts out of a page, a list or the tree, passing every text
 * through plain before it is stored. Page printouts share pagePrintout for their names and their
 * "<title> [<address>]" subtitle. Rows become items with name, type and address, and tree items
 * keep their depth. The HTML source is converted to UTF-8 and split by sourceLines into one item
 * per line.
 */
#include "printing/Printouts.h"

#include "foundation/DisplayText.h"
#include "foundation/Str.h"
#include "printing/PrintRows.h"
#include "printing/PrintTree.h"
#include "site/PageCharset.h"
#include "site/WebPage.h"

namespace {

std::string plain(const std::string& text)
{
    return DisplayText::clean(text.c_str(), DisplayText::Breaks::Space);
}

std::string addressOf(const WebPage& page)
{
    Str address;
    page.url.getURLString(address, 1);
    return std::string(address);
}

// "<title> [<address>]" of the page whose contents are printed.
std::string pageSubtitle(const WebPage& page)
{
    // The title, brackets and address are cleaned as one string, after they are joined.
    return plain(std::string(page.text) + " [" + addressOf(page) + "]");
}

Printout pagePrintout(const char* name, const WebPage& page, Printout::Shape shape)
{
    Printout printout;
    printout.documentName = name;
    printout.title = name;
    printout.subtitle = pageSubtitle(page);
    printout.shape = shape;
    return printout;
}

void addRows(Printout& printout, const PrintRows& rows)
{
    // Space for every row is reserved up front; rows get depth 0, as only tree items are indented.
    printout.items.reserve(static_cast<size_t>(rows.rowCount()));
    for (int index = 0; index < rows.rowCount(); ++index)
        printout.items.push_back(PrintItem { plain(rows.text(index, PrintRows::kName)),
            plain(rows.text(index, PrintRows::kType)), plain(rows.text(index, PrintRows::kAddress)), 0 });
}

// "<label>   (<address>)" with an address, the label alone without one.
std::string treeLine(const std::string& label, const std::optional<std::string>& address)
{
    if (!address)
        return plain(label);
    // Three spaces part the label from its address: label "Home" and address "a/b" give "Home
    // (a/b)".
    return plain(label + "   (" + *address + ")");
}

} // namespace

namespace Printouts {

Printout linkSummary(const PrintRows& list, const WebPage& page)
{
    Printout printout = pagePrintout("Trellisway Link Summary", page, Printout::Shape::kRows);
    addRows(printout, list);
    return printout;
}

Printout findResults(const PrintRows& results)
{
    Printout printout;
    // Find results take the link summary's job name and title, with "Find Results" as subtitle,
    // and have no page.
    printout.documentName = "Trellisway Link Summary";
    printout.title = printout.documentName;
    printout.subtitle = "Find Results";
    printout.shape = Printout::Shape::kRows;
    addRows(printout, results);
    return printout;
}

Printout htmlSource(const WebPage& page)
{
    Str response;
    page.loadText(response, 1, 1);
    return htmlSource(page, response);
}

Printout htmlSource(const WebPage& page, const Str& response)
{
    Printout printout = pagePrintout("Trellisway HTML Source", page, Printout::Shape::kText);
    // An empty response or an empty body gives the heading without items, and such a printout
    // prints nothing.
    if (response.len() == 0)
        return printout;
    const Str body = pageBodyUtf8(response);
    if (body.len() == 0)
        return printout;
    std::vector<std::string> lines
        = sourceLines(std::string(static_cast<const char*>(body), static_cast<size_t>(body.len())));
    printout.items.reserve(lines.size());
    for (const std::string& line : lines)
        printout.items.push_back(PrintItem { plain(line), {}, {}, 0 });
    return printout;
}

Printout siteTree(const PrintTree& tree, bool withAddresses)
{
    Printout printout;
    printout.documentName = "Trellisway WebTree";
    printout.title = "Trellisway Web Tree";
    printout.subtitle = "Full Site Explorer Map";
    // A root without children gives no items at all, not even the root.
    if (!tree.hasPages())
        return printout;
    tree.visit(withAddresses,
        [&printout](const std::string& label, const std::optional<std::string>& address, int depth) {
            printout.items.push_back(PrintItem { treeLine(label, address), {}, {}, depth });
        });
    return printout;
}

std::vector<std::string> sourceLines(const std::string& text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    // Example: "a\r\nb\n" gives "a", "b" and ""; "a\rb" gives "a" and "b"; an empty text gives one
    // empty line.
    for (size_t at = 0; at < text.size(); ++at) {
        if (text[at] != '\r' && text[at] != '\n')
            continue;
        lines.push_back(text.substr(start, at - start));
        // A CR directly followed by LF is one line end: the LF is skipped so it does not end a
        // further empty line.
        if (text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n')
            ++at;
        start = at + 1;
    }
    // The rest after the last line end is always added, which gives a text ending in a line end
    // its empty last line.
    lines.push_back(text.substr(start));
    return lines;
}

} // namespace Printouts
