#pragma once

#include "foundation/Str.h"
#include "url/URL.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class FetchAgent;
class HttpSettings;

// Gets the stored response of a page that is to be shown or printed (its
// source, its header): from the page cache at once when it is there;
// otherwise, on a thread of its own, from the text a site map opened in this
// run stored for it, else from the server again. What it finds is put in the
// cache. When none of them has it, the reason is said in words for the user.
//
//     PageTextFetch fetch(url, setup);
//     if (fetch.takeCached()) -> fetch.result() at once
//     fetch.start(); ... poll finished(); stop() cancels; the destructor
//     stops and waits for the thread
class PageTextFetch {
public:
    struct Setup {
        const HttpSettings* http = nullptr; // proxy, user agent, credentials
        std::vector<std::string> maps; // site maps opened, the latest first
        bool network = true; // false: the server is not asked (offline use)
    };
    struct Result {
        bool found = false;
        Str response; // the whole stored response, head and body
        std::string problem; // why it could not be had (not found)
    };

    static constexpr const char* kLoadingText = "Loading the page\u2026";
    static constexpr const char* kStoppedText = "Loading the page was stopped.";
    // A page missing from the cache when nothing else is to be asked.
    static constexpr const char* kNotCachedText = "This page's source is not in the page cache.";

    PageTextFetch(const URL& url, Setup setup);
    ~PageTextFetch();
    PageTextFetch(const PageTextFetch&) = delete;
    PageTextFetch& operator=(const PageTextFetch&) = delete;

    // True when the cache has the page: result() holds it.
    bool takeCached();
    // Starts looking in the maps and then on the server.
    void start();
    // Ends the search at once: the result says it was stopped.
    void stop();
    bool finished() const { return m_finished.load(); }
    // Once finished() (or after takeCached() gave true).
    const Result& result() const { return m_result; }
    // Runs the whole search on the calling thread (for a command line).
    const Result& runHere();

    // The reason for a page that neither the cache nor a map holds, after
    // the server was asked: `error` is the exchange's message, `status` the
    // HTTP status it answered with (0 when none came).
    static std::string notFoundText(const std::string& error, int status);

private:
    void search();
    bool fromMaps();
    void fromServer();

    URL m_url;
    Setup m_setup;
    Result m_result;
    std::atomic<bool> m_stop { false };
    std::atomic<bool> m_finished { false };
    std::mutex m_agentMutex; // guards m_agent against stop() from the owner's thread
    std::unique_ptr<FetchAgent> m_agent;
    std::thread m_thread;
};
