/*
 * Checks a finished crawl's links in three steps that run() calls in order. queue() walks every
 * done page and marks the links whose targets need no network (a crawled page's own outcome, or a
 * non-web scheme), then adds the rest to the LinkChecker. The checker fetches them. apply() walks
 * the done pages and their links again and copies each wanted address's outcome onto its links.
 * apply() reuses the resources queue() read into each page, so queue() must run first.
 */
#include "core/linkcheck/LinkCheckRun.h"

#include "core/app/Settings.h"
#include "core/tree/PageState.h"
#include "site/LinkChecker.h"
#include "site/PageResources.h"
#include "site/SiteExplorer.h"
#include "site/WebLink.h"
#include "site/WebPage.h"

#include <vector>

namespace {

// Pages robots.txt kept the crawl from: not broken, only not visited.
bool excludedByRobots(const WebPage& page)
{
    // Matches the page's text against the explorer's excluded and unreachable markers; an error
    // page of either kind gives its links a non-broken outcome in takePageOutcome().
    return page.text.cmp(SiteExplorer::kExcludedText) == 0
        || page.text.cmp(SiteExplorer::kUnreachableText) == 0;
}

// A link to a page of the crawl takes how the page ended; false when the
// crawl has no finished page there.
bool takePageOutcome(const SiteExplorer& explorer, WebLink& link)
{
    if (!link.isPageLink())
        return false;
    const WebPage* target = explorer.findPage(link.url, 1, 0);
    // A page still waiting has no outcome yet, so the link falls through to wanted() and may be
    // queued.
    if (!target || target->state == WebPage::kWaiting)
        return false;
    if (target->state == WebPage::kError && !excludedByRobots(*target)) {
        link.setCheck(PageState::reason(*target).c_str(), true);
    } else {
        // A done page reads "OK"; every other non-broken case (a robots-excluded or unreachable
        // error page, or another state) shows the page's own text.
        link.setCheck(target->state == WebPage::kDone ? "OK" : static_cast<const char*>(target->text), false);
    }
    return true;
}

std::vector<WebPage*> donePages(const SiteExplorer& explorer)
{
    std::vector<WebPage*> pages;
    for (int i = 0; i < explorer.pages.len(); ++i) {
        WebPage* page = explorer.pageAt(i);
        if (page->state == WebPage::kDone)
            pages.push_back(page);
    }
    return pages;
}

// The page's links and then the resources it uses.
std::vector<WebLink*> linksOf(WebPage& page)
{
    std::vector<WebLink*> links;
    for (int i = 0; i < page.links.len(); ++i)
        links.push_back(static_cast<WebLink*>(page.links.get(i)));
    for (WebLink& resource : page.resources)
        links.push_back(&resource);
    return links;
}

// Reads the style sheets and scripts of the page from its cached text; a
// page that is not cached keeps none.
void readResources(const SiteExplorer& explorer, WebPage& page)
{
    // Cleared first so that reading the same page a second time does not append its resources
    // twice.
    page.resources.clear();
    Str text;
    if (page.loadText(text, 1, 1) != 0 || text.len() == 0)
        return;
    for (const PageResources::Resource& resource : PageResources::find(text, page.url, explorer.pathRule()))
        page.resources.emplace_back(WebLink::kAnchor, resource.target, Str(resource.name));
}

// Whether the link's target is asked over the network.
bool wanted(const SiteExplorer& explorer, const WebPage& page, const WebLink& link, bool external)
{
    if (!link.url.isWeb())
        return false;
    // Outside the site only when links leaving it are checked.
    if (!LinkCheckRun::insideSite(explorer.scope, page.url, link.url))
        return external;
    // Inside the site: what the crawl does not explore.
    return !link.isPageLink();
}

void applyOutcome(WebLink& link, const LinkChecker::Outcome* outcome)
{
    // A missing or unchecked outcome leaves the link's earlier check as it was.
    if (!outcome || !outcome->checked)
        return;
    link.setCheck(outcome->text.c_str(), outcome->broken);
}

} // namespace

LinkCheckRun::Options LinkCheckRun::fromSettings(const GlobalSettings& settings)
{
    Options options;
    options.external = settings.checkExternal != 0;
    options.obeyCrawlDelay = settings.obeyRobots != 0;
    // The check runs as many workers as the crawl has background and foreground agents together,
    // e.g. 2 + 2 give 4.
    options.workers = settings.numBGAgents + settings.numFGAgents;
    return options;
}

bool LinkCheckRun::insideSite(int scope, const URL& from, const URL& to)
{
    switch (scope) {
    case SiteExplorer::kNoLimit:
        return true;
    case SiteExplorer::kEntireDomain:
        return from.sameDomain(to) != 0;
    default:
        return from.getHost().icmp(to.getHost()) == 0;
    }
}

void LinkCheckRun::queue(SiteExplorer& explorer, const Options& options, LinkChecker& checker)
{
    checker.setObeyCrawlDelay(options.obeyCrawlDelay);
    for (WebPage* page : donePages(explorer)) {
        // Resources are read before linksOf(), which lists them after the page's links.
        readResources(explorer, *page);
        for (WebLink* link : linksOf(*page)) {
            // With external checking on, a valid non-web link of a nonzero type is marked Not
            // checked and keeps its broken flag. Otherwise a crawled page's outcome is taken, and
            // only when there is none is a wanted address queued.
            if (options.external && !link->url.isWeb() && link->url.isValid() && link->url.getType() != 0)
                link->setCheck(kNotChecked, link->checkBroken());
            else if (!takePageOutcome(explorer, *link) && wanted(explorer, *page, *link, options.external))
                checker.add(link->url);
        }
    }
}

void LinkCheckRun::apply(SiteExplorer& explorer, const Options& options, const LinkChecker& checker)
{
    for (WebPage* page : donePages(explorer)) {
        for (WebLink* link : linksOf(*page)) {
            if (wanted(explorer, *page, *link, options.external))
                applyOutcome(*link, checker.outcome(link->url));
        }
    }
}

int LinkCheckRun::run(SiteExplorer& explorer, const HttpSettings* settings, const Options& options,
    const std::function<bool()>& keepGoing)
{
    LinkChecker checker(settings, options.workers);
    queue(explorer, options, checker);
    checker.run(keepGoing);
    apply(explorer, options, checker);
    return static_cast<int>(checker.size());
}
