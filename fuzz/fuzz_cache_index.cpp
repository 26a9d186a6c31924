// Loads arbitrary bytes as a cache folder's index file "CACHE.FAT". Whatever
// the bytes, the cache must come up either empty or with a whole, consistent
// index, and an index that loaded must write back and load again unchanged.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <string>
#include <unistd.h>

#include "cache/Cache.h"

namespace {

// The cache folder, made once per run and removed with its files at exit.
struct FuzzFolder {
    std::string path;
    FuzzFolder()
    {
        const char* base = getenv("TMPDIR");
        std::string tmpl = std::string(base && *base ? base : "/tmp") + "/tw-fuzz-cache-XXXXXX";
        if (!mkdtemp(tmpl.data()))
            abort();
        path = tmpl + "/";
    }
    ~FuzzFolder()
    {
        if (DIR* d = opendir(path.c_str())) {
            while (const dirent* e = readdir(d))
                unlink((path + e->d_name).c_str());
            closedir(d);
        }
        rmdir(path.c_str());
    }
};

const std::string& folder()
{
    static const FuzzFolder f;
    return f.path;
}

void writeIndex(const uint8_t* data, size_t size)
{
    FILE* f = fopen((folder() + "CACHE.FAT").c_str(), "wb");
    if (!f)
        abort();
    if (size && fwrite(data, 1, size, f) != size)
        abort();
    fclose(f);
}

CacheState loadFolder()
{
    CacheBegin();
    if (CacheConfigure(1, Str(folder().c_str()), 1 << 30, 1) != 0)
        abort();
    CacheState s;
    if (CacheGetState(s) != 0)
        abort();
    return s;
}

void checkConsistent(const CacheState& s)
{
    long long total = 0;
    for (size_t i = 0; i < s.entries.size(); ++i) {
        const CacheEntryInfo& e = s.entries[i];
        if (i > 0 && s.entries[i - 1].key.cmp(e.key) >= 0)
            abort();
        if (e.size < 0 || e.key.len() == 0 || std::strchr(e.fileName, '/'))
            abort();
        total += (e.size + 1023LL) / 1024 * 1024;
    }
    if (total != s.totalSize || s.dirty)
        abort();
}

bool sameEntries(const CacheState& a, const CacheState& b)
{
    if (a.entries.size() != b.entries.size() || a.totalSize != b.totalSize)
        return false;
    for (size_t i = 0; i < a.entries.size(); ++i) {
        const CacheEntryInfo& x = a.entries[i];
        const CacheEntryInfo& y = b.entries[i];
        if (x.key.cmp(y.key) || x.fileName.cmp(y.fileName) || x.date.cmp(y.date) || x.size != y.size
            || x.lastUsed != y.lastUsed)
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    writeIndex(data, size);
    const CacheState loaded = loadFolder();
    checkConsistent(loaded);
    if (!loaded.entries.empty()) {
        // Rewrite the index from memory, then read it in a new run.
        CacheConfigPersist(0);
        CacheConfigPersist(1);
        CacheEnd();
        const CacheState again = loadFolder();
        if (!sameEntries(loaded, again))
            abort();
    }
    // A persistent cache that is not dirty leaves the folder alone at the end.
    CacheEnd();
    return 0;
}
