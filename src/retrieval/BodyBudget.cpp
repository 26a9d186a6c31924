/*
 * One mutex guards all counters. take() loops: it admits bytes that fit, or bytes of the one
 * holder allowed past the limit, and the first over-limit taker claims that role when it is free;
 * otherwise it waits on the condition variable. give() and endResponse() wake waiters after
 * changing the state.
 */
#include "retrieval/BodyBudget.h"

#include <chrono>

bool BodyBudget::take(const void* holder, size_t bytes, const std::atomic<int>& stop)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        if (stop.load())
            return false;
        const bool fits = m_held + bytes <= m_limit;
        if (fits || m_pastLimit == holder || m_pastLimit == nullptr) {
            if (!fits)
                m_pastLimit = holder;
            m_held += bytes;
            m_peak = m_held > m_peak ? m_held : m_peak;
            return true;
        }
        // A stop is not signalled here: it is looked at a few times a second.
        m_changed.wait_for(lock, std::chrono::milliseconds(50));
    }
}

void BodyBudget::give(size_t bytes)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Clamps at zero, so giving back more than is held leaves 0 instead of wrapping around.
        m_held -= bytes < m_held ? bytes : m_held;
    }
    m_changed.notify_all();
}

void BodyBudget::endResponse(const void* holder)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_pastLimit != holder)
            return;
        m_pastLimit = nullptr;
    }
    m_changed.notify_all();
}

size_t BodyBudget::held() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_held;
}

size_t BodyBudget::peak() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_peak;
}
