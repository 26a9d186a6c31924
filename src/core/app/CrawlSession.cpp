/*
 * Owns the agent pool, the explorer and the loop. Each operation that deletes pages runs between
 * haltWorkers and resumeWorkers, so no worker thread still holds a page when it goes.
 */
#include "core/app/CrawlSession.h"

#include "ratings/RatingsSnapshot.h"

CrawlSession::CrawlSession()
    : m_loop(m_agents, m_explorer)
{
    m_explorer.setAgentManager(&m_agents);
    // Labels are rated with the ratings settings in force (none: ratings off).
    m_explorer.onRatePage = RatingsSnapshot::ratePage;
}

CrawlSession::~CrawlSession()
{
    // resumeWorkers is not called here because the session is ending and nothing may start again.
    haltWorkers();
    m_explorer.clearAll();
}

void CrawlSession::haltWorkers()
{
    // The flags are set first, so no new request or delivery starts while stopAll and stopParsing
    // wait for the running ones.
    m_explorer.stopped = 1;
    m_agents.suspended = 1;
    m_agents.stopAll();
    m_explorer.stopParsing();
}

void CrawlSession::resumeWorkers()
{
    m_explorer.stopped = 0;
    m_agents.suspended = 0;
}

void CrawlSession::stop()
{
    haltWorkers();
    m_explorer.discardUnshownWaiting();
    resumeWorkers();
}

void CrawlSession::clearAll()
{
    haltWorkers();
    m_explorer.clearAll();
    resumeWorkers();
}
