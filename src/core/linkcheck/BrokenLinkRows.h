#pragma once

#include "core/linkcheck/BrokenLinkReport.h"

#include <string>
#include <vector>

// The rows of the Broken Links window: one per broken target (its address,
// its status, how many pages link to it and the first link's name), each
// with a row below it per link to it (the link's own address with its
// fragment, the linking page and the link's name). A target that one page
// links to from a thousand pages is one row, so the other failures are not
// buried. The targets sort by each column; their links stay in page order.
class BrokenLinkRows {
public:
    enum Column { kTarget = 0, kStatus, kLinkedFrom, kLinkName, kColumnCount };
    // The row of a target itself, not of one of its links.
    static constexpr int kTargetRow = -1;

    void set(const std::vector<BrokenTarget>& targets);
    // Sorts the targets by the column's text (the number of linking pages
    // for "Linked from"), ties by target, so the order does not depend on
    // the order before.
    void sort(Column column, bool ascending);

    int count() const { return static_cast<int>(m_order.size()); }
    const BrokenTarget& target(int index) const { return m_targets[static_cast<size_t>(m_order[index])]; }
    int linkCount(int index) const { return static_cast<int>(target(index).links.size()); }
    // The text of a target's row (link kTargetRow) or of one of its links.
    std::string text(int index, int link, Column column) const;
    // The number of different pages that link to the target.
    int pageCount(int index) const;
    // The address Copy link path takes: the target, or the link's own.
    std::string address(int index, int link) const;
    // The page Jump to original selects: the linking page (a target's first
    // one), or the target itself when no page links to it.
    std::string jumpTarget(int index, int link) const;

    // "7 broken targets linked 1,458 times from 312 pages", or "No broken
    // links".
    std::string summary() const;

    // The report as collected (grouped by target, by address): for Save As.
    const std::vector<BrokenTarget>& targets() const { return m_targets; }

    static const char* heading(Column column);

private:
    std::vector<BrokenTarget> m_targets;
    std::vector<int> m_order; // display order: indexes into m_targets
    std::vector<int> m_pages; // per target in m_targets: linking pages
};
