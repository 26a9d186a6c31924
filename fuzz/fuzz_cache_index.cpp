// Loads arbitrary bytes as a cache folder's index file "CACHE.FAT". Whatever
// the bytes, the cache must come up either empty or with a whole, consistent
// index, and an index that loaded must write back and load again unchanged.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <string>
#include <strings.h>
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

// Creates a file for every name in the bytes that could be a page file (the
// text after a tab, up to the next tab or zero byte), since the cache drops
// entries whose page file is missing.
void createNamedPageFiles(const uint8_t* data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    for (size_t tab = bytes.find('\t'); tab != std::string::npos; tab = bytes.find('\t', tab + 1)) {
        const size_t end = bytes.find_first_of(std::string("\t\0", 2), tab + 1);
        const std::string name = bytes.substr(tab + 1, end == std::string::npos ? end : end - tab - 1);
        if (name.size() < 6 || name.size() > 64 || strncasecmp(name.c_str(), "VN", 2) != 0
            || strcasecmp(name.c_str() + name.size() - 4, ".tmp") != 0 || name.find('/') != std::string::npos)
            continue;
        if (FILE* f = fopen((folder() + name).c_str(), "wb"))
            fclose(f);
    }
}

void writeIndex(const uint8_t* data, size_t size)
{
    createNamedPageFiles(data, size);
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
