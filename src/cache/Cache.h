#pragma once

// The page cache: a process-wide store of retrieved page texts on disk, keyed
// by address, behind free functions. One cache object holds a sorted index of
// entries; the cache folder holds one file per page ("VN....tmp") and, for a
// persistent cache, the index file "CACHE.FAT". The total size is bounded and
// the least recently used pages are evicted first.
//
// Every call is serialised by the cache mutex (3000 ms time-out, 9000 ms in
// CacheEnd): within the program, and with every other running program that
// uses the same cache folder, through the lock file "VNCACHE.lock" in that
// folder. Programs with different cache folders do not wait for each other.
// Results are 0 for success and 1 for failure unless stated; a call that
// cannot obtain the mutex in time does nothing and reports 1.

#include <vector>

#include "foundation/Str.h"

class URL;

// Why a call failed, as told by CacheLastError.
enum CacheError {
    kCacheOk = 0,
    kCacheNoObject, // CacheBegin has not run, or CacheEnd has
    kCacheLockTimedOut, // another thread or program kept the mutex past the time-out
    kCacheLockUnavailable, // the lock file in the cache folder cannot be opened
    kCacheFolderRelative, // the folder is not an absolute path
    kCacheFolderNotCreatable, // the folder is missing and cannot be made
    kCacheFolderNotAFolder, // the path names something other than a folder
    kCacheFolderReadOnly, // no files can be made in the folder
};

// Creates the cache object, unconfigured, when there is none. 0 when there is
// one now; 1 when the mutex could not be obtained (no object is made).
int CacheBegin();

// Saves a dirty index (persistent cache) or deletes every page (non-persistent
// cache), then destroys the cache object. 1 without a cache object, and when
// the mutex could not be obtained (then nothing is done).
int CacheEnd();

// Only the first call after CacheBegin has an effect: takes the settings,
// makes the folder when it is missing and, when enabled and persistent, loads
// the folder's index file, dropping entries whose page file is gone; when no
// other running program uses the folder, page files that the index does not
// name are deleted. A folder path ends with '/' (one is added when missing).
// 0 when this call configured the cache, 1 when it had no effect (also when
// another program kept the folder's lock past the time-out). A folder that
// cannot hold the cache still configures it (its page operations fail), and
// so does one whose lock file cannot be opened (no other program is then
// kept out); CacheLastError then tells why.
int CacheConfigure(int enable, const Str& folder, int maxBytes, int persistent);

// Why the last CacheBegin, CacheEnd, CacheConfigure or CacheConfigSetPath of
// the calling thread failed, or why its folder cannot be used; kCacheOk when
// it went well.
int CacheLastError();
// A short text for a CacheError, for messages to the user.
const char* CacheErrorText(int error);

// The configuration changes below have no effect before CacheConfigure or
// when the value does not change; they return 0 when they took effect and
// 1 otherwise.

// Switching on reloads the index of a persistent cache; switching off saves
// it first.
int CacheConfigEnable(int on);
// On: the index is written at once. Off: "CACHE.FAT" is deleted; the pages
// are then deleted when the cache ends.
int CacheConfigPersist(int on);
// Sets the size bound; an enabled cache evicts at once until it holds.
int CacheConfigMaxSize(int maxBytes);
// Clears the cache in the old folder and uses the new one (whose index file
// is not read, but is merged with this cache's at its next write, as any index
// another program wrote). Folders compare with exact case. CacheLastError
// tells when the new folder cannot be used.
int CacheConfigSetPath(const Str& folder);

// Page operations; all fail with 1 when the cache is not configured or not
// enabled, or when the address prints to an empty text.

// `out` receives the cached text of `url`; 1 when it is not cached, its file
// cannot be read, or the text is empty.
int CacheLoadPage(const URL& url, Str& out);
// `out` receives the date text stored with `url`; 1 when it is not cached.
int CacheGetPageDate(const URL& url, Str& out);
// Stores or replaces the text of `url` with its date and then evicts the least
// recently used pages while the bound is exceeded. 1 when the page file cannot
// be written or the entry would not fit an index record; the page is then not
// cached at all.
int CacheSavePage(const URL& url, const Str& date, const Str& content);
// Removes `url` and its page file. 1 when it was not cached.
int CacheFreePage(const URL& url);

// Deletes every page, the index file and any other "*.tmp" file in the
// folder; a persistent cache then writes an empty index. 1 when not configured.
int CacheClear();

// The index on disk is shared with other running programs using the folder:
// writing it first merges in the entries another program wrote since this one
// last read or wrote it (for a key in both the more recently used entry wins),
// and the files of removed pages are deleted only once the index on disk no
// longer names them.

// Idle-time maintenance, at most once per second: saves a dirty index and
// returns 1 when it did; 0 when there was nothing to do or the call came too
// soon after the last one; 1 without a cache object or mutex.
int CacheIdle();
// Saves the index when it is dirty. 1 without a cache object or mutex.
int CacheAutosave();

// CacheBlock takes the mutex and keeps it (waiting for ever) so that a series
// of calls on this thread is atomic; they nest inside the hold. 1 when the
// wait fails. CacheUnblock saves a dirty index and releases one hold taken by
// CacheBlock on this thread. Always 0.
int CacheBlock();
int CacheUnblock();

// A copy of the cache's state, for diagnostics and tests.
struct CacheEntryInfo {
    Str key;
    Str fileName;
    Str date;
    int size = 0;
    int lastUsed = 0;
};

struct CacheState {
    int configured = 0;
    int enabled = 0;
    int persistent = 0;
    int dirty = 0;
    int maxSize = 0;
    long long totalSize = 0;
    Str folder;
    std::vector<CacheEntryInfo> entries; // in index order
};

// Fills `out` with the current state, the entries only when `withEntries`.
// 1 without a cache object or mutex.
int CacheGetState(CacheState& out, int withEntries = 1);
