#include "site/SiteExplorer.h"

#include "cache/Cache.h"
#include "platform/WorkSignal.h"
#include "retrieval/AgentManager.h"
#include "retrieval/FetchAgent.h"
#include "site/HtmlScanner.h"
#include "site/WebLink.h"
#include "site/WebPage.h"
#include "url/URL.h"

#include <algorithm>
#include <atomic>
#include <system_error>
#include <thread>
#include <vector>

// A response scanned on one of the parse workers. The worker works only on
// the job: it scans the job's private copy of the text into the job's own title,
// links and labels, and rates the labels. The user-interface thread hands
// the results to the page when it collects the finished job, so no page is
// ever written by two threads.
struct SiteExplorer::ParseJob {
    Str text;
    WebPage* page = nullptr;
    std::atomic<int> finished { 0 };

    URL base; // the address the text came from, for resolving links
    URL::PathRule rule = URL::kDirectoryRule; // how absolute links are parsed
    RatePageCallback onRatePage = nullptr;
    Str title;
    PtrList links; // WebLink*, owned until handed to the page
    Str labels;
    HeadDirectives directives;
    int rated = 0;
    int ratingVerdict = 0;

    ~ParseJob()
    {
        for (int i = links.len() - 1; i >= 0; --i)
            delete static_cast<WebLink*>(links.del(i));
    }
};

namespace {

// Holds the engine's lock for a scope.
class LockHold {
public:
    explicit LockHold(Sync& sync)
        : m_sync(sync)
        , m_held(sync.block() == 0)
    {
    }
    ~LockHold()
    {
        if (m_held)
            m_sync.unblock();
    }
    LockHold(const LockHold&) = delete;
    LockHold& operator=(const LockHold&) = delete;

private:
    Sync& m_sync;
    bool m_held;
};

} // namespace

SiteExplorer::SiteExplorer()
{
    FileTypeTable::install(&fileTypes);
}

SiteExplorer::~SiteExplorer()
{
    clearAll();
    FileTypeTable::install(nullptr);
}

// Two addresses get the same key exactly when URL::sameURL(other,
// ignorePathCase) holds for them.
std::string SiteExplorer::indexKey(const URL& url) const
{
    return url.pageKey(m_ignorePathCase);
}

// The page index's key: the same pages as indexKey, without building a text.
PageIdentity SiteExplorer::identityOf(const URL& url) const
{
    return PageIdentity(url, m_ignorePathCase);
}

void SiteExplorer::setIgnorePathCase(int ignore)
{
    const int value = ignore ? 1 : 0;
    if (value == m_ignorePathCase)
        return;
    m_ignorePathCase = value;
    // Keyed anew; when the path's case is now ignored, the first of several
    // pages whose addresses differ only in case keeps the key (finished
    // pages first, each list in its order).
    const size_t count = m_index.size();
    m_index.clear();
    m_index.reserve(count);
    for (const PtrList* list : { &pages, &waiting }) {
        for (int i = 0; i < list->len(); ++i) {
            WebPage* page = static_cast<WebPage*>(list->get(i));
            m_index.emplace(identityOf(page->url), IndexEntry { page, list == &pages });
        }
    }
}

void SiteExplorer::setAgentManager(AgentManager* agents)
{
    m_agents = agents;
    if (agents)
        agents->setDelivery(this);
}

WebPage* SiteExplorer::addStartPage(const URL& url)
{
    return findOrCreate(url, 0);
}

WebPage* SiteExplorer::addListedPage(const URL& start, const URL& url)
{
    if (!inScope(start, url))
        return nullptr;
    WebPage* page = findOrCreate(url, 0);
    if (page && !(identityOf(url) == identityOf(start)))
        page->listed = true;
    return page;
}

WebPage* SiteExplorer::findOrCreate(const URL& url, int level)
{
    if (!url.isHtml())
        return nullptr;
    PageIdentity key = identityOf(url);
    auto found = m_index.find(key);
    if (found != m_index.end())
        return found->second.page;
    return createPage(url, level, std::move(key));
}

// A new waiting page for an HTML address not yet known under `key`, unless
// the page limit is reached.
WebPage* SiteExplorer::createPage(const URL& url, int level, PageIdentity&& key)
{
    if (maxPages > 0 && realPageCount() >= maxPages)
        return nullptr;
    WebPage* page = new WebPage(url);
    page->state = WebPage::kWaiting;
    page->level = level;
    LockHold hold(lock);
    waiting.add(page);
    m_index.emplace(std::move(key), IndexEntry { page, false });
    return page;
}

WebPage* SiteExplorer::findPage(const URL& url, int searchPages, int searchWaiting) const
{
    auto found = m_index.find(identityOf(url));
    if (found == m_index.end())
        return nullptr;
    bool wanted = found->second.finished ? searchPages : searchWaiting;
    return wanted ? found->second.page : nullptr;
}

WebPage* SiteExplorer::pageAt(int index) const
{
    return static_cast<WebPage*>(pages.get(index));
}

bool SiteExplorer::isBusy() const
{
    return waiting.len() > 0 || parseJobs.len() > 0;
}

void SiteExplorer::statusText(Str& out) const
{
    out.printf("%d pages (%d waiting)", pages.len(), waiting.len());
}

void SiteExplorer::notifyChanged(WebPage* page)
{
    if (!stopped && onPageChanged)
        onPageChanged(page, 1);
}

void SiteExplorer::setTypeIconCallback(TypeIconCallback callback)
{
    onTypeIcon = callback;
    fileTypes.setTypeIconCallback(callback);
}

int SiteExplorer::pump()
{
    if (pumpGuard)
        return 0;
    pumpGuard = 1;
    m_heldBack = false;

    int jobs = parseJobs.len();
    for (int i = jobs - 1; i >= 0; --i) {
        ParseJob* job = static_cast<ParseJob*>(parseJobs.get(i));
        if (job->finished.load(std::memory_order_acquire)) {
            parseJobs.del(i);
            finishJob(job);
        }
    }
    if (jobs > 2) {
        m_heldBack = true;
        pumpGuard = 0;
        return 1;
    }

    int result = 0;
    if (!stopped && m_takeOver.page) {
        takeOverLinks(m_takeOver, linksPerStep);
        result = 1;
    } else if (!stopped) {
        result = pumpWaiting();
    }
    pumpGuard = 0;
    return result;
}

int SiteExplorer::request(WebPage* page, int background)
{
    if (stopped)
        return 1;
    RobotsHost* robots = nullptr;
    if (obeyRobots) {
        if (robotsExcludes(page, robots))
            return 0;
        if (!robots)
            return 1;
    }
    const bool candidate = m_candidates.isPending(page);
    Str date;
    Str cached;
    if (checkForUpdates) {
        if (CacheGetPageDate(page->url, date) == 0) {
            if (CacheLoadPage(page->url, cached) != 0 || cached.len() == 0)
                date = "";
        }
    } else if (CacheLoadPage(page->url, cached) == 0) {
        takeResponse(page, cached);
        return 0;
    }
    if (!m_agents)
        return 1;
    if (robotsDelays(robots))
        return 2;
    FetchAgent* agent = background ? m_agents->acquireBackground() : m_agents->acquireForeground();
    if (!agent)
        return 1;
    if (date.len() > 0)
        agent->setConditional(date, cached);
    agent->setRealm(page->realm);
    agent->htmlOnly = candidate;
    agent->pathRule = pathRule();
    if (agent->startFetch(page->url, page) != 0) {
        agent->recycle();
        // Reports the change itself (a candidate may be gone after it).
        failPage(page, "Error - Couldn't launch fetch thread");
        return 0;
    }
    robotsRequestMade(robots);
    page->state = WebPage::kFetching;
    notifyChanged(page);
    return 0;
}

void SiteExplorer::takeResponse(WebPage* page, const Str& text)
{
    takeResponse(page, text, page->url, ExchangeMeasures());
}

void SiteExplorer::takeResponse(
    WebPage* page, const Str& text, const URL& base, const ExchangeMeasures& measures)
{
    if (m_candidates.isPending(page) && !settleCandidate(page, text))
        return;
    page->state = WebPage::kParsing;
    page->size = text.len();
    page->noteResponse(text);
    page->noteExchange(base, measures);
    if (text.len() < inlineParseLimit) {
        Str labels;
        HeadDirectives directives;
        HtmlScanner::scanPage(text, base, page->text, page->links, labels, pathRule(), &directives);
        page->noteDirectives(directives);
        if (labels.len() > 0 && onRatePage)
            onRatePage(labels, page->rated, page->ratingVerdict);
        // A page this small has few links: all of them go at once.
        TakeOver progress;
        beginTakeOver(progress, page);
        takeOverLinks(progress, page->links.len());
        return;
    }
    startParseJob(page, text, base);
}

int SiteExplorer::startParseJob(WebPage* page, const Str& text, const URL& base)
{
    ParseJob* job = new ParseJob;
    job->text = text;
    job->page = page;
    job->base = base;
    job->rule = pathRule();
    job->onRatePage = onRatePage;
    page->setStatusText("parsing HTML");
    if (!m_parseWorkers.post([job] { runParseJob(job); })) {
        delete job;
        failPage(page, "Error - Couldn't launch parsing thread");
        return 1;
    }
    parseJobs.add(job);
    return 0;
}

void SiteExplorer::runParseJob(ParseJob* job)
{
    HtmlScanner::scanPage(
        job->text, job->base, job->title, job->links, job->labels, job->rule, &job->directives);
    if (job->labels.len() > 0 && job->onRatePage)
        job->onRatePage(job->labels, job->rated, job->ratingVerdict);
    job->finished.store(1, std::memory_order_release);
    WorkSignal::notify();
}

// Waits for the job's scan, hands its results to the page (which is then
// parsed, its links ready to be taken over) and deletes the job.
void SiteExplorer::finishJob(ParseJob* job)
{
    m_parseWorkers.waitFor(job->finished);
    WebPage* page = job->page;
    if (job->finished.load(std::memory_order_acquire) && page) {
        abandonTakeOver(page);
        page->text = job->title;
        page->noteDirectives(job->directives);
        for (int i = page->links.len() - 1; i >= 0; --i)
            delete static_cast<WebLink*>(page->links.del(i));
        // The whole list changes hands; the job's list then holds nothing.
        for (int i = 0; i < job->links.len(); ++i)
            page->links.add(job->links.get(i));
        job->links.clear();
        if (job->labels.len() > 0 && job->onRatePage) {
            page->rated = job->rated;
            page->ratingVerdict = job->ratingVerdict;
        }
        page->state = WebPage::kParsed;
    }
    delete job;
}

bool SiteExplorer::inScope(const URL& from, const URL& to) const
{
    switch (scope) {
    case kEntireDomain:
        return from.sameDomain(to) != 0;
    case kCurrentHost:
        // Host names are case-insensitive (WWW.A.TEST is www.a.test).
        return from.getHost().icmp(to.getHost()) == 0;
    case kCurrentPath: {
        const Str& dir = from.getDir();
        return to.getDir().ncmp(dir, dir.len()) == 0 && to.getDir().len() >= dir.len()
            && from.getHost().icmp(to.getHost()) == 0;
    }
    case kNoLimit:
        return true;
    default:
        return false;
    }
}

void SiteExplorer::beginTakeOver(TakeOver& progress, WebPage* page)
{
    progress.page = page;
    progress.next = 0;
    // Room for every link up front: growing the tables as the slices add
    // pages would rehash them within a slice, and a rehash of a large table
    // takes far longer than a slice should.
    size_t links = static_cast<size_t>(page->links.len());
    progress.children = std::make_unique<TakeOver::Children>();
    auto& children = progress.children->set;
    children.reserve(static_cast<size_t>(page->children.len()) + links + 8);
    for (int i = 0; i < page->children.len(); ++i)
        children.insert(static_cast<WebPage*>(page->children.get(i)));
    reserveIndex(m_index.size() + links);
}

// Grows the page index at least twofold when it has to grow: reserving just
// the room a page's links need would rehash the whole index for nearly every
// page.
void SiteExplorer::reserveIndex(size_t entries)
{
    const auto room
        = static_cast<size_t>(static_cast<float>(m_index.bucket_count()) * m_index.max_load_factor());
    if (entries > room)
        m_index.reserve(std::max(entries, 2 * m_index.size()));
}

// Takes over up to `limit` more links of the page; when none is left the
// page is done and finished. True when it is.
bool SiteExplorer::takeOverLinks(TakeOver& progress, int limit)
{
    WebPage* page = progress.page;
    int end = page->links.len() - progress.next > limit ? progress.next + limit : page->links.len();
    {
        // Linking changes the referrers of pages that may be finished.
        LockHold hold(lock);
        for (; progress.next < end; ++progress.next)
            takeOverLink(progress, static_cast<WebLink*>(page->links.get(progress.next)));
    }
    notifyGrown();
    if (progress.next < page->links.len())
        return false;
    progress = TakeOver();
    finishTakeOver(page);
    return true;
}

// One link of the page: when it leads to an HTML page within scope and
// levels that is not yet a child, that page (found, else created) becomes
// the next child. A candidate page waits to be linked until its response
// shows it is a page; a link to an address known not to be one is typed.
void SiteExplorer::takeOverLink(TakeOver& progress, WebLink* link)
{
    WebPage* page = progress.page;
    const bool pageLink = link->isPageLink();
    const bool candidate = !pageLink && isCandidateLink(link);
    if (!pageLink && !candidate)
        return;
    if (link->url.sameURL(page->url, ignorePathCase()))
        return;
    if (!inScope(page->url, link->url))
        return;
    // Page identity is the address, so "already a child" is "the page for
    // this address is among the children". One index lookup serves both
    // that test and finding the page.
    PageIdentity key = identityOf(link->url);
    if (candidate && m_candidates.typeLink(indexKey(link->url), *link))
        return;
    auto found = m_index.find(key);
    WebPage* existing = found != m_index.end() ? found->second.page : nullptr;
    if (existing && progress.children->set.count(existing))
        return;
    int childLevel = page->level + 1;
    if (maxLevels > 0 && childLevel > maxLevels)
        return;
    WebPage* child = existing ? existing : createPage(link->url, childLevel, std::move(key));
    if (!child)
        return;
    if (child->level > childLevel)
        lowerLevel(child, childLevel); // a shorter path than the one it was found by
    if (candidate && !existing)
        m_candidates.add(child);
    if (m_candidates.isPending(child)) {
        m_candidates.addReferral(child, page, link);
        return;
    }
    child->referrers.add(page);
    page->children.add(child);
    progress.children->set.insert(child);
}

void SiteExplorer::finishTakeOver(WebPage* page)
{
    // Neither list changes once the page is done.
    page->links.shrinkToFit();
    page->children.shrinkToFit();
    page->state = WebPage::kDone;
    moveToFinished(page, -1);
    notifyChanged(page);
}

// Forgets a take-over in progress whose page is going away or back to
// waiting; the children it linked so far stay.
void SiteExplorer::abandonTakeOver(const WebPage* page)
{
    if (m_takeOver.page == page)
        m_takeOver = TakeOver();
}

// Moves a page from `waiting` to the end of `pages`, under the lock. The
// index hint saves the search when the caller knows where the page is;
// unfinished pages sit near the front of `waiting`, so the search is short.
void SiteExplorer::moveToFinished(WebPage* page, int waitingIndex)
{
    LockHold hold(lock);
    if (waiting.get(waitingIndex) != page) {
        waitingIndex = -1;
        for (int i = 0; i < waiting.len(); ++i) {
            if (waiting.get(i) == page) {
                waitingIndex = i;
                break;
            }
        }
    }
    if (waitingIndex < 0)
        return;
    waiting.del(waitingIndex);
    pages.add(page);
    auto found = m_index.find(identityOf(page->url));
    if (found != m_index.end() && found->second.page == page)
        found->second.finished = true;
}

void SiteExplorer::noteFailure(
    WebPage* page, int statusCode, const Str& message, const URL& finalUrl, const ExchangeMeasures& measures)
{
    page->noteFailure(statusCode, message, finalUrl, measures);
}

void SiteExplorer::failPage(WebPage* page, const Str& message)
{
    // A candidate that fails is shown as a broken link, like an HTML page.
    if (m_candidates.isPending(page) && !adoptCandidate(page))
        return;
    page->state = WebPage::kError;
    page->size = 0;
    page->text = message;
    moveToFinished(page, -1);
    notifyChanged(page);
}

void SiteExplorer::requeuePage(WebPage* page)
{
    abandonTakeOver(page);
    page->state = WebPage::kWaiting;
    page->size = 0;
    page->text = "";
    notifyChanged(page);
}

void SiteExplorer::setRealm(WebPage* page, const Str& realm)
{
    page->realm = realm;
}

void SiteExplorer::showStatus(WebPage* page, const Str& text)
{
    page->setStatusText(text);
}

void SiteExplorer::reloadPage(WebPage* page)
{
    abandonTakeOver(page);
    m_candidates.forget({ page });
    {
        LockHold hold(lock);
        page->state = WebPage::kWaiting;
        page->size = 0;
        page->text = "";
        for (int i = page->links.len() - 1; i >= 0; --i)
            delete static_cast<WebLink*>(page->links.del(i));
        for (int i = 0; i < pages.len(); ++i) {
            if (pages.get(i) == page) {
                pages.del(i);
                waiting.add(page);
                auto found = m_index.find(identityOf(page->url));
                if (found != m_index.end() && found->second.page == page)
                    found->second.finished = false;
                break;
            }
        }
    }
    notifyChanged(page);
}

void SiteExplorer::stopParsing()
{
    LockHold hold(lock);
    // The scans run to their end; their pages are then parsed, with links.
    while (parseJobs.len() > 0)
        finishJob(static_cast<ParseJob*>(parseJobs.del(parseJobs.len() - 1)));
}

void SiteExplorer::requeueWaiting()
{
    for (int i = 0; i < waiting.len(); ++i)
        requeuePage(static_cast<WebPage*>(waiting.get(i)));
}

void SiteExplorer::forget(WebPage* page)
{
    auto found = m_index.find(identityOf(page->url));
    if (found != m_index.end() && found->second.page == page)
        m_index.erase(found);
}

// Deletes a page that is out of both lists and has no edges left.
void SiteExplorer::deletePage(WebPage* page)
{
    abandonTakeOver(page);
    forget(page);
    delete page;
}

void SiteExplorer::discardUnshown()
{
    LockHold hold(lock);
    std::vector<WebPage*> doomed;
    takeUnshown(pages, doomed);
    takeUnshown(waiting, doomed);
    deletePages(doomed);
}

void SiteExplorer::discardUnshownWaiting()
{
    LockHold hold(lock);
    std::vector<WebPage*> doomed;
    takeUnshown(waiting, doomed);
    deletePages(doomed);
}

// Moves the list's pages that no view shows into `doomed`, keeping the order
// of the others; a page a parsing thread still works for must outlive the
// job. The list is rebuilt once rather than cut page by page.
void SiteExplorer::takeUnshown(PtrList& list, std::vector<WebPage*>& doomed)
{
    std::unordered_set<const WebPage*> busy;
    for (int i = 0; i < parseJobs.len(); ++i)
        busy.insert(static_cast<ParseJob*>(parseJobs.get(i))->page);
    std::vector<WebPage*> kept;
    kept.reserve(static_cast<size_t>(list.len()));
    for (int i = 0; i < list.len(); ++i) {
        WebPage* page = static_cast<WebPage*>(list.get(i));
        if (page->viewItems.empty() && !busy.count(page))
            doomed.push_back(page);
        else
            kept.push_back(page);
    }
    if (kept.size() == static_cast<size_t>(list.len()))
        return;
    list.clear();
    for (WebPage* page : kept)
        list.add(page);
}

// Deletes pages already out of both lists. Each neighbour that stays loses
// its edges to them in one pass over its lists, rather than one search of
// its list per edge, so a page with many children goes in linear time.
void SiteExplorer::deletePages(const std::vector<WebPage*>& doomed)
{
    std::unordered_set<const void*> gone(doomed.begin(), doomed.end());
    m_candidates.forget(gone);
    std::unordered_set<WebPage*> neighbours;
    for (WebPage* page : doomed) {
        for (const PtrList* edges : { &page->children, &page->referrers }) {
            for (int i = 0; i < edges->len(); ++i) {
                auto* other = static_cast<WebPage*>(edges->get(i));
                if (!gone.count(other))
                    neighbours.insert(other);
            }
        }
    }
    for (WebPage* page : neighbours) {
        dropEdges(page->children, gone);
        dropEdges(page->referrers, gone);
    }
    for (WebPage* page : doomed) {
        page->children.clear();
        page->referrers.clear();
        deletePage(page);
    }
}

void SiteExplorer::dropEdges(PtrList& edges, const std::unordered_set<const void*>& gone)
{
    std::vector<void*> kept;
    kept.reserve(static_cast<size_t>(edges.len()));
    for (int i = 0; i < edges.len(); ++i) {
        if (!gone.count(edges.get(i)))
            kept.push_back(edges.get(i));
    }
    if (kept.size() == static_cast<size_t>(edges.len()))
        return;
    edges.clear();
    for (void* page : kept)
        edges.add(page);
}

void SiteExplorer::clearAll()
{
    LockHold hold(lock);
    while (parseJobs.len() > 0) {
        ParseJob* job = static_cast<ParseJob*>(parseJobs.del(parseJobs.len() - 1));
        m_parseWorkers.waitFor(job->finished);
        delete job;
    }
    m_takeOver = TakeOver();
    m_candidates.clear();
    m_robots.clear();
    // Every page goes, so the graph's edges can simply be dropped first;
    // detaching page by page would cost a scan of each neighbour's lists.
    for (PtrList* list : { &pages, &waiting }) {
        for (int i = 0; i < list->len(); ++i) {
            WebPage* page = static_cast<WebPage*>(list->get(i));
            page->referrers.clear();
            page->children.clear();
        }
    }
    for (PtrList* list : { &pages, &waiting }) {
        for (int i = list->len() - 1; i >= 0; --i)
            delete static_cast<WebPage*>(list->del(i));
    }
    m_index.clear();
}

int SiteExplorer::adoptFinishedPage(WebPage* page)
{
    PageIdentity key = identityOf(page->url);
    if (m_index.count(key))
        return 1;
    LockHold hold(lock);
    pages.add(page);
    m_index.emplace(std::move(key), IndexEntry { page, true });
    return 0;
}
