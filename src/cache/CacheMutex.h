#pragma once

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "foundation/Str.h"
#include "foundation/Sync.h"

class NamedMutex;

// The mutex around the page cache. A recursive mutex of the process guards
// the cache object; the folder the cache uses has a lock of its own, shared
// with every program that uses the same folder: an exclusive flock() on the
// file kLockFileName inside it. Programs whose caches live in different
// folders never wait for each other.
//
// A hold takes the process's mutex, then the lock of the folder in use at
// that moment, and gives back exactly what it took, so a change of folder
// during a hold is safe. There is one such mutex per process.
class CacheMutex {
public:
    static constexpr const char* kLockFileName = "VNCACHE.lock";

    // Holds the cache, waiting at most `ms` milliseconds for each of the two
    // locks (negative: for ever). 0 when the calling thread holds it now, 1
    // when a wait ran out and nothing is held.
    int lock(int ms);
    // Gives back the calling thread's latest hold; nothing when it has none.
    void unlock();

    // While the calling thread holds the cache: later holds take the lock of
    // `folder` (an existing folder, its path ending with '/'; an empty path
    // means none), and the current hold takes it now, waiting at most `ms`.
    // 0 when it is held; 1 when the wait ran out, and nothing changed; -1
    // when its lock file cannot be opened, and holds take no folder lock.
    int useFolder(const Str& folder, int ms);

private:
    bool heldByCaller() const;

    Sync m_process;
    // The rest is changed only by the thread that holds m_process.
    std::shared_ptr<NamedMutex> m_folder;
    // The folder locks each hold took, innermost last.
    std::vector<std::vector<std::shared_ptr<NamedMutex>>> m_holds;
    std::atomic<std::thread::id> m_owner;
};
