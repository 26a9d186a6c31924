#pragma once

#include "core/app/EngineControl.h"
#include "core/app/WorkLoop.h"
#include "retrieval/AgentManager.h"
#include "site/SiteExplorer.h"

// One crawl and its owner: the agent pools, the explorer that owns every
// page, and the loop that drives them. Fetch agents and parsing threads work
// for pages the explorer owns, so every operation here that deletes pages
// first halts them (haltWorkers) and the destructor does the same. The
// front ends hold their crawl through this class; operations they add that
// delete pages begin with haltWorkers() and end with resumeWorkers(). The site
// tree model does the same through the EngineControl side.
class CrawlSession : public EngineControl {
public:
    // The explorer takes its requests from the agents and gets their results.
    CrawlSession();
    // Halts the workers, then deletes every page.
    ~CrawlSession() override;
    CrawlSession(const CrawlSession&) = delete;
    CrawlSession& operator=(const CrawlSession&) = delete;

    AgentManager& agents() { return m_agents; }
    SiteExplorer& explorer() { return m_explorer; }
    const SiteExplorer& explorer() const { return m_explorer; }
    WorkLoop& loop() { return m_loop; }

    // Stops every exchange and parsing thread and waits for them: no new
    // request starts and no result is delivered (the explorer is stopped and
    // the agents suspended), busy agents are stopped, joined and recycled
    // without delivering, and finished scans are handed to their pages.
    // Afterwards no other thread touches a page until resumeWorkers().
    void haltWorkers();
    // Lets requests and deliveries start again.
    void resumeWorkers();

    // The site tree's surgery stops and resumes the crawl through these.
    void stopWork() override { haltWorkers(); }
    void resumeWork() override { resumeWorkers(); }
    void forgetCredentials() override { m_agents.clearCredentials(); }

    // The Stop command: halts the workers and discards the unfinished pages
    // that no view shows; finished pages stay. The crawl may then go on.
    void stop();
    // Halts the workers and deletes every page.
    void clearAll();

private:
    AgentManager m_agents;
    SiteExplorer m_explorer;
    WorkLoop m_loop;
};
