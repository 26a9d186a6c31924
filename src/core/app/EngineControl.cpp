/*
 * Stops and resumes the crawl for the tree's surgery by setting the explorer's and the agent
 * pool's flags; every agent step is skipped when there is no pool.
 */
#include "core/app/EngineControl.h"

#include "retrieval/AgentManager.h"
#include "site/SiteExplorer.h"

DirectEngineControl::DirectEngineControl(SiteExplorer& explorer, AgentManager* agents)
    : m_explorer(explorer)
    , m_agents(agents)
{
}

void DirectEngineControl::stopWork()
{
    // Nothing new is handed out while stopAll runs, because the pool is suspended and the explorer
    // stopped before the agents are stopped.
    if (m_agents)
        m_agents->suspended = 1;
    m_explorer.stopped = 1;
    if (m_agents)
        m_agents->stopAll();
    m_explorer.stopParsing();
}

void DirectEngineControl::resumeWork()
{
    m_explorer.stopped = 0;
    if (m_agents)
        m_agents->suspended = 0;
}

void DirectEngineControl::forgetCredentials()
{
    if (m_agents)
        m_agents->clearCredentials();
}
