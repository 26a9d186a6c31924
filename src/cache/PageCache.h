#pragma once

#include <string>
#include <unordered_set>
#include <vector>

#include "cache/CacheFolderLease.h"
#include "cache/CacheIndexStamp.h"
#include "foundation/PtrList.h"
#include "foundation/Str.h"

struct CacheEntry;
struct CacheState;

// The cache object behind the Cache... functions: the sorted index of
// entries, the page files in the folder and the index file. It does no
// locking; the callers hold the cache mutex. Keys are printed addresses.
//
// Other processes may use the same folder. The index file on disk only ever
// names page files that exist: a removed page whose file that index names
// keeps its file until an index without it has been written. Before writing,
// an index that another process wrote meanwhile is merged in (see
// CacheIndexMerge). When the first configuration finds the folder used by no
// other process, page files that no index entry names are deleted.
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
    // True when `folder` is not the folder in use (setFolder would change it).
    bool isOtherFolder(const Str& folder) const;
    // kCacheOk, or the CacheError why the folder cannot hold the cache.
    int folderError() const { return m_folderError; }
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
    // Deletes a removed page's file, or keeps it until the next index write
    // when the index on disk still names it.
    void discardFile(const Str& name);
    void deleteDiscardedFiles();
    void useFolder(const Str& folder);
    void repairFolder(bool aloneInFolder, bool indexUsable);
    int dropEntriesWithoutFiles();
    void mergeWithDiskIndex();
    void rememberIndexOnDisk();
    std::unordered_set<std::string> fileNames() const;
    void recountTotal();
    void evict(const CacheEntry* keep);
    void clearAll();
    void dropEntries();
    // Loads the index file; false when one exists but cannot be read.
    bool readIndex();
    void writeIndex();
    void sweepTmpFiles() const;
    // A new, empty page file of a name no other file has, open for writing
    // (its descriptor in fd, for the caller to close).
    int createPageFile(Str& name, int& fd) const;
    Str pathOf(const Str& name) const;
    int pageOpsAllowed() const { return m_configured && m_enabled; }

    int m_configured = 0;
    int m_enabled = 0;
    int m_persistent = 0;
    int m_dirty = 0;
    int m_maxSize = 0;
    long long m_total = 0; // sum of the entries' sizes rounded up to 1024
    Str m_folder; // ends with '/'
    PtrList m_entries; // CacheEntry*, owned, sorted by key (byte order)
    int m_folderError = 0;

    CacheIndexStamp m_indexStamp; // of the index file as last read or written here
    std::unordered_set<std::string> m_indexedFiles; // page files named by that index
    std::vector<std::string> m_discarded; // files of removed pages, deleted after the next index write
    CacheFolderLease m_lease;
};
