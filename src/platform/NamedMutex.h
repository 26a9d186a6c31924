#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <sys/types.h>
#include <thread>

// A recursive mutex known by name to every thread and process of the user,
// or by the path of its lock file to every process that can open that file.
//
// Within a process all opens of one lock file share one object, which tracks
// the owning thread and its recursion count. Between processes the owner
// holds an exclusive flock() on the lock file ("<name>.lock" in the runtime
// folder for a named mutex); the
// file lock is taken on a thread's outermost acquisition and dropped when its
// count returns to 0. The kernel drops it when a process dies, so a crashed
// owner never leaves the mutex held.
class NamedMutex {
public:
    // Opens the mutex of that name, creating its lock file when needed. Returns
    // null and, when error is given, a message when the lock file cannot be opened.
    static std::shared_ptr<NamedMutex> open(const std::string& name, std::string* error = nullptr);
    // Opens the mutex whose lock file is at `path`, creating the file when
    // needed (a symbolic link there is refused). A file that may only be read
    // serves as well: the lock needs no writing.
    static std::shared_ptr<NamedMutex> openFile(const std::string& path, std::string* error = nullptr);

    ~NamedMutex();
    NamedMutex(const NamedMutex&) = delete;
    NamedMutex& operator=(const NamedMutex&) = delete;

    // Waits up to timeoutMs milliseconds (negative: for ever) for the mutex.
    // Returns 0 when the calling thread owns it, 1 when the wait timed out or the
    // lock file could not be locked.
    int lock(int timeoutMs);
    // Releases one acquisition by the calling thread; ignored when it is not the owner.
    void unlock();
    // True when the calling thread owns the mutex.
    bool ownedByCurrentThread();

    const std::string& lockFilePath() const { return m_path; }

private:
    explicit NamedMutex(std::string path);
    bool openLockFile(std::string* error);
    void forgetInheritedState();

    const std::string m_path;
    std::mutex m_state;
    std::condition_variable m_released;
    int m_fd = -1;
    pid_t m_pid = 0; // the process that opened m_fd
    std::thread::id m_owner;
    int m_depth = 0;
};
