#pragma once

#include <cstdint>
#include <string>

class SiteExplorer;

// What the status bar says about an exploration: live counts while it runs
// ("120 done, 45 waiting, 2 failed, 37 pages/s") and a summary once it ended
// ("Explored 1,936 pages in 1.4 s, 12 failed"). Counts are of the pages
// finished since the exploration started, so a site opened beside others
// counts its own pages. Times are milliseconds of any steady clock.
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
    // The user stopped the exploration: the summary says so.
    void stopRequested() { m_stopped = true; }
    // Ends the exploration; the summary stays until the next one starts.
    void finish(const Counts& now, std::int64_t ms);

    bool running() const { return m_running; }
    // The live counts while running, else the summary (empty before the
    // first exploration).
    std::string text(const Counts& now, std::int64_t ms) const;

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
};
