#pragma once

#include "foundation/Str.h"
#include "url/URL.h"

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

class FetchAgent;
class HttpSettings;

// Checks link targets without exploring them: each address once, with a
// HEAD request (GET without reading the body where HEAD is refused),
// redirects followed, on worker threads of its own with an agent each. At
// most `perHost` requests go to one host at a time, and with a delay set for
// a host its requests start that far apart.
class LinkChecker {
public:
    struct Outcome {
        bool checked = false; // false: stopped before an answer came
        bool broken = false; // an error status (400 and up) or no answer
        int status = 0; // the final status code; 0 without one
        std::string text; // "OK (200)", "Gone (410)" or the error text
    };

    // `settings` (not owned) as the crawl's agents use them: proxy, user
    // agent, stall time-out.
    LinkChecker(const HttpSettings* settings, int workers, int perHost = 2);
    ~LinkChecker();
    LinkChecker(const LinkChecker&) = delete;
    LinkChecker& operator=(const LinkChecker&) = delete;

    // Queues a web address unless it is queued already (the bookmark does not
    // count). True when it was new.
    bool add(const URL& url);
    // Reads each host's robots.txt first and keeps its Crawl-delay; before
    // run().
    void setObeyCrawlDelay(bool obey) { m_obeyCrawlDelay = obey; }
    // Checks every queued address and returns when all are answered, or once
    // `keepGoing` (polled on this thread a few times a second) says no: the
    // running checks are then stopped and the rest left unchecked.
    void run(const std::function<bool()>& keepGoing);

    // The outcome for an address; null when it was never queued.
    const Outcome* outcome(const URL& url) const;
    size_t size() const { return m_targets.size(); }

    // The answer of a response in words: "HTTP/1.1 404 Not Found" with
    // status 404 as "Not Found (404)", "Status 404" when the line has no words.
    static std::string statusText(const Str& response, int status);

    // The key an address is checked under: printed without its bookmark.
    static std::string key(const URL& url);

private:
    struct Target;
    struct Host;
    // One piece of work: a target to check, or a host whose robots.txt is
    // read first.
    struct Job {
        Target* target = nullptr;
        Host* robotsOf = nullptr;
    };
    void work(FetchAgent& agent);
    Job nextJob();
    void check(FetchAgent& agent, Target& target);
    void readRobots(FetchAgent& agent, Host& host);
    static Outcome outcomeOf(const FetchAgent& agent);

    const HttpSettings* m_settings;
    int m_workers;
    int m_perHost;
    bool m_obeyCrawlDelay = false;
    std::vector<std::unique_ptr<Target>> m_targets;
    std::unordered_map<std::string, size_t> m_index;
    std::unordered_map<std::string, std::unique_ptr<Host>> m_hosts;
    std::vector<std::unique_ptr<FetchAgent>> m_agents;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    size_t m_next = 0; // targets before it are taken
    size_t m_finished = 0;
    size_t m_active = 0; // workers still running
    bool m_stopping = false;
};
