#include "platform/NamedMutex.h"

#include "platform/RuntimeDir.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <pthread.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

std::atomic<pid_t> g_pid { 0 };

void notePid()
{
    g_pid.store(::getpid(), std::memory_order_relaxed);
}

// The process id without a system call per lock: noted once, and again in
// the child of every fork.
pid_t currentPid()
{
    static const bool noted = [] {
        notePid();
        ::pthread_atfork(nullptr, nullptr, notePid);
        return true;
    }();
    (void)noted;
    return g_pid.load(std::memory_order_relaxed);
}

// Lock file names keep letters, digits, '-', '_' and '.'; every other byte is
// written as %XX so that no name can leave the runtime folder.
std::string fileNameFor(const std::string& name)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : name) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_'
            || c == '.') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out + ".lock";
}

// Takes the exclusive file lock, retrying without blocking until the deadline.
// Returns false on time-out or on an error other than contention.
bool lockFile(int fd, bool forever, Clock::time_point deadline)
{
    auto pause = std::chrono::milliseconds(1);
    const auto longestPause = std::chrono::milliseconds(10);
    for (;;) {
        if (flock(fd, LOCK_EX | LOCK_NB) == 0)
            return true;
        if (errno == EINTR)
            continue;
        if (errno != EWOULDBLOCK)
            return false;
        Clock::duration wait = pause;
        if (!forever) {
            auto now = Clock::now();
            if (now >= deadline)
                return false;
            wait = std::min<Clock::duration>(pause, deadline - now);
        }
        std::this_thread::sleep_for(wait);
        pause = std::min(pause * 2, longestPause);
    }
}

std::mutex registryLock;
std::map<std::string, std::weak_ptr<NamedMutex>>& registry()
{
    static std::map<std::string, std::weak_ptr<NamedMutex>> mutexes;
    return mutexes;
}

} // namespace

std::shared_ptr<NamedMutex> NamedMutex::open(const std::string& name, std::string* error)
{
    std::string dir = RuntimeDir::path(error);
    if (dir.empty())
        return nullptr;
    return openFile(dir + fileNameFor(name), error);
}

std::shared_ptr<NamedMutex> NamedMutex::openFile(const std::string& path, std::string* error)
{
    std::lock_guard<std::mutex> guard(registryLock);
    auto& mutexes = registry();
    std::erase_if(mutexes, [](const auto& entry) { return entry.second.expired(); });
    if (auto existing = mutexes[path].lock()) {
        std::lock_guard<std::mutex> state(existing->m_state);
        existing->forgetInheritedState();
        if (existing->m_fd < 0 && !existing->openLockFile(error))
            return nullptr;
        return existing;
    }
    std::shared_ptr<NamedMutex> created(new NamedMutex(path));
    if (!created->openLockFile(error))
        return nullptr;
    mutexes[path] = created;
    return created;
}

NamedMutex::NamedMutex(std::string path)
    : m_path(std::move(path))
{
}

NamedMutex::~NamedMutex()
{
    if (m_fd >= 0)
        close(m_fd);
}

bool NamedMutex::openLockFile(std::string* error)
{
    m_fd = ::open(m_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (m_fd < 0 && errno == EACCES)
        m_fd = ::open(m_path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    m_pid = currentPid();
    if (m_fd < 0) {
        if (error)
            *error = "cannot open lock file " + m_path + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

// A forked child inherits the parent's descriptor, which shares the parent's
// file lock, and a copy of the parent's ownership record. Neither is the
// child's: it starts unowned with a descriptor of its own. Caller holds m_state.
void NamedMutex::forgetInheritedState()
{
    if (m_pid == currentPid())
        return;
    if (m_fd >= 0)
        close(m_fd);
    m_fd = -1;
    m_owner = std::thread::id();
    m_depth = 0;
    openLockFile(nullptr);
}

int NamedMutex::lock(int timeoutMs)
{
    const bool forever = timeoutMs < 0;
    const auto deadline = Clock::now() + std::chrono::milliseconds(forever ? 0 : timeoutMs);
    const auto me = std::this_thread::get_id();

    std::unique_lock<std::mutex> lk(m_state);
    forgetInheritedState();
    if (m_depth > 0 && m_owner == me) {
        ++m_depth;
        return 0;
    }
    auto released = [this] { return m_depth == 0; };
    if (forever)
        m_released.wait(lk, released);
    else if (!m_released.wait_until(lk, deadline, released))
        return 1;
    if (m_fd < 0)
        return 1;

    // Claim the mutex within the process first, so that no other thread of ours
    // touches the shared descriptor, then wait for the other processes.
    m_owner = me;
    m_depth = 1;
    const int fd = m_fd;
    lk.unlock();
    const bool locked = lockFile(fd, forever, deadline);
    if (locked)
        return 0;
    lk.lock();
    m_owner = std::thread::id();
    m_depth = 0;
    lk.unlock();
    m_released.notify_one();
    return 1;
}

void NamedMutex::unlock()
{
    std::unique_lock<std::mutex> lk(m_state);
    if (m_depth == 0 || m_owner != std::this_thread::get_id() || m_pid != currentPid())
        return;
    if (--m_depth > 0)
        return;
    flock(m_fd, LOCK_UN);
    m_owner = std::thread::id();
    lk.unlock();
    m_released.notify_one();
}

bool NamedMutex::ownedByCurrentThread()
{
    std::lock_guard<std::mutex> lk(m_state);
    return m_pid == currentPid() && m_depth > 0 && m_owner == std::this_thread::get_id();
}
