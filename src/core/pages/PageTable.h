#pragma once

#include "core/pages/PageColumns.h"
#include "core/pages/PageFilter.h"
#include "core/pages/PageRow.h"

#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

// The Pages view without a display: every explored page of a site once, the
// rows the filter lets through in the chosen sort order, kept current while
// the exploration adds and updates pages. Rows are found by address.
class PageTable {
public:
    // What a put did to the shown rows, for the view to announce: a row
    // inserted or changed in place at `row`, nothing shown changed, or a
    // change too wide to describe (the view reads everything again).
    struct Change {
        enum class Kind { None, Inserted, Updated, Reset };
        Kind kind = Kind::None;
        int row = -1;
    };

    // Adds the page, or replaces the row with the same address.
    Change put(PageRow row);
    // Puts many rows at once: the shown rows are worked out once at the end
    // rather than after each row. Reset when anything shown may have changed.
    Change putMany(std::vector<PageRow> rows);
    // Sets the count of linking pages of rows found by address. Updated with
    // row -1 when only the shown values changed (the order and the shown
    // rows stay), Reset when the order or the filter depends on the count.
    Change setLinksIn(const std::vector<std::pair<std::string, int>>& counts);
    void clear();

    void setFilter(PageFilter filter);
    const PageFilter& filter() const { return m_filter; }
    void sortBy(PageColumn column, bool ascending);
    PageColumn sortColumn() const { return m_sortColumn; }
    bool ascending() const { return m_ascending; }

    int shownCount() const { return static_cast<int>(m_shown.size()); }
    const PageRow& shownRow(int index) const { return m_rows[m_shown[static_cast<size_t>(index)]]; }
    int totalCount() const { return static_cast<int>(m_rows.size()); }
    const std::vector<PageRow>& rows() const { return m_rows; }
    // The shown index of a page, -1 when it is filtered out or unknown.
    int shownIndexOf(const std::string& address) const;

    static std::string cellText(const PageRow& row, PageColumn column);

private:
    bool before(size_t a, size_t b) const;
    int insertShown(size_t index);
    void resort();
    void refilter();
    void forgetTitle(size_t index);
    bool noteTitle(size_t index);

    std::vector<PageRow> m_rows;
    std::unordered_map<std::string, size_t> m_byAddress;
    std::unordered_map<std::string, std::vector<size_t>> m_titleRows; // rows by title
    std::vector<size_t> m_pendingFlips; // rows whose duplicate mark just changed
    std::vector<size_t> m_order; // every index into m_rows, sorted
    std::vector<size_t> m_shown; // the indexes of m_order the filter lets through, in its order
    PageFilter m_filter;
    PageColumn m_sortColumn = PageColumn::Address;
    bool m_ascending = true;
};
