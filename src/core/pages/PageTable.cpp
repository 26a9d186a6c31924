/*
 * Keeps the Pages view's rows and the order they are shown in, and updates both one row at a time
 * as pages arrive. m_rows holds each row at the index it arrived with, and m_byAddress finds that
 * index. m_order lists every index sorted by before, and m_shown is the part of m_order the filter
 * accepts, in the same order. m_titleRows groups counted rows by title so duplicate marks change
 * incrementally: forgetTitle runs before a row is replaced and noteTitle after. Each update
 * reports the smallest change it can name: an insert, an update in place, or a reset of the shown
 * rows.
 */
#include "core/pages/PageTable.h"

#include <algorithm>
#include <cstdio>
#include <strings.h>

namespace {

bool titleCounts(const PageRow& row)
{
    return row.hasTitle && !row.isBroken() && row.isHtml();
}

// Unknown values (-1) sort before 0 when ascending; a column without a number gives 0.
std::int64_t numberOf(const PageRow& row, PageColumn column)
{
    switch (column) {
    case PageColumn::Status:
        return row.failed ? 1000 : row.status; // failures after every code
    case PageColumn::Size:
        return row.size;
    case PageColumn::Time:
        return row.timeMs;
    case PageColumn::Depth:
        return row.depth;
    case PageColumn::LinksIn:
        return row.linksIn;
    case PageColumn::LinksOut:
        return row.linksOut;
    default:
        return 0;
    }
}

const std::string& textOf(const PageRow& row, PageColumn column)
{
    switch (column) {
    case PageColumn::Type:
        return row.mediaType;
    case PageColumn::Title:
        return row.title;
    case PageColumn::RedirectTarget:
        return row.redirectTarget;
    default:
        return row.address;
    }
}

// One decimal above bytes: 512 gives "512 B", 1536 gives "1.5 KB", and 1572864 gives "1.5 MB".
std::string sizeText(std::int64_t bytes)
{
    char text[32];
    if (bytes < 1024)
        std::snprintf(text, sizeof text, "%lld B", static_cast<long long>(bytes));
    else if (bytes < 1024 * 1024)
        std::snprintf(text, sizeof text, "%.1f KB", static_cast<double>(bytes) / 1024);
    else
        std::snprintf(text, sizeof text, "%.1f MB", static_cast<double>(bytes) / (1024 * 1024));
    return text;
}

} // namespace

PageTable::Change PageTable::put(PageRow row)
{
    const auto found = m_byAddress.find(row.address);
    const bool added = found == m_byAddress.end();
    const size_t index = added ? m_rows.size() : found->second;
    // The old shown position must be looked up before the row is replaced, because the binary
    // search goes by the sort values the row was placed with.
    const int shownBefore = added ? -1 : shownIndexOf(row.address);
    if (added) {
        m_byAddress.emplace(row.address, index);
        m_rows.push_back(std::move(row));
    } else {
        // forgetTitle reads the old title, so it has to run before the new row is moved in.
        m_order.erase(std::find(m_order.begin(), m_order.end(), index));
        forgetTitle(index);
        m_rows[index] = std::move(row);
    }
    m_order.insert(std::lower_bound(m_order.begin(), m_order.end(), index,
                       [this](size_t a, size_t b) { return before(a, b); }),
        index);
    // When another row's duplicate mark changed whether the filter accepts that row, the shown
    // rows are rebuilt rather than patched.
    const bool othersMoved = noteTitle(index);
    if (othersMoved) {
        refilter();
        return { Change::Kind::Reset, -1 };
    }
    if (added) {
        const int at = insertShown(index);
        return at < 0 ? Change() : Change { Change::Kind::Inserted, at };
    }
    const bool matches = m_filter.matches(m_rows[index]);
    if (shownBefore < 0 && !matches)
        return {};
    const size_t place = static_cast<size_t>(shownBefore);
    // The row keeps its place only if it was shown, still matches, and still sorts between its
    // shown neighbours. Sorted by time, a row at place 3 rising from 100 to 900 ms past a
    // neighbour of 200 ms forces a reset.
    const bool stays = shownBefore >= 0 && matches && (place == 0 || !before(index, m_shown[place - 1]))
        && (place + 1 == m_shown.size() || !before(m_shown[place + 1], index));
    if (stays)
        return { Change::Kind::Updated, shownBefore };
    refilter();
    return { Change::Kind::Reset, -1 };
}

// The changed rows leave the order and come back merged in, sorted among
// themselves: a batch costs the size of the table once, not a full sort.
PageTable::Change PageTable::putMany(std::vector<PageRow> rows)
{
    if (rows.empty())
        return {};
    m_rows.reserve(m_rows.size() + rows.size());
    std::vector<size_t> changed;
    for (PageRow& row : rows) {
        const auto found = m_byAddress.find(row.address);
        size_t index = m_rows.size();
        if (found == m_byAddress.end()) {
            m_byAddress.emplace(row.address, index);
            m_rows.push_back(std::move(row));
        } else {
            index = found->second;
            forgetTitle(index);
            m_rows[index] = std::move(row);
        }
        // noteTitle's answer is not used here, because refilter runs anyway.
        noteTitle(index);
        changed.push_back(index);
    }
    std::vector<bool> moving(m_rows.size(), false);
    for (size_t index : changed)
        moving[index] = true;
    m_order.erase(
        std::remove_if(m_order.begin(), m_order.end(), [&moving](size_t index) { return moving[index]; }),
        m_order.end());
    std::sort(changed.begin(), changed.end());
    // unique drops only neighbouring copies, so the indices are sorted by value first; an address
    // given twice in one batch leaves one index.
    changed.erase(std::unique(changed.begin(), changed.end()), changed.end());
    const auto order = [this](size_t a, size_t b) { return before(a, b); };
    std::sort(changed.begin(), changed.end(), order);
    const size_t kept = m_order.size();
    m_order.insert(m_order.end(), changed.begin(), changed.end());
    // Both halves are already sorted by before, so a linear merge restores the whole order without
    // a full sort.
    std::inplace_merge(
        m_order.begin(), m_order.begin() + static_cast<std::ptrdiff_t>(kept), m_order.end(), order);
    refilter();
    return { Change::Kind::Reset, -1 };
}

PageTable::Change PageTable::setLinksIn(const std::vector<std::pair<std::string, int>>& counts)
{
    bool any = false;
    for (const auto& [address, count] : counts) {
        const auto found = m_byAddress.find(address);
        if (found == m_byAddress.end())
            continue;
        m_rows[found->second].linksIn = count;
        any = true;
    }
    if (!any)
        return {};
    // Only a sort by links in moves rows in the order. An active filter may test the in count, so
    // the shown rows are rebuilt; with no filter, the shown rows keep their places.
    if (m_sortColumn == PageColumn::LinksIn) {
        resort();
        return { Change::Kind::Reset, -1 };
    }
    if (!m_filter.matchesAll()) {
        refilter();
        return { Change::Kind::Reset, -1 };
    }
    return { Change::Kind::Updated, -1 };
}

void PageTable::clear()
{
    m_rows.clear();
    m_byAddress.clear();
    m_titleRows.clear();
    m_order.clear();
    m_shown.clear();
}

// Takes the row out of its title's list before it is replaced; the one row
// left with that title is no longer a duplicate.
void PageTable::forgetTitle(size_t index)
{
    const PageRow& row = m_rows[index];
    if (!titleCounts(row))
        return;
    std::vector<size_t>& uses = m_titleRows[row.title];
    uses.erase(std::remove(uses.begin(), uses.end(), index), uses.end());
    // With one row left, that row's mark flips from duplicate to not, and noteTitle later checks
    // whether the filter sees the flip.
    if (uses.size() == 1)
        m_pendingFlips.push_back(uses.front());
    for (size_t other : uses)
        m_rows[other].duplicateTitle = uses.size() > 1;
}

// Counts the row's title for duplicate titles. True when another row's mark
// changed in a way the filter sees, so the shown rows must be worked out
// again.
bool PageTable::noteTitle(size_t index)
{
    PageRow& row = m_rows[index];
    // The row's own mark is cleared first, since it may arrive already marked. put tests this row
    // against the filter itself, which is why it is skipped below.
    row.duplicateTitle = false;
    if (titleCounts(row)) {
        std::vector<size_t>& uses = m_titleRows[row.title];
        uses.push_back(index);
        // The second row with a title turns the first into a duplicate; from the third row on, the
        // others are already marked.
        if (uses.size() == 2)
            m_pendingFlips.push_back(uses.front());
        for (size_t other : uses)
            m_rows[other].duplicateTitle = uses.size() > 1;
    }
    bool seen = false;
    for (size_t other : m_pendingFlips) {
        if (other == index)
            continue;
        PageRow& flipped = m_rows[other];
        // Each pending row is tested with its mark as it is now and as it was before. Under a
        // filter that tests the mark, adding a second "Home" row can make the first one match
        // where it did not.
        const bool now = m_filter.matches(flipped);
        flipped.duplicateTitle = !flipped.duplicateTitle;
        seen = seen || now != m_filter.matches(flipped);
        flipped.duplicateTitle = !flipped.duplicateTitle;
    }
    m_pendingFlips.clear();
    return seen;
}

void PageTable::setFilter(PageFilter filter)
{
    m_filter = std::move(filter);
    // The sorted order stays valid under a new filter, so only the filter test runs again.
    refilter();
}

void PageTable::sortBy(PageColumn column, bool ascending)
{
    m_sortColumn = column;
    m_ascending = ascending;
    resort();
}

int PageTable::shownIndexOf(const std::string& address) const
{
    const auto found = m_byAddress.find(address);
    if (found == m_byAddress.end() || !m_filter.matches(m_rows[found->second]))
        return -1;
    const auto at = std::lower_bound(
        m_shown.begin(), m_shown.end(), found->second, [this](size_t a, size_t b) { return before(a, b); });
    return at != m_shown.end() && *at == found->second ? static_cast<int>(at - m_shown.begin()) : -1;
}

// The sort order: the column's value (numbers by value, texts without case),
// then the order the pages came in, so it is total. (Breaking ties by the
// address made sorting a large site by a column of few values, such as the
// status, as slow as sorting it by address.)
bool PageTable::before(size_t a, size_t b) const
{
    const PageRow& x = m_rows[a];
    const PageRow& y = m_rows[b];
    int order = 0;
    if (PageColumns::isNumber(m_sortColumn)) {
        const std::int64_t p = numberOf(x, m_sortColumn);
        const std::int64_t q = numberOf(y, m_sortColumn);
        order = p < q ? -1 : p > q ? 1 : 0;
    } else {
        order = strcasecmp(textOf(x, m_sortColumn).c_str(), textOf(y, m_sortColumn).c_str());
    }
    // Ties go by arrival index, reversed when descending, so a descending sort is the exact
    // reverse of the ascending one: rows 3 and 7, both 404, come 3 then 7 ascending and 7 then 3
    // descending.
    if (order == 0)
        return m_ascending ? a < b : a > b;
    return m_ascending ? order < 0 : order > 0;
}

int PageTable::insertShown(size_t index)
{
    if (!m_filter.matches(m_rows[index]))
        return -1;
    const auto at = std::lower_bound(
        m_shown.begin(), m_shown.end(), index, [this](size_t a, size_t b) { return before(a, b); });
    const int position = static_cast<int>(at - m_shown.begin());
    m_shown.insert(at, index);
    return position;
}

void PageTable::resort()
{
    // Rebuilds the order from every index, so rows added since the last sort are included.
    m_order.resize(m_rows.size());
    for (size_t i = 0; i < m_order.size(); ++i)
        m_order[i] = i;
    std::sort(m_order.begin(), m_order.end(), [this](size_t a, size_t b) { return before(a, b); });
    refilter();
}

// The shown rows from the sorted order: a new filter costs a test per row
// and no sort.
void PageTable::refilter()
{
    m_shown.clear();
    if (m_filter.matchesAll()) {
        m_shown = m_order;
        return;
    }
    for (size_t index : m_order)
        if (m_filter.matches(m_rows[index]))
            m_shown.push_back(index);
}

std::string PageTable::cellText(const PageRow& row, PageColumn column)
{
    switch (column) {
    case PageColumn::Status:
        // A status of 0 on a row that did not fail shows an empty cell, as do unknown sizes, times
        // and depths.
        return row.failed ? "failed" : row.status > 0 ? std::to_string(row.status) : std::string();
    case PageColumn::Size:
        return row.size < 0 ? std::string() : sizeText(row.size);
    case PageColumn::Time:
        return row.timeMs < 0 ? std::string() : std::to_string(row.timeMs);
    case PageColumn::Depth:
        return row.depth < 0 ? std::string() : std::to_string(row.depth);
    case PageColumn::LinksIn:
        return std::to_string(row.linksIn);
    case PageColumn::LinksOut:
        return std::to_string(row.linksOut);
    default:
        return textOf(row, column);
    }
}
