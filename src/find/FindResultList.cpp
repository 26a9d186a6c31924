/*
 * Keeps search results as owned WebLink rows and shows them sorted by one column, then renders
 * them as an HTML report. append moves rows in without sorting. clickColumn and arrangeBy first
 * set the sort state through markColumn, then reorder through sortRows. sortRows builds each row's
 * key with columnText and orders the keys with naturalLess. writeHtml reads the criteria, the note
 * and the rows in their current order, and saveHtml writes that text to a file.
 */
#include "find/FindResultList.h"

#include "foundation/HtmlEscape.h"
#include "foundation/WholeFile.h"
#include "site/WebLink.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace {

void appendEscaped(std::string& out, const Str& text)
{
    appendHtmlEscaped(out, text);
}

} // namespace

void FindResultList::clear()
{
    m_rows.clear();
    m_note.clear();
    m_criteria.clear();
    // With -1 no column matches, so indicator returns kBlank for every column until a sort
    // happens.
    m_sortColumn = -1;
    m_descending = false;
}

void FindResultList::append(std::vector<std::unique_ptr<WebLink>>& results)
{
    for (auto& result : results)
        m_rows.push_back(std::move(result));
    // The loop leaves null pointers in the caller's vector, and clearing it keeps the caller from
    // reading them.
    results.clear();
}

void FindResultList::columnText(const WebLink& row, int column, Str& out)
{
    // Any column other than kName or kType, the unset -1 included, gives the URL text.
    if (column == kName)
        out = row.name;
    else if (column == kType)
        row.typeName(out);
    else
        row.url.getURLString(out, 1);
}

void FindResultList::clickColumn(int column)
{
    // The direction flips before markColumn, which resets it for a different column. Clicking
    // kName twice gives ascending, then descending. A later click on kType flips to descending,
    // then markColumn resets it to ascending.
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

// Each row's text is made once: tens of thousands of rows sort by comparing
// strings only. Texts compare in natural order; equal rows keep their order.
void FindResultList::sortRows()
{
    std::vector<std::pair<std::string, size_t>> keys(m_rows.size());
    for (size_t i = 0; i < m_rows.size(); ++i) {
        Str text;
        columnText(*m_rows[i], m_sortColumn, text);
        // Each key carries its row's index, so only the keys are sorted and the rows move once
        // afterwards.
        keys[i] = { std::string(static_cast<const char*>(text)), i };
    }
    const bool descending = m_descending;
    std::stable_sort(keys.begin(), keys.end(), [descending](const auto& a, const auto& b) {
        // Descending swaps the arguments rather than negating, so equal keys stay in their earlier
        // order in both directions.
        return descending ? naturalLess(b.first, a.first) : naturalLess(a.first, b.first);
    });
    std::vector<std::unique_ptr<WebLink>> sorted(m_rows.size());
    for (size_t i = 0; i < keys.size(); ++i)
        sorted[i] = std::move(m_rows[keys[i].second]);
    m_rows = std::move(sorted);
}

bool FindResultList::naturalLess(const std::string& a, const std::string& b)
{
    auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    size_t i = 0;
    size_t j = 0;
    while (i < a.size() && j < b.size()) {
        // A non-digit on either side compares as an unsigned byte, so "a1" vs "a" plus a space is
        // decided at the space.
        if (!isDigit(a[i]) || !isDigit(b[j])) {
            if (a[i] != b[j])
                return static_cast<unsigned char>(a[i]) < static_cast<unsigned char>(b[j]);
            ++i;
            ++j;
            continue;
        }
        // Two numbers: the one with more digits (leading zeros aside) is
        // larger; of as many digits, the first that differs decides.
        size_t endA = i;
        size_t endB = j;
        while (endA < a.size() && isDigit(a[endA]))
            ++endA;
        while (endB < b.size() && isDigit(b[endB]))
            ++endB;
        size_t startA = i;
        size_t startB = j;
        // Leading zeros are skipped but one digit always stays. "007" and "7" both become "7",
        // compare equal and move on.
        while (startA + 1 < endA && a[startA] == '0')
            ++startA;
        while (startB + 1 < endB && b[startB] == '0')
            ++startB;
        // "10" has two digits and "9" has one, so "9" sorts first without comparing digits.
        if (endA - startA != endB - startB)
            return endA - startA < endB - startB;
        const int order = a.compare(startA, endA - startA, b, startB, endB - startB);
        if (order != 0)
            return order < 0;
        i = endA;
        j = endB;
    }
    // When one text runs out, the shorter remainder is smaller, so "file" precedes "file2". Equal
    // texts give false.
    return a.size() - i < b.size() - j;
}

void FindResultList::writeHtml(Str& out) const
{
    std::string report = "<HTML><meta charset=\"utf-8\"><TITLE>Trellisway Find Results</TITLE><BODY>\r\n"
                         "<H2>Trellisway Find Results</H2>\r\n";
    if (!m_criteria.empty()) {
        report += "<P>";
        appendEscaped(report, Str(m_criteria.c_str()));
        // Exactly one row reads "1 result", and any other count, zero included, takes "results".
        report += ": " + std::to_string(m_rows.size()) + (m_rows.size() == 1 ? " result" : " results")
            + "</P>\r\n";
    }
    if (!m_note.empty()) {
        report += "<P>";
        appendEscaped(report, Str(m_note.c_str()));
        report += "</P>\r\n";
    }
    for (const auto& row : m_rows) {
        Str address;
        row->url.getURLString(address, 1);
        report += "<LI><A HREF=\"";
        appendHtmlEscapedUrl(report, address);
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
    return writeWholeFile(path, static_cast<const char*>(report), static_cast<size_t>(report.len()));
}
