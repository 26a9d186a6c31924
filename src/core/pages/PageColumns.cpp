/*
 * Describes each column of the Pages view by one row of kColumns: its enum value, its stored key,
 * its caption and whether it is a number. It also converts the comma list kept in the settings to
 * and from a list of columns. facts looks a row up by the enum's value, so the rows must stay in
 * the order of PageColumn's values. all() builds its list once, on first use, in the table's
 * order.
 */
#include "core/pages/PageColumns.h"

#include <algorithm>

namespace {

struct ColumnFacts {
    PageColumn column;
    std::string_view key;
    std::string_view caption;
    bool number;
};

const ColumnFacts kColumns[] = {
    { PageColumn::Address, "address", "Address", false },
    { PageColumn::Status, "status", "Status", true },
    { PageColumn::Type, "type", "Type", false },
    { PageColumn::Size, "size", "Size", true },
    { PageColumn::Time, "time", "Time (ms)", true },
    { PageColumn::Depth, "depth", "Depth", true },
    { PageColumn::LinksIn, "in", "Links in", true },
    { PageColumn::LinksOut, "out", "Links out", true },
    { PageColumn::Title, "title", "Title", false },
    { PageColumn::RedirectTarget, "redirect", "Redirected to", false },
};

const ColumnFacts& facts(PageColumn column)
{
    // Indexes by the enum's value: PageColumn::Size is 3 and reads the fourth row.
    return kColumns[static_cast<size_t>(column)];
}

} // namespace

const std::vector<PageColumn>& PageColumns::all()
{
    static const std::vector<PageColumn> columns = [] {
        std::vector<PageColumn> list;
        for (const ColumnFacts& f : kColumns)
            list.push_back(f.column);
        return list;
    }();
    return columns;
}

std::string_view PageColumns::key(PageColumn column)
{
    return facts(column).key;
}

std::string_view PageColumns::caption(PageColumn column)
{
    return facts(column).caption;
}

bool PageColumns::isNumber(PageColumn column)
{
    return facts(column).number;
}

std::vector<PageColumn> PageColumns::fromText(std::string_view text)
{
    std::vector<PageColumn> columns;
    while (!text.empty()) {
        const size_t comma = text.find(',');
        const std::string_view word = text.substr(0, comma);
        // substr with npos takes the rest of the text, so the last word needs no closing comma. An
        // empty word between two commas matches no key.
        text = comma == std::string_view::npos ? std::string_view() : text.substr(comma + 1);
        for (const ColumnFacts& f : kColumns)
            if (f.key == word && std::find(columns.begin(), columns.end(), f.column) == columns.end())
                columns.push_back(f.column);
    }
    // For example, "title,status,title,bogus" keeps Title and Status, then Address is put in
    // front: Address, Title, Status. A text with no known key gives all().
    if (columns.empty())
        return all();
    if (std::find(columns.begin(), columns.end(), PageColumn::Address) == columns.end())
        columns.insert(columns.begin(), PageColumn::Address);
    return columns;
}

std::string PageColumns::toText(const std::vector<PageColumn>& columns)
{
    std::string text;
    for (PageColumn column : columns) {
        if (!text.empty())
            text += ',';
        text += key(column);
    }
    return text;
}
