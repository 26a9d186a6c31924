#pragma once

class AgentManager;
class SiteExplorer;

// How the site tree stops and resumes the crawl around its surgery (stop,
// remove, reload, changing how duplicates are shown). While stopped, no agent
// is handed out, no page change is reported, no agent is running and no
// parsing thread exists, so pages can be deleted afterwards.
class EngineControl {
public:
    virtual ~EngineControl() = default;
    virtual void stopWork() = 0;
    virtual void resumeWork() = 0;
    // Forgets every user name and password collected so far.
    virtual void forgetCredentials() = 0;
};

// Stops the engine by setting the stop flags of the explorer and the agent
// pool, stopping every agent and finishing the parsing threads.
class DirectEngineControl : public EngineControl {
public:
    // `agents` may be null (an explorer without an agent pool).
    DirectEngineControl(SiteExplorer& explorer, AgentManager* agents);
    void stopWork() override;
    void resumeWork() override;
    void forgetCredentials() override;

private:
    SiteExplorer& m_explorer;
    AgentManager* m_agents;
};
