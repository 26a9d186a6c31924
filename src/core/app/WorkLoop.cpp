#include "core/app/WorkLoop.h"

#include "cache/Cache.h"
#include "platform/WorkSignal.h"
#include "retrieval/AgentManager.h"
#include "site/SiteExplorer.h"

WorkLoop::WorkLoop(AgentManager& agents, SiteExplorer& explorer)
    : m_agents(agents)
    , m_explorer(explorer)
{
}

int WorkLoop::step()
{
    ++m_steps;
    if (m_agents.pump())
        return 1;
    if (m_explorer.pump()) {
        // Held back by busy parsing threads: nothing was done, and the
        // threads will signal when they finish.
        if (m_explorer.heldBack()) {
            ++m_idleSteps;
            return 0;
        }
        return 1;
    }
    CacheIdle();
    ++m_idleSteps;
    return 0;
}

int WorkLoop::idleWait() const
{
    int due = m_explorer.msUntilDue();
    return due >= 0 && due < m_idleWait ? due : m_idleWait;
}

int WorkLoop::waitForWork(int timeoutMs)
{
    return WorkSignal::wait(timeoutMs);
}

int WorkLoop::run(bool (*betweenSteps)(void* context), void* context)
{
    for (;;) {
        while (m_explorer.isBusy()) {
            if (step() == 0)
                waitForWork(idleWait());
            if (betweenSteps && !betweenSteps(context))
                return 0;
        }
        // One more step once the work seems done: a delivery or a late
        // parsing thread may still bring new pages.
        step();
        if (!m_explorer.isBusy())
            break;
    }
    CacheAutosave();
    return 1;
}
