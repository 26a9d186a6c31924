#include "cache/Cache.h"

#include <atomic>
#include <chrono>
#include <memory>

#include "cache/PageCache.h"
#include "foundation/Sync.h"
#include "url/URL.h"

namespace {

constexpr unsigned kDefaultTimeoutMs = 3000;
constexpr int kEndTimeoutMs = 9000;
constexpr long long kIdleIntervalMs = 1000;

// The system-wide mutex, shared with every running instance of the program.
Sync& cacheMutex()
{
    static Sync mutex("VNCACHE", kDefaultTimeoutMs);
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

// Holds the cache mutex for one call.
class CacheLock {
public:
    CacheLock() : m_owned(cacheMutex().block() == 0) { }
    explicit CacheLock(int ms) : m_owned(cacheMutex().block(ms) == 0) { }
    ~CacheLock()
    {
        if (m_owned)
            cacheMutex().unblock();
    }
    CacheLock(const CacheLock&) = delete;
    CacheLock& operator=(const CacheLock&) = delete;
    bool owned() const { return m_owned; }

private:
    bool m_owned;
};

long long nowMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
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
template <class Op>
int withPage(const URL& url, Op op)
{
    CacheLock lock;
    if (!lock.owned() || !g_cache)
        return 1;
    Str key;
    if (cacheKey(url, key) != 0)
        return 1;
    return op(*g_cache, key);
}

// Runs a configuration change under the mutex; 1 without object or mutex.
template <class Op>
int withCache(Op op)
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
    if (lock.owned() && !g_cache) {
        g_cache = std::make_unique<PageCache>();
        g_cacheExists = true;
    }
    return 0;
}

int CacheEnd()
{
    if (!g_cacheExists)
        return 1;
    CacheLock lock(kEndTimeoutMs);
    if (!lock.owned())
        return 0;
    if (!g_cache)
        return 1;
    g_cache->shutdown();
    g_cache.reset();
    g_cacheExists = false;
    return 0;
}

int CacheConfigure(int enable, const Str& folder, int maxBytes, int persistent)
{
    return withCache([&](PageCache& c) { return c.configure(enable, folder, maxBytes, persistent); });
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
    return withCache([&](PageCache& c) { return c.setFolder(folder); });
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
    if (cacheMutex().block(-1) != 0)
        return 1;
    ++t_blockDepth;
    return 0;
}

int CacheUnblock()
{
    CacheAutosave();
    if (t_blockDepth > 0) {
        --t_blockDepth;
        cacheMutex().unblock();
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
