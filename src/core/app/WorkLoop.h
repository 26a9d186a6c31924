#pragma once

class AgentManager;
class SiteExplorer;

// The idle processing that drives a crawl, shared by the window and the
// command line. One step delivers one finished exchange; only when there was
// none it does one unit of crawl work; only when that did nothing either it
// gives the page cache its idle-time maintenance. Between steps the caller
// handles its own events (window messages, a progress line, an interrupt).
class WorkLoop {
public:
    WorkLoop(AgentManager& agents, SiteExplorer& explorer);

    // One idle step. Returns 1 when an exchange was delivered or crawl work
    // was done, 0 when the step found nothing to do (the caller should then
    // wait for a worker rather than step again at once).
    int step();

    // Waits until a fetch agent or parsing thread reports that it finished
    // something, or `timeoutMs` passes. Returns 1 when woken by a worker.
    static int waitForWork(int timeoutMs);

    // Runs steps while the crawl is busy, sleeping whenever a step did
    // nothing. `betweenSteps` (may be null) runs after every step and every
    // wait, with `context`; when it returns false the loop ends early. When
    // the work runs out the cache index is saved. Returns 1 when the work ran
    // out, 0 when `betweenSteps` ended the loop.
    int run(bool (*betweenSteps)(void* context), void* context);

    // Longest sleep when a step did nothing, in milliseconds. Workers wake
    // the loop at once; the limit only bounds the delay of anything that
    // finishes without a notice.
    void setIdleWait(int milliseconds) { m_idleWait = milliseconds; }
    // The sleep after a step that did nothing: the idle wait, or less when a
    // request held back by a Crawl-delay falls due sooner.
    int idleWait() const;

    // Steps run and steps that found nothing to do, for diagnostics.
    long long steps() const { return m_steps; }
    long long idleSteps() const { return m_idleSteps; }

private:
    AgentManager& m_agents;
    SiteExplorer& m_explorer;
    int m_idleWait = 50;
    long long m_steps = 0;
    long long m_idleSteps = 0;
};
