#include "retrieval/AgentManager.h"

#include "cache/Cache.h"
#include "retrieval/ContentType.h"
#include "retrieval/ResponseHelpers.h"

namespace {

// Whether a delivered response goes into the page cache. A response that an
// htmlOnly exchange found not to be HTML is no page; nor is one for an
// address with query arguments, since the cache keys its entries by the
// address without them.
bool keepsInCache(const FetchAgent& agent)
{
    if (!agent.htmlOnly)
        return true;
    return agent.requestedUrl.getCgiArgs().len() == 0 && isHtmlResponse(agent.response);
}

} // namespace

AgentManager::AgentManager()
{
    m_settings.setProxy(0, 0);
}

AgentManager::~AgentManager()
{
    stopAll();
    while (m_foreground.len() > 0)
        delete static_cast<FetchAgent*>(m_foreground.del(m_foreground.len() - 1));
    while (m_background.len() > 0)
        delete static_cast<FetchAgent*>(m_background.del(m_background.len() - 1));
    m_settings.clearCredentials();
}

void AgentManager::configure(int foregroundCount, int backgroundCount)
{
    m_foregroundCount = foregroundCount;
    m_backgroundCount = backgroundCount;
    m_settings.setAgentCount(foregroundCount + backgroundCount);
    rebalance();
}

FetchAgent* AgentManager::firstIdle(const PtrList& pool, int* index) const
{
    for (int i = 0; i < pool.len(); ++i) {
        auto* agent = static_cast<FetchAgent*>(pool.get(i));
        if (agent->state.load() == AGENT_IDLE) {
            *index = i;
            return agent;
        }
    }
    return nullptr;
}

void AgentManager::rebalance()
{
    const int wantF = m_foregroundCount, wantB = m_backgroundCount;
    // Grow: foreground first.
    while (m_foreground.len() + m_background.len() < wantF + wantB) {
        if (m_foreground.len() < wantF)
            m_foreground.add(new FetchAgent(&m_settings));
        else if (m_background.len() < wantB)
            m_background.add(new FetchAgent(&m_settings));
        else
            break;
    }
    // Shrink: only idle agents go.
    while (m_foreground.len() + m_background.len() > wantF + wantB) {
        int index;
        FetchAgent* agent = nullptr;
        PtrList* pool = nullptr;
        if (m_foreground.len() > wantF && (agent = firstIdle(m_foreground, &index)))
            pool = &m_foreground;
        else if (m_background.len() > wantB && (agent = firstIdle(m_background, &index)))
            pool = &m_background;
        if (!agent)
            break;
        pool->del(index);
        delete agent;
    }
    // Move idle agents between the pools.
    int index;
    while (m_foreground.len() > wantF && m_background.len() < wantB) {
        FetchAgent* agent = firstIdle(m_foreground, &index);
        if (!agent)
            break;
        m_background.add(m_foreground.del(index));
    }
    while (m_background.len() > wantB && m_foreground.len() < wantF) {
        FetchAgent* agent = firstIdle(m_background, &index);
        if (!agent)
            break;
        m_foreground.add(m_background.del(index));
    }
}

FetchAgent* AgentManager::acquireBackground()
{
    if (suspended)
        return nullptr;
    int index;
    return firstIdle(m_background, &index);
}

FetchAgent* AgentManager::acquireForeground()
{
    if (suspended)
        return nullptr;
    int index;
    if (FetchAgent* agent = firstIdle(m_foreground, &index))
        return agent;
    if (FetchAgent* agent = firstIdle(m_background, &index)) {
        m_foreground.add(m_background.del(index));
        return agent;
    }
    for (int i = 0; i < m_background.len(); ++i) {
        auto* agent = static_cast<FetchAgent*>(m_background.get(i));
        if (agent->state.load() != AGENT_BUSY)
            continue;
        agent->requestStop();
        agent->waitForThread();
        returnToWaiting(agent);
        agent->recycle();
        m_foreground.add(m_background.del(i));
        return agent;
    }
    return nullptr;
}

int AgentManager::busyCount() const
{
    int busy = 0;
    for (const PtrList* pool : { &m_foreground, &m_background }) {
        for (int i = 0; i < pool->len(); ++i) {
            if (static_cast<FetchAgent*>(pool->get(i))->state.load() == AGENT_BUSY)
                ++busy;
        }
    }
    return busy;
}

void AgentManager::stopAll()
{
    ++m_stopCount;
    // Hosts that did not answer are asked again when the work resumes.
    m_settings.forgetSilentHosts();
    for (PtrList* pool : { &m_foreground, &m_background }) {
        for (int i = 0; i < pool->len(); ++i) {
            auto* agent = static_cast<FetchAgent*>(pool->get(i));
            if (agent->state.load() == AGENT_BUSY) {
                agent->requestStop();
                agent->waitForThread();
            }
            agent->recycle();
        }
    }
}

int AgentManager::pump()
{
    if (m_pumpGuard)
        return 0;
    m_pumpGuard = 1;
    for (PtrList* pool : { &m_foreground, &m_background }) {
        for (int i = 0; i < pool->len(); ++i) {
            auto* agent = static_cast<FetchAgent*>(pool->get(i));
            int state = agent->state.load();
            if (state == AGENT_BUSY && agent->statusChanged() && agent->page && m_delivery)
                m_delivery->showStatus(agent->page, Str(agent->statusMessage()));
            if (state == AGENT_CANCELLED || state == AGENT_FAILED || state == AGENT_DONE) {
                deliver(agent);
                m_pumpGuard = 0;
                return 1;
            }
        }
    }
    rebalance();
    m_settings.closeExpiredConnections();
    m_pumpGuard = 0;
    return 0;
}

int AgentManager::askCredentials(const Str& realm)
{
    if (m_settings.prepareCredentials(realm) != 0)
        return 1;
    Str user, password;
    if (!m_prompt || m_prompt(realm, user, password) != 0) {
        m_settings.refuseCredentials(realm);
        return 1;
    }
    m_settings.storeCredentials(realm, user, password);
    return 0;
}

// A pre-empted exchange: its page waits again; a robots.txt file is asked for
// again later.
void AgentManager::returnToWaiting(FetchAgent* agent)
{
    if (!m_delivery)
        return;
    if (agent->robotsFile)
        m_delivery->takeRobotsFile(*agent);
    else if (agent->page)
        m_delivery->requeuePage(agent->page);
}

void AgentManager::requeueWithRealm(WebPage* page, const Str& realm)
{
    m_delivery->setRealm(page, realm);
    m_delivery->requeuePage(page);
}

void AgentManager::deliver(FetchAgent* agent)
{
    WebPage* page = agent->page;
    if (agent->robotsFile && m_delivery) {
        // Never cached: the crawl keeps its own copy of the rules.
        m_delivery->takeRobotsFile(*agent);
    } else if (page && m_delivery) {
        switch (agent->state.load()) {
        case AGENT_CANCELLED:
            m_delivery->requeuePage(page);
            break;
        case AGENT_FAILED:
            deliverFailure(agent);
            break;
        case AGENT_DONE:
            // The links resolve against the address the response came from;
            // the page is cached under the address it was requested with.
            m_delivery->takeResponse(page, agent->response, agent->url, agent->measures);
            if ((agent->statusCode == 200 || agent->statusCode == 0) && keepsInCache(*agent)) {
                Str lastModified;
                getHeader("Last-Modified", agent->response, lastModified);
                CacheSavePage(agent->requestedUrl, lastModified, agent->response);
            }
            break;
        default:
            break;
        }
    }
    agent->recycle();
}

// A failed exchange: a 401 naming a realm is retried with credentials (the
// stored ones first, when the request carried none, else the user's); any
// other failure fails the page with the agent's message.
void AgentManager::deliverFailure(FetchAgent* agent)
{
    WebPage* page = agent->page;
    const Str& realm = agent->authRealm;
    if (m_settings.values().authEnabled && agent->statusCode == 401 && realm.len() > 0) {
        Str user, password;
        if (agent->realm().len() == 0 && lookupCredentials(realm, user, password) == 0) {
            requeueWithRealm(page, realm);
            return;
        }
        if (askCredentials(realm) == 0) {
            requeueWithRealm(page, realm);
            return;
        }
    }
    m_delivery->noteFailure(page, agent->statusCode, agent->errorText, agent->url, agent->measures);
    m_delivery->failPage(page, agent->errorText);
}
