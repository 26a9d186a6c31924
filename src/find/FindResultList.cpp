#include "find/FindResultList.h"

#include "foundation/BoskFile.h"
#include "foundation/HtmlEscape.h"
#include "site/WebLink.h"

#include <algorithm>
#include <string>

namespace {

void appendEscaped(std::string& out, const Str& text)
{
    appendHtmlEscaped(out, text);
}

} // namespace

void FindResultList::clear()
{
    m_rows.clear();
    m_sortColumn = -1;
    m_descending = false;
}

void FindResultList::append(std::vector<std::unique_ptr<WebLink>>& results)
{
    for (auto& result : results)
        m_rows.push_back(std::move(result));
    results.clear();
}

void FindResultList::columnText(const WebLink& row, int column, Str& out)
{
    if (column == kName)
        out = row.name;
    else if (column == kType)
        row.typeName(out);
    else
        row.url.getURLString(out, 1);
}

void FindResultList::clickColumn(int column)
{
    m_descending = !m_descending;
    markColumn(column);
    sortRows();
}

void FindResultList::arrangeBy(int column)
{
    markColumn(column);
    sortRows();
}

void FindResultList::markColumn(int column)
{
    if (column != m_sortColumn)
        m_descending = false;
    m_sortColumn = column;
}

FindResultList::Indicator FindResultList::indicator(int column) const
{
    if (column != m_sortColumn)
        return kBlank;
    return m_descending ? kDescending : kAscending;
}

void FindResultList::sortRows()
{
    const int column = m_sortColumn;
    const bool descending = m_descending;
    std::stable_sort(m_rows.begin(), m_rows.end(), [column, descending](const auto& a, const auto& b) {
        Str left;
        Str right;
        columnText(*a, column, left);
        columnText(*b, column, right);
        const int order = left.cmp(right);
        return descending ? order > 0 : order < 0;
    });
}

void FindResultList::writeHtml(Str& out) const
{
    std::string report = "<HTML><meta charset=\"utf-8\"><TITLE>Trellisway Find Results</TITLE><BODY>\r\n"
                         "<H2>Trellisway Find Results</H2>\r\n";
    for (const auto& row : m_rows) {
        Str address;
        row->url.getURLString(address, 1);
        report += "<LI><A HREF=\"";
        appendEscaped(report, address);
        report += "\">";
        // A name with markup in it is not shown at all.
        if (row->name.find('<') >= 0 || row->name.find('>') >= 0)
            report += "<I>No Title</I>";
        else
            appendEscaped(report, row->name);
        report += "</A>\r\n";
    }
    report += "</BODY></HTML>\r\n";
    out = report.c_str();
}

int FindResultList::saveHtml(const Str& path) const
{
    Str report;
    writeHtml(report);
    OutputBoskFile file;
    if (file.open(path) != 0)
        return 1;
    return file.write(report) == 0 ? 0 : 1;
}
