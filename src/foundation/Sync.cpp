/*
 * Implements Sync over one of two mutexes: a NamedMutex opened by name, to which block and unblock
 * pass straight through, or a Local recursive timed mutex whose owner and depth fields track the
 * holding thread, so that unblock and the destructor act only for that thread.
 */
#include "foundation/Sync.h"

#include "platform/NamedMutex.h"

#include <chrono>
#include <climits>

Sync::Sync(unsigned timeout)
    : m_local(std::make_unique<Local>())
    , m_timeout(timeout)
{
}

Sync::Sync(const char* name, unsigned timeout)
    : m_timeout(timeout)
{
    if (name)
        m_named = NamedMutex::open(name);
    else
        m_local = std::make_unique<Local>();
}

Sync::~Sync()
{
    // A mutex must not be destroyed while held: give back what this thread holds.
    if (m_local && m_local->owner.load() == std::this_thread::get_id()) {
        while (m_local->depth > 0)
            unblock();
    }
}

int Sync::block()
{
    if (m_timeout == kForever)
        return block(-1);
    // A finite timeout above INT_MAX, such as 3000000000, is clamped to INT_MAX milliseconds
    // rather than wrapping to a negative value, which would mean waiting for ever.
    return block(m_timeout > static_cast<unsigned>(INT_MAX) ? INT_MAX : static_cast<int>(m_timeout));
}

int Sync::block(int ms)
{
    if (m_named)
        return m_named->lock(ms);
    if (!m_local)
        return -1;
    if (ms < 0)
        m_local->mutex.lock();
    else if (!m_local->mutex.try_lock_for(std::chrono::milliseconds(ms)))
        return 1;
    m_local->owner.store(std::this_thread::get_id());
    m_local->depth++;
    return 0;
}

void Sync::unblock()
{
    if (m_named) {
        m_named->unlock();
        return;
    }
    if (!m_local || m_local->owner.load() != std::this_thread::get_id())
        return;
    if (--m_local->depth == 0)
        m_local->owner.store(std::thread::id());
    m_local->mutex.unlock();
}
