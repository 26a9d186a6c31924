// Handing the settings to the crawl engine and the agent pool.
#include "core/app/Settings.h"

#include "retrieval/AgentManager.h"
#include "site/SiteExplorer.h"

namespace Settings {

// Copies what crawlLimits derives, so a level or page limit whose switch is off reaches the
// explorer as 0, no limit.
void applyCrawlLimits(const GlobalSettings& settings, SiteExplorer& explorer)
{
    CrawlLimits limits = crawlLimits(settings);
    explorer.scope = limits.scope;
    explorer.maxLevels = limits.maxLevels;
    explorer.maxPages = limits.maxPages;
    explorer.checkForUpdates = limits.checkForUpdates;
    explorer.htmlByType = limits.htmlByType;
    explorer.setIgnorePathCase(limits.ignorePathCase);
    explorer.obeyRobots = limits.obeyRobots;
}

void applyNetwork(const GlobalSettings& settings, AgentManager& agents, SiteExplorer& explorer)
{
    agents.configure(settings.numFGAgents, settings.numBGAgents);
    // The crawl limits are recomputed and applied again after the pools are configured.
    applyCrawlLimits(settings, explorer);
}

int applyAdvanced(const GlobalSettings& settings, AgentManager& agents)
{
    unsigned address = 0;
    int port = 80;
    int result = resolveProxy(settings, address, port);
    // The proxy is set even when resolution fails, so the agents then get address 0 and port 80
    // and connect directly, while the 1 still goes back to the caller.
    agents.setProxy(address, port);
    agents.setUserAgent(settings.useUserAgent, settings.userAgent);
    agents.setAuthEnabled(settings.useUserPass);
    agents.settings().setReuseConnections(settings.reuseConnections);
    return result;
}

} // namespace Settings
