#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <mutex>

// Bounds the bytes of responses that the agents sharing one set of settings
// hold in memory together. An agent takes bytes before its buffer grows and
// gives them back when it lets the response go. Past the limit an agent
// waits (it stops reading, so its server waits too) until others give bytes
// back, except that one agent at a time may go on past the limit: the one
// that went first, until its response ends. That agent always makes progress
// (it reaches its own cap or the end of its page), so waiting agents are
// never waiting on each other only.
class BodyBudget {
public:
    static constexpr size_t defaultLimit = 256u * 1024u * 1024u;

    explicit BodyBudget(size_t limit = defaultLimit)
        : m_limit(limit)
    {
    }

    // Takes `bytes` for `holder`, waiting while they do not fit; false when
    // `stop` became non-zero first (nothing was taken).
    bool take(const void* holder, size_t bytes, const std::atomic<int>& stop);
    // Gives back bytes taken before.
    void give(size_t bytes);
    // The holder's response ended: it no longer goes on past the limit.
    void endResponse(const void* holder);

    size_t held() const;
    // The most bytes held at once so far.
    size_t peak() const;
    size_t limit() const { return m_limit; }

private:
    const size_t m_limit;
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    size_t m_held = 0;
    size_t m_peak = 0;
    const void* m_pastLimit = nullptr; // the holder that may go past the limit
};
