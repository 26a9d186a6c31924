#include "cache/CacheMutex.h"

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/NamedMutex.h"

namespace {

using Clock = std::chrono::steady_clock;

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
    m_holds.emplace_back();
    if (folder)
        m_holds.back().push_back(std::move(folder));
    m_owner.store(std::this_thread::get_id());
    return 0;
}

void CacheMutex::unlock()
{
    if (!heldByCaller())
        return;
    std::vector<std::shared_ptr<NamedMutex>>& taken = m_holds.back();
    for (auto it = taken.rbegin(); it != taken.rend(); ++it)
        (*it)->unlock();
    m_holds.pop_back();
    if (m_holds.empty())
        m_owner.store(std::thread::id());
    m_process.unblock();
}

bool CacheMutex::heldByCaller() const
{
    return m_owner.load() == std::this_thread::get_id() && !m_holds.empty();
}

int CacheMutex::useFolder(const Str& folder, int ms)
{
    if (!heldByCaller())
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
    m_holds.back().push_back(mutex);
    m_folder = std::move(mutex);
    return 0;
}
