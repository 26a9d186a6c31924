#include "printing/Printouts.h"

#include "core/find/FindResultModel.h"
#include "core/tree/LinkListModel.h"
#include "core/tree/SiteTreeModel.h"
#include "core/tree/TreeItem.h"
#include "foundation/DisplayText.h"
#include "foundation/Str.h"
#include "site/PageCharset.h"
#include "site/WebPage.h"

#include <utility>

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

PrintItem row(const std::string& name, const std::string& type, const std::string& address)
{
    return PrintItem { plain(name), plain(type), plain(address), 0 };
}

std::string treeLabel(const SiteTreeModel& tree, const TreeItem* item, bool withAddresses)
{
    std::string label(tree.itemText(item));
    if (withAddresses && item != tree.root() && item->page)
        label += "   (" + addressOf(*item->page) + ")";
    return plain(label);
}

} // namespace

namespace Printouts {

Printout linkSummary(const LinkListModel& list, const WebPage& page)
{
    Printout printout = pagePrintout("Trellisway Link Summary", page, Printout::Shape::kRows);
    printout.items.reserve(static_cast<size_t>(list.rowCount()));
    for (int index = 0; index < list.rowCount(); ++index)
        printout.items.push_back(row(list.text(index, LinkListModel::kNameColumn),
            list.text(index, LinkListModel::kTypeColumn), list.text(index, LinkListModel::kUrlColumn)));
    return printout;
}

Printout findResults(const FindResultModel& results)
{
    Printout printout;
    printout.documentName = "Trellisway Link Summary";
    printout.title = printout.documentName;
    printout.subtitle = "Find Results";
    printout.shape = Printout::Shape::kRows;
    printout.items.reserve(static_cast<size_t>(results.count()));
    for (int index = 0; index < results.count(); ++index)
        printout.items.push_back(row(results.text(index, LinkListModel::kNameColumn),
            results.text(index, LinkListModel::kTypeColumn), results.text(index, LinkListModel::kUrlColumn)));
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

Printout siteTree(const SiteTreeModel& tree, bool withAddresses)
{
    Printout printout;
    printout.documentName = "Trellisway WebTree";
    printout.title = "Trellisway Web Tree";
    printout.subtitle = "Full Site Explorer Map";
    if (!tree.root()->hasChildren())
        return printout;
    // Depth-first with an explicit stack, so a deep chain of pages is no
    // problem.
    std::vector<std::pair<const TreeItem*, int>> pending { { tree.root(), 0 } };
    while (!pending.empty()) {
        auto [item, depth] = pending.back();
        pending.pop_back();
        printout.items.push_back(PrintItem { treeLabel(tree, item, withAddresses), {}, {}, depth });
        for (auto child = item->children.rbegin(); child != item->children.rend(); ++child)
            pending.emplace_back(*child, depth + 1);
    }
    return printout;
}

std::vector<std::string> sourceLines(const std::string& text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t at = 0; at < text.size(); ++at) {
        if (text[at] != '\r' && text[at] != '\n')
            continue;
        lines.push_back(text.substr(start, at - start));
        if (text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n')
            ++at;
        start = at + 1;
    }
    lines.push_back(text.substr(start));
    return lines;
}

} // namespace Printouts
