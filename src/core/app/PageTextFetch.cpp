/*
 * Gets one page's stored response again. takeCached tries the page cache at once. search then
 * tries the opened maps in order and, when the network is allowed, the server, saving what it
 * finds into the cache. search runs on the thread made by start, or inline through runHere. stop
 * sets the flag the map scan reads and stops the agent under a mutex; the destructor stops and
 * joins.
 */
#include "core/app/PageTextFetch.h"

#include "cache/Cache.h"
#include "core/app/MapPageText.h"
#include "retrieval/FetchAgent.h"
#include "retrieval/ResponseHelpers.h"

#include <utility>

namespace {

// Keeps a found response in the page cache with its Last-Modified date, as
// the crawl keeps what it fetches.
void keep(const URL& url, const Str& response)
{
    Str date;
    // The Last-Modified header, if present, is stored with the page as its date.
    getHeader("Last-Modified", response, date);
    CacheSavePage(url, date, response);
}

} // namespace

PageTextFetch::PageTextFetch(const URL& url, Setup setup)
    : m_url(url)
    , m_setup(std::move(setup))
{
}

PageTextFetch::~PageTextFetch()
{
    // Stopping before the join ends a running map scan or fetch instead of waiting for it to
    // finish.
    stop();
    if (m_thread.joinable())
        m_thread.join();
}

bool PageTextFetch::takeCached()
{
    Str whole;
    // An empty cache entry counts as missing.
    if (CacheLoadPage(m_url, whole) != 0 || whole.len() == 0)
        return false;
    m_result.found = true;
    m_result.response = static_cast<Str&&>(whole);
    m_finished = true;
    return true;
}

void PageTextFetch::start()
{
    // At most one thread is started, and none once a result exists.
    if (m_thread.joinable() || m_finished)
        return;
    m_thread = std::thread([this] { search(); });
}

void PageTextFetch::stop()
{
    m_stop = true;
    // Holding the mutex means the agent either does not exist yet, in which case fromServer sees
    // m_stop and returns, or is still alive while requestStop runs.
    std::lock_guard<std::mutex> hold(m_agentMutex);
    if (m_agent)
        m_agent->requestStop();
}

const PageTextFetch::Result& PageTextFetch::runHere()
{
    // Runs on the calling thread; a result already taken from the cache or found by an earlier
    // search is returned as it is.
    if (!m_finished)
        search();
    return m_result;
}

void PageTextFetch::search()
{
    if (!fromMaps()) {
        if (m_setup.network)
            fromServer();
        else
            m_result.problem = "This page's source is not in the cache or the site map.";
    }
    // A stop that left no page replaces any other problem text with the stopped text.
    if (m_stop && !m_result.found)
        m_result.problem = kStoppedText;
    m_finished = true;
}

bool PageTextFetch::fromMaps()
{
    // The first map holding the page with a text wins.
    for (const std::string& map : m_setup.maps) {
        Str text;
        if (MapPageText::find(map, m_url, text, &m_stop)) {
            // A text found in a map goes back into the cache, just as a fetched one does.
            keep(m_url, text);
            m_result.found = true;
            m_result.response = static_cast<Str&&>(text);
            return true;
        }
    }
    return false;
}

void PageTextFetch::fromServer()
{
    FetchAgent* agent = nullptr;
    {
        std::lock_guard<std::mutex> hold(m_agentMutex);
        // Checked under the mutex: either stop() sees the agent, or the agent
        // is never used.
        if (m_stop)
            return;
        m_agent = std::make_unique<FetchAgent>(m_setup.http);
        agent = m_agent.get();
    }
    // Success needs fetchNow to return 0 and the agent to end in AGENT_DONE.
    const bool done = agent->fetchNow(m_url) == 0 && agent->state == AGENT_DONE;
    const int status = agent->statusCode;
    // Status 0 is accepted like 200, but the response must not be empty.
    if (done && (status == 0 || status == 200) && agent->response.len() > 0) {
        keep(m_url, agent->response);
        m_result.found = true;
        m_result.response = agent->response;
    } else {
        std::string error = static_cast<const char*>(agent->errorText);
        // Without error text, a status gives "HTTP status 404" and no status gives "no answer".
        if (error.empty())
            error = status > 0 ? "HTTP status " + std::to_string(status) : std::string("no answer");
        m_result.problem = notFoundText(error, status);
    }
    // The agent is released under the mutex, so stop never calls into an agent that is gone.
    std::lock_guard<std::mutex> hold(m_agentMutex);
    m_agent.reset();
}

std::string PageTextFetch::notFoundText(const std::string& error, int status)
{
    const std::string start = "This page's source is not in the cache or the site map, and ";
    // A positive status means the server answered, so the text says it did not give the page;
    // otherwise it says the server could not be reached.
    if (status > 0)
        return start + "the server did not give it again: " + error;
    return start + "the server could not be reached: " + error;
}
