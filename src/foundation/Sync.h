#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>

class NamedMutex;

// Sync: a recursive mutex with timed waits. Unnamed, it serves one process;
// named, it is shared with every Sync of that name in any of the user's
// processes. A thread that owns it may block again and must then unblock as
// often as it blocked.
class Sync {
public:
    static constexpr unsigned kForever = 0xFFFFFFFF;

    // An unnamed mutex, initially unowned; timeout (milliseconds) is the default
    // wait of block(), kForever meaning no limit.
    explicit Sync(unsigned timeout = kForever);
    // Creates or opens the mutex of that name, initially unowned. When it cannot
    // be opened the Sync has no mutex and block() returns -1. A null name gives
    // an unnamed mutex.
    Sync(const char* name, unsigned timeout);
    ~Sync();
    Sync(const Sync&) = delete;
    Sync& operator=(const Sync&) = delete;

    // Waits for the mutex for the default time-out: 0 when it is now owned, 1 when
    // the wait timed out or failed, -1 when there is no mutex.
    int block();
    // The same with a time-out of ms milliseconds; a negative ms waits for ever.
    int block(int ms);
    // Releases the mutex once; nothing when there is none or the calling thread
    // does not own it.
    void unblock();

private:
    // The unnamed mutex, with its owner and recursion count so that a stray
    // unblock from another thread is harmless.
    struct Local {
        std::recursive_timed_mutex mutex;
        std::atomic<std::thread::id> owner;
        int depth = 0;
    };

    std::unique_ptr<Local> m_local;
    std::shared_ptr<NamedMutex> m_named;
    unsigned m_timeout;
};
