#pragma once

// Helpers shared by the crawl engine's tests: responses made to measure, one
// page cache for the whole test program, and a bounded way to run a crawl.

#include "cache/Cache.h"
#include "platform/WorkSignal.h"
#include "retrieval/AgentManager.h"
#include "site/SiteExplorer.h"
#include "support/ScratchCache.h"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <string>

// A complete response: status line, headers, and a page with `title` and
// `body`, padded with a comment to exactly `padTo` bytes when that is more.
inline std::string htmlResponse(const std::string& title, const std::string& body, size_t padTo = 0)
{
    std::string head = "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\n\r\n<html><head><title>" + title
        + "</title></head><body>\n" + body;
    std::string tail = "</body></html>\n";
    std::string text = head + tail;
    if (padTo > text.size() + 7)
        text = head + "<!--" + std::string(padTo - text.size() - 7, 'x') + "-->" + tail;
    return text;
}

// The page cache is one per process and takes its configuration once: every
// test uses the same temporary folder and keeps apart by host name.
inline void ensureTestCache()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    static ScratchCache* cache = new ScratchCache("tw-explorer-cache", 64 << 20);
    std::atexit([] { delete cache; });
}

inline std::string uniqueHost()
{
    static std::atomic<int> next { 0 };
    return "site" + std::to_string(++next) + ".test";
}

// Steps a crawl that needs no agents until it ends. False when it cannot go
// on (a page that is neither cached nor fetchable) or takes too long.
inline bool runToEnd(SiteExplorer& explorer)
{
    for (int i = 0; i < 100000; ++i) {
        if (!explorer.isBusy())
            return true;
        int did = explorer.pump();
        if (did == 0 && explorer.parseJobs.len() == 0)
            return false;
        // Nothing done, or held back by parsing threads: wait for one.
        if (did == 0 || explorer.heldBack())
            WorkSignal::wait(100);
    }
    return false;
}

// Runs a crawl whose agents deliver to the explorer, as WorkLoop's idle step
// does, until the work runs out. False after 30 s.
inline bool crawlWithAgents(SiteExplorer& explorer, AgentManager& agents)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (explorer.isBusy()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        if (agents.pump() == 0 && (explorer.pump() == 0 || explorer.heldBack()))
            WorkSignal::wait(20);
    }
    return true;
}
