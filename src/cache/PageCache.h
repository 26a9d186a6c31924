#pragma once

#include "foundation/PtrList.h"
#include "foundation/Str.h"

struct CacheEntry;
struct CacheState;

// The cache object behind the Cache... functions: the sorted index of
// entries, the page files in the folder and the index file. It does no
// locking; the callers hold the cache mutex. Keys are printed addresses.
class PageCache {
public:
    PageCache();
    ~PageCache(); // forgets the entries; page files stay on disk
    PageCache(const PageCache&) = delete;
    PageCache& operator=(const PageCache&) = delete;

    // Configuration; each returns 0 when it took effect, else 1.
    int configure(int enable, const Str& folder, int maxBytes, int persistent);
    int setEnabled(int on);
    int setPersistent(int on);
    int setMaxSize(int maxBytes);
    int setFolder(const Str& folder);

    int loadPage(const Str& key, Str& out);
    int getPageDate(const Str& key, Str& out) const;
    int savePage(const Str& key, const Str& date, const Str& content);
    int freePage(const Str& key);
    int clear();

    // Writes the index when configured, persistent and dirty; the index is
    // clean afterwards in any case.
    void autosave();
    // At the end of the run: saves a persistent index, empties a
    // non-persistent cache.
    void shutdown();

    int isConfigured() const { return m_configured; }
    int isDirty() const { return m_dirty; }
    void getState(CacheState& out, int withEntries) const;

    // Replaces the clock giving "now" in seconds since 1970 (for tests);
    // null restores the system clock.
    static void setClock(int (*now)());

private:
    CacheEntry* entry(int i) const;
    // Index of `key`, or -1; `insertAt` receives where a new entry would go.
    int find(const Str& key, int* insertAt) const;
    void removeAt(int i, int deleteFile);
    void evict(const CacheEntry* keep);
    void clearAll();
    void dropEntries();
    void readIndex();
    void writeIndex();
    void sweepTmpFiles() const;
    int createPageFile(Str& name) const;
    Str pathOf(const Str& name) const;
    int pageOpsAllowed() const { return m_configured && m_enabled; }

    int m_configured = 0;
    int m_enabled = 0;
    int m_persistent = 0;
    int m_dirty = 0;
    int m_maxSize = 0;
    long long m_total = 0; // sum of the entries' sizes rounded up to 1024
    Str m_folder;          // ends with '/'
    PtrList m_entries;     // CacheEntry*, owned, sorted by key (byte order)
};
