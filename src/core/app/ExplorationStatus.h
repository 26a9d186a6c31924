#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class SiteExplorer;

// What the status bar says about an exploration: live counts while it runs
// ("120 done, 45 waiting, 2 failed, 37 pages/s") and a summary once it ended
// ("Explored 1,936 pages in 1.4 s, 12 failed"). Counts are of the pages
// finished since the exploration started, so a site opened beside others
// counts its own pages. Times are milliseconds of any steady clock. Each
// site keeps the summary of its own last exploration, so the status bar can
// show the one of the site selected. Sites are named by their start address.
class ExplorationStatus {
public:
    struct Counts {
        int finished = 0; // done or failed
        int waiting = 0;
        int failed = 0;
    };

    // The explorer's pages as counted here.
    static Counts countsOf(const SiteExplorer& explorer);

    void start(const Counts& now, std::int64_t ms);
    // A site explored in this run (it gets the run's summary).
    void addSite(const std::string& site);
    // The user stopped the exploration: "Stopping…" until it ends, and the
    // summary says so.
    void stopRequested() { m_stopped = true; }
    // Ends the exploration; the summary stays until the next one starts.
    void finish(const Counts& now, std::int64_t ms);

    bool running() const { return m_running; }
    // The sites of the running or last run.
    const std::vector<std::string>& runSites() const { return m_runSites; }
    // The window's title: the explorer's status only while pages wait.
    static std::string windowTitle(const std::string& status, const Counts& now);
    // The live counts while running, else the summary (empty before the
    // first exploration).
    std::string text(const Counts& now, std::int64_t ms) const;
    // The same for one site: the live counts while it is explored, else the
    // summary of its own last exploration (empty when it had none).
    std::string siteText(const std::string& site, const Counts& now, std::int64_t ms) const;

    // 1936 as "1,936".
    static std::string grouped(int number);
    // 1400 ms as "1.4 s", 125000 ms as "2 min 5 s", 40 ms as "under 0.1 s".
    static std::string duration(std::int64_t ms);

private:
    std::string liveText(const Counts& now, std::int64_t ms) const;
    std::string rateText(int finished, std::int64_t elapsedMs) const;

    Counts m_atStart;
    std::int64_t m_startMs = 0;
    bool m_running = false;
    bool m_stopped = false;
    std::string m_summary;
    std::vector<std::string> m_runSites; // explored in the running or last run
    std::map<std::string, std::string> m_siteSummaries;
};
