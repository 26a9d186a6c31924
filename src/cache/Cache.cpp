#include "cache/Cache.h"

#include <atomic>
#include <chrono>
#include <memory>

#include "cache/CacheFolder.h"
#include "cache/CacheMutex.h"
#include "cache/CacheTestHooks.h"
#include "cache/PageCache.h"
#include "url/URL.h"

namespace {

constexpr unsigned kDefaultTimeoutMs = 3000;
constexpr int kEndTimeoutMs = 9000;
constexpr long long kIdleIntervalMs = 1000;

// The waits for the mutex; tests shorten them.
std::atomic<int> g_callTimeoutMs { kDefaultTimeoutMs };
std::atomic<int> g_endTimeoutMs { kEndTimeoutMs };

// The process's mutex, with the lock shared by every program that uses the
// same cache folder.
CacheMutex& cacheMutex()
{
    static CacheMutex mutex;
    return mutex;
}

// The one cache object; read and replaced only while the mutex is held. The
// flag mirrors its existence for the checks made before waiting.
std::unique_ptr<PageCache> g_cache;
std::atomic<bool> g_cacheExists { false };

// Milliseconds on the monotonic clock at the end of the last idle call that
// did its work; negative before the first.
std::atomic<long long> g_lastIdleMs { -1 };

// Holds of CacheBlock taken by this thread and not yet released.
thread_local int t_blockDepth = 0;

// Why the last call that reports through CacheLastError failed.
thread_local int t_lastError = kCacheOk;

// Holds the cache mutex for one call.
class CacheLock {
public:
    CacheLock()
        : CacheLock(g_callTimeoutMs)
    {
    }
    explicit CacheLock(int ms)
        : m_result(cacheMutex().lock(ms))
    {
    }
    ~CacheLock()
    {
        if (owned())
            cacheMutex().unlock();
    }
    CacheLock(const CacheLock&) = delete;
    CacheLock& operator=(const CacheLock&) = delete;
    bool owned() const { return m_result == 0; }
    // kCacheOk when owned, else why not.
    int error() const { return owned() ? kCacheOk : kCacheLockTimedOut; }

private:
    int m_result; // of CacheMutex::lock: 0 owned, 1 timed out
};

long long steadyClockMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

std::atomic<long long (*)()> g_idleClock { steadyClockMs };

long long nowMs()
{
    return g_idleClock.load()();
}

// Records why a call failed (or kCacheOk) and returns its result: 0 for
// kCacheOk, else 1.
int report(int error)
{
    t_lastError = error;
    return error == kCacheOk ? 0 : 1;
}

// The cache key of an address: printed without fragment. 1 when it prints
// to nothing.
int cacheKey(const URL& url, Str& key)
{
    key.clear();
    if (url.getURLString(key, 0) != 0)
        return 1;
    return key.len() > 0 ? 0 : 1;
}

// Runs a page operation under the mutex; 1 without object, mutex or key.
template <class Op> int withPage(const URL& url, Op op)
{
    CacheLock lock;
    if (!lock.owned() || !g_cache)
        return 1;
    Str key;
    if (cacheKey(url, key) != 0)
        return 1;
    return op(*g_cache, key);
}

// A call that changed nothing, and found nothing wrong.
int noEffect()
{
    t_lastError = kCacheOk;
    return 1;
}

// Makes the held mutex take the lock of `folder` from now on, when the folder
// can hold the cache (the folder is made when missing). kCacheOk when it is
// held or there is nothing to lock, else why not.
int lockFolder(const Str& folder)
{
    Str path(folder);
    if (path.len() > 0 && path[path.len() - 1] != '/')
        path.cat("/");
    if (CacheFolder::prepare(path) != kCacheOk)
        return kCacheOk;
    switch (cacheMutex().useFolder(path, g_callTimeoutMs)) {
    case 0:
        return kCacheOk;
    case 1:
        return kCacheLockTimedOut;
    default:
        return kCacheLockUnavailable;
    }
}

// Runs a configuration change under the mutex; 1 without object or mutex.
template <class Op> int withCache(Op op)
{
    CacheLock lock;
    if (!lock.owned() || !g_cache)
        return 1;
    return op(*g_cache);
}

} // namespace

int CacheBegin()
{
    CacheLock lock;
    if (!lock.owned())
        return report(lock.error());
    if (!g_cache) {
        g_cache = std::make_unique<PageCache>();
        g_cacheExists = true;
    }
    return report(kCacheOk);
}

int CacheEnd()
{
    if (!g_cacheExists)
        return report(kCacheNoObject);
    CacheLock lock(g_endTimeoutMs);
    if (!lock.owned())
        return report(lock.error());
    if (!g_cache)
        return report(kCacheNoObject);
    g_cache->shutdown();
    g_cache.reset();
    g_cacheExists = false;
    cacheMutex().useFolder("", 0);
    return report(kCacheOk);
}

int CacheConfigure(int enable, const Str& folder, int maxBytes, int persistent)
{
    CacheLock lock;
    if (!lock.owned())
        return report(lock.error());
    if (!g_cache)
        return report(kCacheNoObject);
    if (g_cache->isConfigured())
        return noEffect();
    const int folderLock = lockFolder(folder);
    if (folderLock == kCacheLockTimedOut)
        return report(folderLock);
    const int result = g_cache->configure(enable, folder, maxBytes, persistent);
    t_lastError = g_cache->folderError() != kCacheOk ? g_cache->folderError() : folderLock;
    return result;
}

int CacheConfigEnable(int on)
{
    return withCache([&](PageCache& c) { return c.setEnabled(on); });
}

int CacheConfigPersist(int on)
{
    return withCache([&](PageCache& c) { return c.setPersistent(on); });
}

int CacheConfigMaxSize(int maxBytes)
{
    return withCache([&](PageCache& c) { return c.setMaxSize(maxBytes); });
}

int CacheConfigSetPath(const Str& folder)
{
    CacheLock lock;
    if (!lock.owned())
        return report(lock.error());
    if (!g_cache)
        return report(kCacheNoObject);
    if (!g_cache->isConfigured() || !g_cache->isOtherFolder(folder))
        return noEffect();
    const int folderLock = lockFolder(folder);
    if (folderLock == kCacheLockTimedOut)
        return report(folderLock);
    const int result = g_cache->setFolder(folder);
    t_lastError = g_cache->folderError() != kCacheOk ? g_cache->folderError() : folderLock;
    return result;
}

int CacheLoadPage(const URL& url, Str& out)
{
    out.clear();
    return withPage(url, [&](PageCache& c, const Str& key) { return c.loadPage(key, out); });
}

int CacheGetPageDate(const URL& url, Str& out)
{
    out.clear();
    return withPage(url, [&](PageCache& c, const Str& key) { return c.getPageDate(key, out); });
}

int CacheSavePage(const URL& url, const Str& date, const Str& content)
{
    return withPage(url, [&](PageCache& c, const Str& key) { return c.savePage(key, date, content); });
}

int CacheFreePage(const URL& url)
{
    return withPage(url, [&](PageCache& c, const Str& key) { return c.freePage(key); });
}

int CacheClear()
{
    return withCache([](PageCache& c) { return c.clear(); });
}

int CacheIdle()
{
    const long long last = g_lastIdleMs;
    if (last >= 0 && nowMs() - last < kIdleIntervalMs)
        return 0;
    if (!g_cacheExists)
        return 1;
    CacheLock lock;
    if (!lock.owned() || !g_cache)
        return 1;
    int saved = 0;
    if (g_cache->isConfigured() && g_cache->isDirty()) {
        g_cache->autosave();
        saved = 1;
    }
    g_lastIdleMs = nowMs();
    return saved;
}

int CacheAutosave()
{
    return withCache([](PageCache& c) {
        c.autosave();
        return 0;
    });
}

int CacheBlock()
{
    if (cacheMutex().lock(-1) != 0)
        return 1;
    ++t_blockDepth;
    return 0;
}

int CacheUnblock()
{
    CacheAutosave();
    if (t_blockDepth > 0) {
        --t_blockDepth;
        cacheMutex().unlock();
    }
    return 0;
}

int CacheGetState(CacheState& out, int withEntries)
{
    return withCache([&](PageCache& c) {
        c.getState(out, withEntries);
        return 0;
    });
}

int CacheLastError()
{
    return t_lastError;
}

const char* CacheErrorText(int error)
{
    switch (error) {
    case kCacheOk:
        return "no error";
    case kCacheNoObject:
        return "the page cache has not been started";
    case kCacheLockTimedOut:
        return "the page cache is kept busy by another thread or running program";
    case kCacheLockUnavailable:
        return "the lock file shared by running programs cannot be opened in the cache folder";
    case kCacheFolderRelative:
        return "the cache folder must be given as an absolute path";
    case kCacheFolderNotCreatable:
        return "the cache folder does not exist and cannot be created";
    case kCacheFolderNotAFolder:
        return "the cache folder path names a file, not a folder";
    case kCacheFolderReadOnly:
        return "the cache folder is read-only";
    default:
        return "unknown page cache error";
    }
}

void CacheSetIdleClock(long long (*nowMs)())
{
    g_idleClock = nowMs ? nowMs : steadyClockMs;
    g_lastIdleMs = -1;
}

void CacheSetLockTimeouts(int callMs, int endMs)
{
    g_callTimeoutMs = callMs >= 0 ? callMs : static_cast<int>(kDefaultTimeoutMs);
    g_endTimeoutMs = endMs >= 0 ? endMs : kEndTimeoutMs;
}
