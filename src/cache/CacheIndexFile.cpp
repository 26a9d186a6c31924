#include "cache/CacheIndexFile.h"

#include <climits>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <string>
#include <strings.h>
#include <unistd.h>
#include <unordered_set>
#include <vector>

#include "cache/CacheEntry.h"
#include "foundation/BoskFile.h"
#include "foundation/MemBlock.h"
#include "foundation/PtrList.h"

namespace {

constexpr char kMagic[] = "VARNOCACHE1.0";
constexpr int kHeaderSize = 28;
constexpr int kMagicSize = 16;

int readLe32(const unsigned char* p)
{
    unsigned v = unsigned(p[0]) | unsigned(p[1]) << 8 | unsigned(p[2]) << 16 | unsigned(p[3]) << 24;
    return static_cast<int>(v);
}

bool endsWithTmp(const char* s, int n)
{
    return n >= 4 && strncasecmp(s + n - 4, ".tmp", 4) == 0;
}

CacheEntry* entryAt(const PtrList& list, int i)
{
    return static_cast<CacheEntry*>(list.get(i));
}

// Splits one record's text into key, file name and date. 0 when it has the
// required first tab.
int splitRecordText(const char* text, CacheEntry& e)
{
    const char* tab = std::strchr(text, '\t');
    if (!tab)
        return 1;
    std::string key(text, tab - text);
    e.key = key.c_str();
    const char* rest = tab + 1;
    const char* tab2 = std::strchr(rest, '\t');
    if (!tab2) {
        e.fileName = rest;
        return 0;
    }
    std::string name(rest, tab2 - rest);
    e.fileName = name.c_str();
    e.date = tab2 + 1;
    return 0;
}

} // namespace

int CacheIndexFile::fits(const Str& key, const Str& fileName, const Str& date)
{
    return key.len() + 1 + fileName.len() + 1 + date.len() <= kMaxText ? 1 : 0;
}

int CacheIndexFile::isPageFileName(const Str& name)
{
    const char* s = name;
    int n = name.len();
    if (n < 6 || strncasecmp(s, "VN", 2) != 0 || !endsWithTmp(s, n))
        return 0;
    return std::strchr(s, '/') ? 0 : 1;
}

int CacheIndexFile::read(const Str& folder, PtrList& entries, long long& total)
{
    total = 0;
    if (folder.len() == 0)
        return 1;
    Str path(folder);
    path.cat(kName);
    InputBoskFile file;
    if (file.open(path) != 0)
        return 1;

    unsigned char header[kHeaderSize];
    if (file.readExact(header, kHeaderSize) != 0)
        return 1;
    if (strncmp(reinterpret_cast<const char*>(header), kMagic, kMagicSize) != 0)
        return 1;
    const int count = readLe32(header + 16);
    const int headerTotal = readLe32(header + 20);
    if (count < 0)
        return 1;

    // Entries are collected apart and handed over only when the whole index
    // is valid, so a bad file never yields a partial cache.
    std::vector<std::unique_ptr<CacheEntry>> loaded;
    std::unordered_set<std::string> names;
    long long sum = 0;
    for (int n = 0; n < count; ++n) {
        unsigned char lengthBytes[4];
        if (file.readExact(lengthBytes, 4) != 0)
            break;
        const int length = readLe32(lengthBytes);
        if (length < 1 || length > kMaxRecord)
            break;
        // One byte more than the largest record keeps the text terminated
        // even when a record lacks its zero bytes.
        unsigned char area[kMaxRecord + 1] = {};
        int got = 0;
        if (file.read(area, length, &got) != 0)
            break;
        auto e = std::make_unique<CacheEntry>();
        e->size = readLe32(area);
        e->lastUsed = readLe32(area + 4);
        if (splitRecordText(reinterpret_cast<const char*>(area + 8), *e) != 0)
            break;
        // Beyond the record layout, an index is only usable when it is what
        // this cache writes: keys strictly ascending (lookups are binary
        // searches), sizes that are not negative, and file names that stay
        // inside the folder and belong to one entry each (entries' files get
        // deleted on eviction).
        if (e->key.len() == 0 || e->size < 0 || !isPageFileName(e->fileName))
            return 1;
        if (!loaded.empty() && loaded.back()->key.cmp(e->key) >= 0)
            return 1;
        if (!names.insert(std::string(static_cast<const char*>(e->fileName))).second)
            return 1;
        sum += cacheRoundedSize(e->size);
        loaded.push_back(std::move(e));
    }
    if (static_cast<long long>(loaded.size()) != count || sum != headerTotal)
        return 1;

    for (auto& e : loaded)
        entries.add(e.release());
    total = sum;
    return 0;
}

int CacheIndexFile::write(const Str& folder, const PtrList& entries, long long total)
{
    if (folder.len() == 0)
        return 1;
    MemBlock block;
    char magic[kMagicSize] = {};
    std::memcpy(magic, kMagic, sizeof kMagic);
    block.cat(magic, kMagicSize);
    block.cat(entries.len(), 4);
    block.cat(static_cast<int>(total > INT_MAX ? INT_MAX : total), 4);
    block.cat(0, 4);
    for (int i = 0; i < entries.len(); ++i) {
        const CacheEntry* e = entryAt(entries, i);
        Str text(e->key);
        text.cat("\t");
        text.cat(e->fileName);
        text.cat("\t");
        text.cat(e->date);
        const int length = 12 + text.len();
        if (length > kMaxRecord)
            return 1;
        block.cat(length, 4);
        block.cat(e->size, 4);
        block.cat(e->lastUsed, 4);
        block.cat(static_cast<const char*>(text), text.len());
        block.cat(0, 4);
    }

    // Write a fresh file next to the index, flush it to the disk, then rename
    // it into place: the old index survives a full disk or a crash.
    Str tmpl(folder);
    tmpl.cat("FATXXXXXX.tmp");
    std::string tmpPath(static_cast<const char*>(tmpl));
    int fd = mkostemps(tmpPath.data(), 4, O_CLOEXEC);
    if (fd < 0)
        return 1;
    ::close(fd);
    const Str tmpName(tmpPath.c_str());
    OutputBoskFile out;
    int failed = out.open(tmpName) != 0 || out.write(block.getAddr(), block.len()) != 0;
    out.close();
    if (!failed) {
        fd = ::open(tmpPath.c_str(), O_RDONLY | O_CLOEXEC);
        failed = fd < 0 || ::fsync(fd) != 0;
        if (fd >= 0)
            ::close(fd);
    }
    Str path(folder);
    path.cat(kName);
    if (!failed)
        failed = ::rename(tmpPath.c_str(), path) != 0;
    if (failed)
        ::unlink(tmpPath.c_str());
    return failed ? 1 : 0;
}
