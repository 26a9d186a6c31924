/*
 * Builds the Pages view rows from an explorer's pages. collect first measures each page's link
 * depth breadth first. It then turns every finished page into a row through rowOf, which takes the
 * page's own fields, its link counts, a mixed-content check, the exchange facts when the page has
 * them, and a lookup in the broken-target set. Duplicate titles are marked last, over all rows
 * together. The remaining helpers answer lookups about the same pages: who links to an address,
 * which site a tree item belongs to, and which targets were found broken.
 */
#include "core/pages/PageRows.h"

#include "core/linkcheck/BrokenLinkReport.h"
#include "core/pages/PageIssues.h"
#include "core/tree/TreeItem.h"
#include "site/PageLinkCounts.h"
#include "site/SiteExplorer.h"
#include "site/WebLink.h"
#include "site/WebPage.h"

#include <deque>
#include <unordered_map>

namespace {

// What the scanner makes the title of a page that has none.
constexpr const char* kNoTitle = "<No Title>";

// The text is cut to len() characters rather than read up to a terminator.
std::string urlText(const URL& url)
{
    Str text;
    url.getURLString(text, 0);
    return std::string(static_cast<const char*>(text), static_cast<size_t>(text.len()));
}

std::string textOf(const Str& text)
{
    return std::string(static_cast<const char*>(text), static_cast<size_t>(text.len()));
}

// What a page pulls into itself (pictures, frames, objects, style sheets,
// scripts) rather than links to: over http from an https page, mixed content.
bool loadsInsecurely(const WebPage& page)
{
    // Only an https page can load insecurely. A plain link to an http page does not count; only
    // the embedded link types and the page's resources do.
    if (!page.url.isHttps())
        return false;
    for (int i = 0; i < page.links.len(); ++i) {
        const WebLink* link = static_cast<const WebLink*>(page.links.get(i));
        const bool embedded = link->type == WebLink::kImage || link->type == WebLink::kFrame
            || link->type == WebLink::kObject || link->type == WebLink::kApplet;
        if (embedded && link->url.isHttp())
            return true;
    }
    for (const WebLink& resource : page.resources)
        if (resource.url.isHttp())
            return true;
    return false;
}

void applyFacts(const ExchangeFacts& facts, PageRow& row)
{
    // Facts overwrite what the page itself gave, except that an empty reason, an empty media type
    // or a negative decoded size keeps the value rowOf set. The other fields are taken as they
    // stand.
    row.reason = facts.reason.empty() ? row.reason : facts.reason;
    if (!facts.mediaType.empty())
        row.mediaType = facts.mediaType;
    row.redirectTarget = facts.finalAddress;
    row.redirects = facts.redirects;
    row.wireSize = facts.wireSize;
    if (facts.decodedSize >= 0)
        row.size = facts.decodedSize;
    row.timeMs = facts.timeMs;
    row.firstByteMs = facts.firstByteMs;
    row.canonical = facts.canonical;
    row.noindex = facts.noindex;
    row.nofollow = facts.nofollow;
}

// Shortest link distance from the pages nothing links to (or from the start
// page of `site` alone), breadth first over the children; pages on a cycle
// nothing outside reaches keep -1, and so have no entry.
void fillDepths(
    const SiteExplorer& explorer, const WebPage* site, std::unordered_map<const WebPage*, int>& depth)
{
    std::deque<const WebPage*> queue;
    if (site) {
        depth.emplace(site, 0);
        queue.push_back(site);
    }
    // Without a site, every page that nothing links to is a root. The first page is a root too,
    // even when something links back to it. emplace refuses a page that is already seeded, so no
    // page is queued twice.
    for (int i = 0; i < explorer.pages.len() && !site; ++i) {
        const WebPage* page = static_cast<const WebPage*>(explorer.pages.get(i));
        if (page->referrers.len() == 0 || i == 0) {
            if (depth.emplace(page, 0).second)
                queue.push_back(page);
        }
    }
    // Breadth first reaches each page first by a shortest path, so the first depth stored wins.
    // With A linking to B and C, and B linking to C, C gets depth 1 from A before B is taken.
    while (!queue.empty()) {
        const WebPage* page = queue.front();
        queue.pop_front();
        const int next = depth[page] + 1;
        for (int i = 0; i < page->children.len(); ++i) {
            const WebPage* child = static_cast<const WebPage*>(page->children.get(i));
            if (depth.emplace(child, next).second)
                queue.push_back(child);
        }
    }
}

} // namespace

void PageRows::countLinks(const WebPage& page, PageRow& row)
{
    const PageLinkCounts counts = PageLinkCounts::of(page);
    row.linksOut = counts.out;
    row.linksOutInside = counts.outInside;
    row.images = counts.images;
    row.linksIn = counts.in;
}

std::string PageRows::addressOf(const WebPage& page)
{
    return urlText(page.url);
}

PageRow PageRows::rowOf(const WebPage& page, const Extras& extras)
{
    PageRow row;
    row.address = urlText(page.url);
    // For a page in error, only a status of 0 (no response) makes it failed, and the page text is
    // the error. Otherwise the text is the title; the scanner's placeholder or an empty text means
    // no title.
    if (page.state == WebPage::kError) {
        row.failed = page.statusCode == 0;
        row.reason = textOf(page.text);
    } else {
        row.title = textOf(page.text);
        row.hasTitle = !row.title.empty() && row.title != kNoTitle;
        // HTML is assumed until the exchange facts name another media type.
        row.mediaType = "text/html";
        row.size = page.size;
    }
    row.status = page.statusCode;
    row.lastModified = textOf(page.lastModified);
    countLinks(page, row);
    row.listed = page.listed;
    row.mixedContent = loadsInsecurely(page);
    if (page.facts)
        applyFacts(*page.facts, row);
    // Broken targets are matched by the exact address text.
    row.brokenTarget = extras.brokenTargets.count(row.address) > 0;
    return row;
}

std::vector<PageRow> PageRows::collect(
    const SiteExplorer& explorer, const Extras& extras, std::vector<const WebPage*>* listed)
{
    std::unordered_map<const WebPage*, int> depth;
    fillDepths(explorer, extras.site, depth);
    std::vector<PageRow> rows;
    rows.reserve(static_cast<size_t>(explorer.pages.len()));
    for (int i = 0; i < explorer.pages.len(); ++i) {
        const WebPage* page = static_cast<const WebPage*>(explorer.pages.get(i));
        if (page->state != WebPage::kDone && page->state != WebPage::kError)
            continue;
        const auto found = depth.find(page);
        if (extras.site && found == depth.end())
            continue; // another site's page
        rows.push_back(rowOf(*page, extras));
        if (listed)
            listed->push_back(page);
        // The depth is set after rowOf, which leaves it at -1; a page that no root reaches keeps
        // -1.
        rows.back().depth = found == depth.end() ? -1 : found->second;
    }
    // Duplicate marks depend on every row, so they are set once the list is complete.
    PageIssues::markDuplicateTitles(rows);
    return rows;
}

std::vector<std::string> PageRows::linkingTo(const SiteExplorer& explorer, const std::string& address)
{
    URL url;
    url.setURL(Str(address.c_str()));
    const WebPage* page = explorer.findPage(url, 1, 1);
    std::vector<std::string> addresses;
    if (!page)
        return addresses;
    for (int i = 0; i < page->referrers.len(); ++i)
        addresses.push_back(urlText(static_cast<const WebPage*>(page->referrers.get(i))->url));
    return addresses;
}

const WebPage* PageRows::siteOf(const TreeItem* root, const TreeItem* selected)
{
    const TreeItem* item = selected;
    // Climbs until the item's parent is the root, and that item is the site: with root, site, page
    // and subpage, selecting the subpage gives the site. Selecting the root, nothing, or an item
    // outside the root gives null.
    while (item && item->parent && item->parent != root)
        item = item->parent;
    return item && item != root && item->parent == root ? item->page : nullptr;
}

std::unordered_set<std::string> PageRows::brokenTargets(const SiteExplorer& explorer)
{
    std::unordered_set<std::string> targets;
    // Targets are moved into a set, so a target reported by several links appears once.
    for (BrokenTarget& target : BrokenLinkReport::collect(explorer))
        targets.insert(std::move(target.target));
    return targets;
}
