/*
 * Builds a SiteComparison by indexing each snapshot's pages by address and its broken links by
 * (linking page, target). It walks the newer index for added and changed pages and the older index
 * for removed ones, then checks each link map against the other. Every change goes through add,
 * which also counts it by kind. The hash-map walks give no fixed order, so finish sorts the
 * changes, and the report's text relies on that kind-first order to group them.
 */
#include "core/compare/SiteComparison.h"

#include <algorithm>
#include <map>
#include <tuple>
#include <unordered_map>
#include <utility>

namespace {

using PageIndex = std::unordered_map<std::string, const PageRow*>;

PageIndex indexOf(const std::vector<PageRow>& pages)
{
    PageIndex index;
    for (const PageRow& row : pages)
        index.emplace(row.address, &row);
    return index;
}

bool statusKnown(const PageRow& row)
{
    // A failed fetch counts as known even with status 0, so errors without a response can still be
    // compared by their reason.
    return row.status > 0 || row.failed;
}

bool statusDiffers(const PageRow& before, const PageRow& after)
{
    if (!statusKnown(before) || !statusKnown(after))
        return false;
    if (before.status != after.status)
        return true;
    // Both at status 0 here means both failed; then a different error text counts as a change.
    return before.status == 0 && before.reason != after.reason;
}

// Both pages loaded, so their titles and sizes mean something.
bool bothLoaded(const PageRow& before, const PageRow& after)
{
    return !before.isBroken() && !after.isBroken();
}

using LinkKey = std::pair<std::string, std::string>; // linking page, target

std::map<LinkKey, std::string> linksOf(const std::vector<BrokenLinkEntry>& links)
{
    std::map<LinkKey, std::string> keyed;
    for (const BrokenLinkEntry& link : links)
        keyed.emplace(LinkKey(link.from, link.target), link.status);
    return keyed;
}

} // namespace

bool SiteComparison::sizeChanged(std::int64_t before, std::int64_t after)
{
    if (before < 0 || after < 0)
        return false;
    // Subtracting the smaller from the larger keeps the difference non-negative. With before 100,
    // after 111 gives 11 > 10, a change; after 110 gives 10, not a change. With before 0, any
    // growth is a change.
    const std::int64_t difference = after > before ? after - before : before - after;
    // More than a tenth: for whole numbers, difference > before / 10 exactly
    // when difference * 10 > before, without the product's overflow.
    return difference > before / 10;
}

std::string SiteComparison::statusText(const PageRow& row)
{
    if (row.status > 0) {
        const std::string code = std::to_string(row.status);
        // E.g. 404 with reason "Not Found" gives "Not Found (404)"; without a reason it gives
        // "Status 404".
        return row.reason.empty() ? "Status " + code : row.reason + " (" + code + ")";
    }
    // With no status, the text is the error of a failed page, else empty.
    return row.failed ? row.reason : std::string();
}

SiteComparison SiteComparison::compare(const SiteSnapshot& before, const SiteSnapshot& after)
{
    SiteComparison result;
    const PageIndex older = indexOf(before.pages);
    const PageIndex newer = indexOf(after.pages);
    for (const auto& [address, row] : newer) {
        const auto found = older.find(address);
        if (found == older.end()) {
            // An added page carries only its title, in `after`.
            result.add({ SiteChange::kAdded, address, {}, {}, row->title });
            continue;
        }
        const PageRow& old = *found->second;
        if (statusDiffers(old, *row))
            result.add({ SiteChange::kStatus, address, {}, statusText(old), statusText(*row) });
        // A page broken on either side skips the title and size checks, though a status change was
        // still recorded above.
        if (!bothLoaded(old, *row))
            continue;
        if (old.title != row->title)
            result.add({ SiteChange::kTitle, address, {}, old.title, row->title });
        if (sizeChanged(old.size, row->size))
            result.add(
                { SiteChange::kSize, address, {}, std::to_string(old.size), std::to_string(row->size) });
    }
    for (const auto& [address, row] : older) {
        if (newer.count(address) == 0)
            result.add({ SiteChange::kRemoved, address, {}, row->title, {} });
    }
    const std::map<LinkKey, std::string> brokenBefore = linksOf(before.brokenLinks);
    const std::map<LinkKey, std::string> brokenAfter = linksOf(after.brokenLinks);
    for (const auto& [link, status] : brokenAfter) {
        if (brokenBefore.count(link) == 0) {
            const auto target = older.find(link.second);
            // The target's status in the older exploration; empty when the older side lacks the
            // page or does not know its status.
            const std::string was = target == older.end() ? std::string() : statusText(*target->second);
            result.add({ SiteChange::kNewlyBroken, link.second, link.first, was, status });
        }
    }
    for (const auto& [link, status] : brokenBefore) {
        if (brokenAfter.count(link) == 0) {
            const auto target = newer.find(link.second);
            // The target's status now; empty when the newer exploration has no such page.
            const std::string now = target == newer.end() ? std::string() : statusText(*target->second);
            result.add({ SiteChange::kFixed, link.second, link.first, status, now });
        }
    }
    result.finish();
    return result;
}

void SiteComparison::add(SiteChange change)
{
    // The kind indexes the counts directly, so kinds must stay numbered from 0 up to below
    // kKindCount.
    ++m_counts[static_cast<size_t>(change.kind)];
    m_changes.push_back(std::move(change));
}

void SiteComparison::finish()
{
    std::sort(m_changes.begin(), m_changes.end(), [](const SiteChange& a, const SiteChange& b) {
        // Kind first keeps each kind's changes together in enum order; within a kind, the order is
        // address, then linking page.
        return std::tie(a.kind, a.address, a.from) < std::tie(b.kind, b.address, b.from);
    });
}

const char* SiteComparison::heading(SiteChange::Kind kind)
{
    // The order must match SiteChange::Kind, which indexes this array; the same holds for kKeys
    // below.
    static const char* const kHeadings[] = { "Pages added", "Pages removed", "Status changed",
        "Title changed", "Size changed by more than 10 %", "Links newly broken", "Links fixed" };
    return kHeadings[kind];
}

const char* SiteComparison::key(SiteChange::Kind kind)
{
    static const char* const kKeys[]
        = { "added", "removed", "status", "title", "size", "newly-broken", "fixed" };
    return kKeys[kind];
}
