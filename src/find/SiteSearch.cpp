#include "find/SiteSearch.h"

#include "find/SearchObserver.h"

#include "cache/Cache.h"
#include "foundation/CharacterReferences.h"
#include "foundation/Sync.h"
#include "retrieval/FetchAgent.h"
#include "site/PageCharset.h"
#include "site/SiteExplorer.h"
#include "site/WebLink.h"
#include "site/WebPage.h"

#include <chrono>

namespace {

long long nowMilliseconds()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// Equal for two results exactly when their URLs are the same by
// URL::sameURL(other, ignorePathCase) and their names are equal byte for
// byte.
std::string duplicateKey(const WebLink& result, int ignorePathCase)
{
    std::string key = result.url.pageKey(ignorePathCase);
    key += '\0';
    key += static_cast<const char*>(result.name);
    return key;
}

// The body of a response as a search reads it: without its status line and
// headers, in UTF-8 and with its character references decoded, so a word is
// found however the page wrote it.
void takeBody(const Str& response, Str& body)
{
    body = decodeReferences(pageBodyUtf8(response));
}

// Holds a Sync for one scope.
class SyncHold {
public:
    explicit SyncHold(Sync& sync)
        : m_sync(sync)
    {
        m_sync.block();
    }
    ~SyncHold() { m_sync.unblock(); }
    SyncHold(const SyncHold&) = delete;
    SyncHold& operator=(const SyncHold&) = delete;

private:
    Sync& m_sync;
};

} // namespace

// What the walk copies of one page while it holds the explorer's lock, so
// that the rest of the visit needs neither the lock nor the page.
struct SiteSearch::PageVisit {
    URL url;
    Str name;
    Str foundOn; // the page's URL without fragment, for its link results
    bool wantsBody = false;
    bool mustFetch = false;
    bool referring = false;
    Str body;
    PageFacts facts;
};

SiteSearch::SiteSearch(
    SiteExplorer* explorer, const FindCriteria& criteria, SearchObserver* observer, const HttpSettings* http)
    : m_explorer(explorer)
    , m_criteria(criteria)
    , m_observer(observer)
    , m_http(http)
    , m_test(m_criteria, false)
    , m_referenceMode(criteria.referenceUrl.len() > 0)
{
}

SiteSearch::~SiteSearch()
{
    stop();
}

int SiteSearch::start()
{
    if (m_started)
        return 1;
    m_started = true;
    m_lastReport = nowMilliseconds();
    try {
        m_thread = std::thread(&SiteSearch::run, this);
    } catch (const std::system_error&) {
        return 1;
    }
    return 0;
}

void SiteSearch::stop()
{
    m_stop = true;
    {
        std::lock_guard<std::mutex> hold(m_agentMutex);
        if (m_agent)
            m_agent->requestStop();
    }
    wait();
}

void SiteSearch::wait()
{
    if (m_thread.joinable())
        m_thread.join();
}

void SiteSearch::takeResults(std::vector<std::unique_ptr<WebLink>>& out)
{
    std::lock_guard<std::mutex> hold(m_outboxMutex);
    for (auto& result : m_outbox)
        out.push_back(std::move(result));
    m_outbox.clear();
}

void SiteSearch::run()
{
    for (int i = 0; m_explorer && m_continue && !m_stop; ++i) {
        PageVisit visit;
        {
            SyncHold hold(m_explorer->lock);
            WebPage* page = m_explorer->pageAt(i);
            if (!page)
                break;
            visitPage(*page, visit);
        }
        if (visit.wantsBody)
            countBody(loadBody(visit));
        if (m_continue && (!m_referenceMode || visit.referring))
            offer(WebLink::kAnchor, visit.url, visit.name, visit.body, nullptr, visit.facts);
        reportProgress(false);
    }
    reportProgress(true);
    if (!m_stop && m_observer)
        m_observer->searchEnded();
}

void SiteSearch::visitPage(WebPage& page, PageVisit& visit)
{
    visit.url = page.url;
    visit.name = page.text;
    page.url.getURLString(visit.foundOn, 0);
    readLinks(page, visit);
    if (m_criteria.typeIndex == FindCriteria::kInvalidPages)
        visit.facts.invalid = page.state == WebPage::kError ? 1 : 0;
    visit.wantsBody = m_criteria.inBody && page.state == WebPage::kDone;
    readFacts(page, visit);
}

void SiteSearch::readLinks(const WebPage& page, PageVisit& visit)
{
    const bool offerLinks = !m_referenceMode && m_criteria.typeIndex > FindCriteria::kInvalidPages;
    const bool countExternal = m_criteria.externalValue != -1;
    const bool wantNames = m_test.needsTypeNames();
    // Links are tested before the page's numbers are read: they see them as 0.
    const PageFacts none;
    for (int k = 0; k < page.links.len(); ++k) {
        const auto* link = static_cast<const WebLink*>(page.links.get(k));
        const int type = link->effectiveType();
        if (countExternal && !page.url.sameDomain(link->url))
            ++visit.facts.externalLinks;
        visit.facts.noteLinkType(type);
        if (wantNames) {
            visit.facts.typeNames.emplace_back();
            link->typeName(visit.facts.typeNames.back());
        }
        if (m_referenceMode && !visit.referring) {
            Str printed;
            link->url.getURLString(printed, 1);
            visit.referring = printed.cmp(m_criteria.referenceUrl) == 0;
        }
        if (offerLinks && m_continue)
            offer(type, link->url, link->name, Str(), &visit, none);
    }
}

void SiteSearch::readFacts(const WebPage& page, PageVisit& visit) const
{
    PageFacts& facts = visit.facts;
    const FindCriteria& c = m_criteria;
    facts.size = c.sizeValue != -1 ? page.size : 0;
    facts.anchorLinks = c.linksValue != -1 ? page.countLinksOfType(WebLink::kAnchor) : 0;
    facts.children = c.childrenValue != -1 ? page.children.len() : 0;
    facts.parents = c.parentsValue != -1 ? page.referrers.len() : 0;
    if (c.ratedCheck || c.violateCheck)
        facts.rated = page.rated;
    if (c.violateCheck)
        facts.violates = page.rated != 0 && page.ratingVerdict == 0 ? 1 : 0;
}

// The body comes from the cache, else from the server; the reason it could
// not be read, or "" when it was.
std::string SiteSearch::loadBody(PageVisit& visit)
{
    // The cache has a lock of its own and may wait on other processes: it is
    // read here, outside the explorer's lock, so the crawl never waits for it.
    Str whole;
    if (CacheLoadPage(visit.url, whole) == 0) {
        takeBody(whole, visit.body);
        return "";
    }
    return fetchBody(visit);
}

std::string SiteSearch::fetchBody(PageVisit& visit)
{
    FetchAgent* agent = nullptr;
    {
        std::lock_guard<std::mutex> hold(m_agentMutex);
        // Checked under the mutex: either stop() sees the agent, or the
        // agent is never used.
        if (m_stop)
            return "";
        m_agent = std::make_unique<FetchAgent>(m_http);
        agent = m_agent.get();
    }
    std::string reason;
    if (agent->fetchNow(visit.url) == 0 && agent->state == AGENT_DONE)
        takeBody(agent->response, visit.body);
    else
        reason = std::string("not in the page cache, and fetching failed (")
            + static_cast<const char*>(agent->errorText) + ")";
    std::lock_guard<std::mutex> hold(m_agentMutex);
    m_agent.reset();
    return reason;
}

void SiteSearch::countBody(const std::string& missing)
{
    // A stopped walk reads no more bodies; that is not the pages' fault.
    if (m_stop)
        return;
    m_bodies.wanted();
    if (!missing.empty())
        m_bodies.missed(missing);
}

void SiteSearch::offer(
    int type, const URL& url, const Str& name, const Str& body, const PageVisit* from, const PageFacts& facts)
{
    auto result = from ? std::make_unique<WebLink>(type, url, name, from->foundOn)
                       : std::make_unique<WebLink>(type, url, name);
    // A link cuts long names; a result keeps a page's title whole.
    result->name = name;
    Str typeName;
    result->typeName(typeName);
    const Candidate candidate { type, typeName, url, name, body, from == nullptr };
    if (!m_test.passes(candidate, facts))
        return;
    if (m_criteria.noDuplicates && isDuplicate(*result))
        return;
    m_pending.push_back(std::move(result));
    ++m_collected;
    if (m_criteria.maxResults >= 0 && m_collected >= m_criteria.maxResults)
        m_continue = false;
}

bool SiteSearch::isDuplicate(const WebLink& result)
{
    const int ignorePathCase = m_explorer ? m_explorer->ignorePathCase() : 0;
    return !m_seen.insert(duplicateKey(result, ignorePathCase)).second;
}

void SiteSearch::reportProgress(bool force)
{
    const long long now = nowMilliseconds();
    if (!force && now - m_lastReport < m_reportInterval)
        return;
    m_lastReport = now;
    handOver();
    if (m_observer && !m_stop && m_collected > m_announced) {
        m_announced = m_collected;
        m_observer->resultsReady(m_collected);
    }
}

void SiteSearch::handOver()
{
    if (m_pending.empty())
        return;
    std::lock_guard<std::mutex> hold(m_outboxMutex);
    for (auto& result : m_pending)
        m_outbox.push_back(std::move(result));
    m_pending.clear();
}
