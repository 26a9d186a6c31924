#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

// Lasting threads that scan large pages for the crawl engine. A thread made
// and ended for every page cost more than many a scan: thread set-up, and
// the allocator's per-thread heaps grown and trimmed again each time. These
// threads start on first need, up to `maxThreads`, and live until the pool
// is destroyed; tasks run in the order they were posted.
class ParseWorkers {
public:
    explicit ParseWorkers(int maxThreads);
    // Runs every task still queued, then ends the threads.
    ~ParseWorkers();
    ParseWorkers(const ParseWorkers&) = delete;
    ParseWorkers& operator=(const ParseWorkers&) = delete;

    // Queues a task. A task marks its own end (an atomic flag it sets last)
    // and must not touch what it worked on afterwards. False when no thread
    // exists to run it and none could be started.
    bool post(std::function<void()> task);
    // Returns once `flag` is non-zero, which a posted task sets at its end.
    void waitFor(const std::atomic<int>& flag);

    int threadCount() const;

private:
    void work();
    bool startThreadIfNeeded();

    const int m_maxThreads;
    mutable std::mutex m_mutex;
    std::condition_variable m_posted; // a task was queued, or the pool ends
    std::condition_variable m_ended; // a task ended
    std::deque<std::function<void()>> m_queue;
    std::vector<std::thread> m_threads;
    int m_idle = 0; // threads waiting for a task
    bool m_closing = false;
};
