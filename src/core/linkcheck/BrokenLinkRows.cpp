/*
 * Holds the rows of the Broken Links window. It keeps a copy of the targets, a display order of
 * indexes into them, and each target's number of distinct linking pages. `set` must come first,
 * since it fills all three. `sort` only permutes `m_order`. Every index-taking method maps through
 * `m_order`, so links always stay under their own target.
 */
#include "core/linkcheck/BrokenLinkRows.h"

#include "core/app/ExplorationStatus.h"

#include <algorithm>
#include <functional>
#include <numeric>
#include <set>
#include <tuple>

namespace {

// "1 page", "1,449 pages".
std::string counted(int number, const char* one, const char* many)
{
    // The singular form is used only for exactly 1, so 0 gives "0 pages".
    return ExplorationStatus::grouped(number) + " " + (number == 1 ? one : many);
}

int distinctPages(const BrokenTarget& target)
{
    // Pages are counted once each: links from A, A and B give 2.
    std::set<std::string> pages;
    for (const BrokenLink& link : target.links)
        pages.insert(link.from);
    return static_cast<int>(pages.size());
}

} // namespace

void BrokenLinkRows::set(const std::vector<BrokenTarget>& targets)
{
    m_targets = targets;
    // The order is reset to 0..n-1, so any earlier sort is dropped.
    m_order.resize(m_targets.size());
    std::iota(m_order.begin(), m_order.end(), 0);
    m_pages.clear();
    for (const BrokenTarget& target : m_targets)
        m_pages.push_back(distinctPages(target));
}

int BrokenLinkRows::pageCount(int index) const
{
    // `index` is a display position, mapped to the target through `m_order`.
    return m_pages[static_cast<size_t>(m_order[index])];
}

std::string BrokenLinkRows::text(int index, int link, Column column) const
{
    const BrokenTarget& t = target(index);
    if (link != kTargetRow) {
        const BrokenLink& l = t.links[static_cast<size_t>(link)];
        switch (column) {
        case kTarget:
            // A link row shows the link's own address when it has one, else the target's. It has
            // no status.
            return l.address.empty() ? t.target : l.address;
        case kLinkedFrom:
            return l.from;
        case kLinkName:
            return l.name;
        default:
            return "";
        }
    }
    switch (column) {
    case kTarget:
        return t.target;
    case kStatus:
        return t.status;
    case kLinkedFrom:
        // A target row sums up its links as "3 pages" and shows the first link's name.
        return t.links.empty() ? std::string() : counted(pageCount(index), "page", "pages");
    case kLinkName:
        return t.links.empty() ? std::string() : t.links.front().name;
    default:
        return "";
    }
}

std::string BrokenLinkRows::address(int index, int link) const
{
    return text(index, link, kTarget);
}

std::string BrokenLinkRows::jumpTarget(int index, int link) const
{
    const BrokenTarget& t = target(index);
    // A link row jumps to its linking page; a target without links jumps to itself.
    if (link != kTargetRow)
        return t.links[static_cast<size_t>(link)].from;
    return t.links.empty() ? t.target : t.links.front().from;
}

void BrokenLinkRows::sort(Column column, bool ascending)
{
    // Indexes into m_targets: the key of one target.
    auto key = [this, column](int i) {
        const BrokenTarget& t = m_targets[static_cast<size_t>(i)];
        // The text defaults to the target, also for "Link name" when a target has no links.
        const std::string* text = &t.target;
        if (column == kStatus)
            text = &t.status;
        else if (column == kLinkName && !t.links.empty())
            text = &t.links.front().name;
        const int pages = column == kLinkedFrom ? m_pages[static_cast<size_t>(i)] : 0;
        // The page count comes first but is 0 except for "Linked from", so for other columns it
        // never decides. The target breaks ties, so ascending by "Linked from" puts 2 pages before
        // 5, and equal counts go by address.
        return std::make_tuple(pages, std::cref(*text), std::cref(t.target));
    };
    std::stable_sort(m_order.begin(), m_order.end(),
        [&](int a, int b) { return ascending ? key(a) < key(b) : key(b) < key(a); });
}

std::string BrokenLinkRows::summary() const
{
    if (m_targets.empty())
        return "No broken links";
    size_t links = 0;
    std::set<std::string> pages;
    for (const BrokenTarget& target : m_targets) {
        // Links are counted every time, but pages are collected across all targets. A page linking
        // to several targets therefore counts once.
        links += target.links.size();
        for (const BrokenLink& link : target.links)
            pages.insert(link.from);
    }
    return counted(static_cast<int>(m_targets.size()), "broken target", "broken targets") + " linked "
        + counted(static_cast<int>(links), "time", "times") + " from "
        + counted(static_cast<int>(pages.size()), "page", "pages");
}

const char* BrokenLinkRows::heading(Column column)
{
    static const char* const kHeadings[] = { "Target", "Status", "Linked from", "Link name" };
    // Any value outside the four columns, `kColumnCount` included, gets an empty heading.
    return column >= 0 && column < kColumnCount ? kHeadings[column] : "";
}
