#pragma once

#include "find/BodyTally.h"
#include "find/CandidateTest.h"
#include "find/FindCriteria.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_set>
#include <vector>

class FetchAgent;
class HttpSettings;
class SearchObserver;
class SiteExplorer;
class WebLink;
class WebPage;

// One search of the explored site. It walks the explorer's finished pages on
// a worker thread, one page at a time under the explorer's lock, offers each
// page and (by the wanted type) each of its links to the criteria, and
// collects those that pass as result records of their own, which stay valid
// whatever the crawl does to the site afterwards.
//
// Results are handed over in batches: the worker moves them out of its own
// hands under a mutex and then tells the observer how many exist, so the
// owner's thread never reads a list the worker is appending to. Page bodies
// come from the page cache, read outside the explorer's lock, or are fetched
// with a private agent when the cache does not hold them.
//
// The owner starts the search and stops or waits for it; the destructor
// stops it. Every thread is joined by its owner.
class SiteSearch {
public:
    // `explorer` may be null (the search then ends at once with no result);
    // `observer` (may be null) and `http` (null: direct requests) are not
    // owned and must outlive the search.
    SiteSearch(SiteExplorer* explorer, const FindCriteria& criteria, SearchObserver* observer = nullptr,
        const HttpSettings* http = nullptr);
    ~SiteSearch();
    SiteSearch(const SiteSearch&) = delete;
    SiteSearch& operator=(const SiteSearch&) = delete;

    // Unrated pages count as violating the rating settings (before start()).
    void setBlockUnrated(bool on) { m_test.setBlockUnrated(on); }
    // How often, at most, results are handed over while the walk runs.
    void setReportInterval(int milliseconds) { m_reportInterval = milliseconds; }

    // Starts the worker. 0, or 1 when it could not be started or was
    // started before.
    int start();
    // Asks the worker to end (a running body fetch ends at once) and waits
    // for it. Results collected so far stay available to takeResults.
    void stop();
    // Waits for the worker to end on its own.
    void wait();
    // The worker exists and has not been joined.
    bool running() const { return m_thread.joinable(); }

    // Appends the results handed over since the last call to `out`, in the
    // order found; after stop() or wait(), every result collected.
    void takeResults(std::vector<std::unique_ptr<WebLink>>& out);
    // The bodies the walk was to search and those it could not read; read
    // after stop() or wait().
    const BodyTally& bodies() const { return m_bodies; }

private:
    struct PageVisit;

    void run();
    void visitPage(WebPage& page, PageVisit& visit);
    void readLinks(const WebPage& page, PageVisit& visit);
    void readFacts(const WebPage& page, PageVisit& visit) const;
    std::string loadBody(PageVisit& visit);
    std::string fetchBody(PageVisit& visit);
    void countBody(const std::string& missing);
    void offer(int type, const URL& url, const Str& name, const Str& body, const PageVisit* from,
        const PageFacts& facts);
    bool isDuplicate(const WebLink& result);
    void reportProgress(bool force);
    void handOver();

    SiteExplorer* m_explorer;
    FindCriteria m_criteria;
    SearchObserver* m_observer;
    const HttpSettings* m_http;
    CandidateTest m_test;
    bool m_referenceMode;
    bool m_started = false;
    int m_reportInterval = 3000;

    std::thread m_thread;
    std::atomic<bool> m_stop { false };
    bool m_continue = true; // worker only: false once the result limit is reached

    // The fetch in progress, if any. The worker creates and deletes it and
    // stop() asks it to end, each only while holding m_agentMutex.
    std::mutex m_agentMutex;
    std::unique_ptr<FetchAgent> m_agent;

    // Worker only: results not yet handed over, the number collected, and
    // the keys of all results for the no-duplicates rule.
    std::vector<std::unique_ptr<WebLink>> m_pending;
    int m_collected = 0;
    int m_announced = 0;
    std::unordered_set<std::string> m_seen;
    BodyTally m_bodies;
    long long m_lastReport = 0;

    std::mutex m_outboxMutex;
    std::vector<std::unique_ptr<WebLink>> m_outbox; // guarded by m_outboxMutex
};
