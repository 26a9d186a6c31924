// Obeying robots.txt (RFC 9309) when obeyRobots is set. Each host (scheme,
// host and port) has its robots.txt fetched by a background agent before any
// of its pages is requested; its pages wait meanwhile, while pages of other
// hosts go on. The rules are kept for the crawl (and at most 24 hours, RFC
// 9309, 2.4). An excluded page fails with kExcludedText and is never fetched;
// the host's Crawl-delay spaces the starts of its requests.
#include "site/SiteExplorer.h"

#include "retrieval/FetchAgent.h"
#include "retrieval/RequestTarget.h"
#include "site/WebPage.h"
#include "url/URL.h"

#include <unordered_set>

namespace {

// Pages of held-back hosts that one step passes over before it gives up; it
// bounds the step's time however many pages wait for a slow host.
const int kMaxPassedOver = 256;

const auto kRulesLifetime = std::chrono::hours(24);

} // namespace

std::string SiteExplorer::robotsKey(const URL& url)
{
    std::string key = std::to_string(url.getType());
    key += '\0';
    key += std::to_string(url.getPort());
    key += '\0';
    const char* host = url.getHost();
    for (; *host; ++host)
        key += (*host >= 'A' && *host <= 'Z') ? static_cast<char>(*host - 'A' + 'a') : *host;
    return key;
}

// The waiting pages in order: the first parsed page has its links taken
// over, or the first waiting page that may be requested now is requested.
// Pages whose host's robots.txt is still on its way, or whose host's
// Crawl-delay has not passed, are passed over.
int SiteExplorer::pumpWaiting()
{
    m_nextDue = Clock::time_point::max();
    std::unordered_set<std::string> delayedHosts;
    int passedOver = 0;
    for (int i = 0; i < waiting.len(); ++i) {
        WebPage* page = static_cast<WebPage*>(waiting.get(i));
        if (page->state == WebPage::kParsed) {
            beginTakeOver(m_takeOver, page);
            takeOverLinks(m_takeOver, linksPerStep);
            return 1;
        }
        if (page->state != WebPage::kWaiting)
            continue;
        std::string key;
        if (obeyRobots) {
            key = robotsKey(page->url);
            RobotsGate gate = delayedHosts.count(key) ? RobotsGate::kHeld : robotsGate(page, key);
            if (gate == RobotsGate::kStarted)
                return 1;
            if (gate == RobotsGate::kNoAgent)
                return 0;
            if (gate == RobotsGate::kHeld) {
                if (++passedOver > kMaxPassedOver)
                    return 0;
                continue;
            }
        }
        int made = request(page, 1);
        if (made != 2)
            return made == 0 ? 1 : 0;
        delayedHosts.insert(key);
        if (++passedOver > kMaxPassedOver)
            return 0;
    }
    return 0;
}

// Makes sure the rules of the page's host are known or on their way: starts
// the fetch of its robots.txt on a background agent when nobody asked for it
// yet, when its rules are too old, or when a stop dropped the exchange.
SiteExplorer::RobotsGate SiteExplorer::robotsGate(const WebPage* page, const std::string& key)
{
    auto found = m_robots.find(key);
    const Clock::time_point now = Clock::now();
    if (found != m_robots.end()) {
        const RobotsHost& host = found->second;
        if (host.known && now - host.fetched < kRulesLifetime)
            return RobotsGate::kGo;
        if (!host.known && m_agents && host.stopCount == m_agents->stopCount())
            return RobotsGate::kHeld;
    }
    FetchAgent* agent = m_agents ? m_agents->acquireBackground() : nullptr;
    if (!agent)
        return RobotsGate::kNoAgent;
    URL address;
    address.setURL(page->url, Str("/robots.txt"));
    agent->robotsFile = true;
    if (agent->startFetch(address, nullptr) != 0) {
        agent->recycle();
        return RobotsGate::kNoAgent;
    }
    RobotsHost& host = m_robots[key];
    host = RobotsHost();
    host.stopCount = m_agents->stopCount();
    host.fetched = now;
    host.nextRequest = now;
    return RobotsGate::kStarted;
}

// True when the page's host excludes it: the page has then failed. Otherwise
// `host` is the host's entry, or null when its rules are not known yet.
bool SiteExplorer::robotsExcludes(WebPage* page, RobotsHost*& host)
{
    host = nullptr;
    auto found = m_robots.find(robotsKey(page->url));
    if (found == m_robots.end() || !found->second.known)
        return false;
    if (found->second.rules.allows(requestTarget(page->url, false))) {
        host = &found->second;
        return false;
    }
    failPage(page, found->second.unreachable ? kUnreachableText : kExcludedText);
    return true;
}

// True when the host's Crawl-delay has not passed since its last request;
// the time it will have passed is noted for msUntilDue().
bool SiteExplorer::robotsDelays(RobotsHost* host)
{
    if (!host || Clock::now() >= host->nextRequest)
        return false;
    if (host->nextRequest < m_nextDue)
        m_nextDue = host->nextRequest;
    return true;
}

void SiteExplorer::robotsRequestMade(RobotsHost* host)
{
    if (!host || host->rules.crawlDelay() <= 0)
        return;
    host->nextRequest = Clock::now()
        + std::chrono::duration_cast<Clock::duration>(
            std::chrono::duration<double>(host->rules.crawlDelay()));
}

int SiteExplorer::msUntilDue() const
{
    if (m_nextDue == Clock::time_point::max())
        return -1;
    auto left = std::chrono::ceil<std::chrono::milliseconds>(m_nextDue - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

// RFC 9309, 2.3.1: a file that arrived (2xx) is read; an unavailable one
// (4xx, or a redirect chain that leads nowhere) allows everything; an
// unreachable one (5xx, no response at all) allows nothing. A cancelled
// exchange is asked again.
void SiteExplorer::takeRobotsFile(const FetchAgent& agent)
{
    auto found = m_robots.find(robotsKey(agent.requestedUrl));
    if (found == m_robots.end() || found->second.known)
        return;
    RobotsHost& host = found->second;
    const int state = agent.state.load();
    const int status = agent.statusCode;
    if (state == AGENT_CANCELLED) {
        m_robots.erase(found);
        return;
    }
    host.known = true;
    if (state == AGENT_DONE && status >= 200 && status <= 299) {
        host.rules.parse(agent.robotsBody, kRobotsToken);
    } else if (status >= 300 && status <= 499) {
        host.rules = RobotsRules();
    } else {
        host.rules = RobotsRules::disallowAll();
        host.unreachable = true;
    }
    if (host.rules.crawlDelay() > 0) {
        host.nextRequest = host.fetched
            + std::chrono::duration_cast<Clock::duration>(
                std::chrono::duration<double>(host.rules.crawlDelay()));
    }
}
