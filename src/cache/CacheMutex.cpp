#include "cache/CacheMutex.h"

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/NamedMutex.h"

namespace {

using Clock = std::chrono::steady_clock;

// The folder locks each hold of the calling thread took, innermost last.
thread_local std::vector<std::vector<std::shared_ptr<NamedMutex>>> t_holds;

// What is left of a wait of `ms` that began at `start`; negative stays so.
int remainingMs(int ms, Clock::time_point start)
{
    if (ms < 0)
        return ms;
    const auto spent = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
    return spent >= ms ? 0 : static_cast<int>(ms - spent);
}

// The lock file of a folder, named through the folder's real path so that
// every spelling of one folder (links, doubled slashes) meets at one file.
std::string lockFileOf(const Str& folder)
{
    std::string path(static_cast<const char*>(folder));
    if (char* real = ::realpath(folder, nullptr)) {
        path = real;
        std::free(real);
        path += '/';
    }
    return path + CacheMutex::kLockFileName;
}

} // namespace

int CacheMutex::lock(int ms)
{
    const Clock::time_point start = Clock::now();
    if (m_process.block(ms) != 0)
        return 1;
    std::shared_ptr<NamedMutex> folder = m_folder;
    if (folder && folder->lock(remainingMs(ms, start)) != 0) {
        m_process.unblock();
        return 1;
    }
    t_holds.emplace_back();
    if (folder)
        t_holds.back().push_back(std::move(folder));
    return 0;
}

void CacheMutex::unlock()
{
    if (t_holds.empty())
        return;
    std::vector<std::shared_ptr<NamedMutex>>& taken = t_holds.back();
    for (auto it = taken.rbegin(); it != taken.rend(); ++it)
        (*it)->unlock();
    t_holds.pop_back();
    m_process.unblock();
}

int CacheMutex::useFolder(const Str& folder, int ms)
{
    if (t_holds.empty())
        return 1;
    if (folder.len() == 0) {
        m_folder.reset();
        return 0;
    }
    std::shared_ptr<NamedMutex> mutex = NamedMutex::openFile(lockFileOf(folder));
    if (!mutex) {
        m_folder.reset();
        return -1;
    }
    if (mutex->lock(ms) != 0)
        return 1;
    t_holds.back().push_back(mutex);
    m_folder = std::move(mutex);
    return 0;
}
