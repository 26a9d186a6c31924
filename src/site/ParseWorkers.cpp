#include "site/ParseWorkers.h"

#include <system_error>

ParseWorkers::ParseWorkers(int maxThreads)
    : m_maxThreads(maxThreads < 1 ? 1 : maxThreads)
{
}

ParseWorkers::~ParseWorkers()
{
    {
        std::lock_guard<std::mutex> hold(m_mutex);
        m_closing = true;
    }
    m_posted.notify_all();
    for (std::thread& thread : m_threads)
        thread.join();
}

int ParseWorkers::threadCount() const
{
    std::lock_guard<std::mutex> hold(m_mutex);
    return static_cast<int>(m_threads.size());
}

// With the lock held: a thread is started when every thread is busy and the
// pool may still grow. Fails only when no thread at all can run the task.
bool ParseWorkers::startThreadIfNeeded()
{
    const int queued = static_cast<int>(m_queue.size());
    if (m_idle >= queued || static_cast<int>(m_threads.size()) >= m_maxThreads)
        return true;
    try {
        m_threads.emplace_back(&ParseWorkers::work, this);
    } catch (const std::system_error&) {
        return !m_threads.empty();
    }
    return true;
}

bool ParseWorkers::post(std::function<void()> task)
{
    {
        std::lock_guard<std::mutex> hold(m_mutex);
        m_queue.push_back(std::move(task));
        if (!startThreadIfNeeded()) {
            m_queue.pop_back();
            return false;
        }
    }
    m_posted.notify_one();
    return true;
}

void ParseWorkers::waitFor(const std::atomic<int>& flag)
{
    std::unique_lock<std::mutex> hold(m_mutex);
    m_ended.wait(hold, [&flag] { return flag.load(std::memory_order_acquire) != 0; });
}

void ParseWorkers::work()
{
    std::unique_lock<std::mutex> hold(m_mutex);
    for (;;) {
        ++m_idle;
        m_posted.wait(hold, [this] { return m_closing || !m_queue.empty(); });
        --m_idle;
        if (m_queue.empty())
            return; // closing, nothing left to run
        std::function<void()> task = std::move(m_queue.front());
        m_queue.pop_front();
        hold.unlock();
        task();
        task = nullptr;
        hold.lock();
        // Under the lock, so a waiter that just found its flag unset is
        // already waiting when this wakes it.
        m_ended.notify_all();
    }
}
