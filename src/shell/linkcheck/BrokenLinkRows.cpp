/*
 * Flattens the broken-link report into rows for the list and sorts them, keeping the grouped
 * report beside the rows for saving.
 */
#include "shell/linkcheck/BrokenLinkRows.h"

#include <algorithm>
#include <tuple>

void BrokenLinkRows::set(const std::vector<BrokenTarget>& targets)
{
    m_targets = targets;
    m_rows.clear();
    for (const BrokenTarget& target : targets) {
        if (target.links.empty())
            m_rows.push_back({ target.target, target.status, "", "" });
        for (const BrokenLink& link : target.links)
            m_rows.push_back({ target.target, target.status, link.from, link.name });
    }
}

const std::string& BrokenLinkRows::text(int index, Column column) const
{
    const Row& r = row(index);
    switch (column) {
    case kStatus:
        return r.status;
    case kLinkedFrom:
        return r.linkedFrom;
    case kLinkName:
        return r.linkName;
    // Any column other than the three named falls back to the target.
    default:
        return r.target;
    }
}

void BrokenLinkRows::sort(Column column, bool ascending)
{
    auto key = [column](const Row& r) {
        const std::string* texts[] = { &r.target, &r.status, &r.linkedFrom, &r.linkName };
        // column indexes texts directly, so kColumnCount or anything beyond it is out of range;
        // the link name is the last tie breaker.
        return std::tie(*texts[column], r.target, r.linkedFrom, r.linkName);
    };
    std::stable_sort(m_rows.begin(), m_rows.end(),
        [&](const Row& a, const Row& b) { return ascending ? key(a) < key(b) : key(b) < key(a); });
}

const char* BrokenLinkRows::heading(Column column)
{
    static const char* const kHeadings[] = { "Target", "Status", "Linked from", "Link name" };
    // Any other column gets an empty heading.
    return column >= 0 && column < kColumnCount ? kHeadings[column] : "";
}
