#pragma once

#include "retrieval/ResponseHeadReader.h"
#include "url/URL.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

class FetchAgent;
class HttpSettings;
class ReplaceFile;

// Saves the target of a link to a file: one GET through a private fetch agent
// (so through the same proxy, credentials, TLS checks, redirects and time-out
// as the crawl) on a thread of its own, its body streamed to disk as it
// arrives. The body goes into a temporary file beside the target, which takes
// the target's place only once the whole body arrived; a download that fails
// or is cancelled leaves the target as it was and no partial file.
//
//     DownloadJob job(url, "/home/me/a.zip", &settings);
//     if (!job.start()) -> job.failure() says why
//     poll job.progress() from the user-interface thread until it has ended
//
// progress() may be read from any thread; the finished callback runs on the
// download's thread, so a window hands it to its own thread.
class DownloadJob {
public:
    enum class State { Ready, Running, Succeeded, Failed, Cancelled };

    struct Progress {
        State state = State::Ready;
        uint64_t written = 0; // body bytes written so far
        int64_t total = -1; // the announced body length; -1 while unknown
    };

    // `settings` (not owned; may be null for direct connections) must outlive
    // the job; credentials given to the job are stored in them.
    DownloadJob(const URL& url, std::string targetPath, HttpSettings* settings);
    ~DownloadJob(); // cancels a running download and waits for its thread
    DownloadJob(const DownloadJob&) = delete;
    DownloadJob& operator=(const DownloadJob&) = delete;

    // Credentials to answer a Basic authentication demand with, whatever the
    // realm (besides those the settings hold for it). Before start().
    void setCredentials(std::string user, std::string password);
    // Called once on the download's thread when the download has ended (not
    // when start() fails). Before start().
    void setFinishedCallback(std::function<void()> callback) { m_finished = std::move(callback); }

    // Prepares the temporary file beside the target and starts the thread.
    // False (state Failed, failure() saying why) when the target cannot be
    // written or the address cannot be fetched.
    bool start();
    // Stops a running download and waits for its thread; the target stays as
    // it was. Nothing happens once the download has ended.
    void cancel();
    // Waits up to `milliseconds` for the download to end; whether it has.
    bool waitFor(int milliseconds);

    Progress progress() const;
    // Why the download failed, once it has; empty otherwise.
    std::string failure() const;
    const URL& url() const { return m_url; }
    const std::string& targetPath() const { return m_targetPath; }

    // Downloads of this process that have not ended yet.
    static int runningCount();

private:
    static void sink(void* context, const char* bytes, int length);
    void threadBody();
    int exchange(FetchAgent& agent);
    bool retryWithCredentials(FetchAgent& agent);
    void take(const char* bytes, size_t length);
    bool writeOut(const char* bytes, size_t length);
    bool flush();
    void startWriteBack();
    void abort(const std::string& why);
    std::string checkComplete(FetchAgent& agent, int result);
    void finish(State state, const std::string& failure);

    URL m_url;
    std::string m_targetPath;
    HttpSettings* m_settings;
    std::string m_user;
    std::string m_password;
    bool m_haveCredentials = false;
    std::function<void()> m_finished;

    std::unique_ptr<ReplaceFile> m_file;
    int m_fd = -1;
    std::string m_buffer; // body bytes not yet written
    uint64_t m_synced = 0; // bytes whose write-back was started
    uint64_t m_unsynced = 0; // bytes written after those
    ResponseHeadReader m_head;

    std::thread m_thread;
    mutable std::mutex m_mutex;
    std::condition_variable m_ended;
    FetchAgent* m_agent = nullptr; // guarded by m_mutex
    std::string m_failure; // guarded by m_mutex
    bool m_counted = false;
    std::atomic<State> m_state { State::Ready };
    std::atomic<bool> m_aborted { false };
    std::atomic<uint64_t> m_written { 0 };
    std::atomic<int64_t> m_total { -1 };
    std::string m_abortReason; // set on the download's thread
};
