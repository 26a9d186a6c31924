#pragma once

#include "foundation/Str.h"

class PtrList;

// The index file "CACHE.FAT" of a cache folder. Layout (integers 32-bit
// little-endian): 16 bytes of magic "VARNOCACHE1.0" zero-padded, entry count,
// total size, a zero word; then one record per entry in index order:
// L (bytes that follow, at most 512), size, last used, the text
// "key<TAB>file name<TAB>date", four zero bytes.
class CacheIndexFile {
public:
    static constexpr const char* kName = "CACHE.FAT";
    static constexpr int kMaxRecord = 512; // largest L
    static constexpr int kMaxText = kMaxRecord - 12;

    // 1 when an entry with these texts can be stored in one record.
    static int fits(const Str& key, const Str& fileName, const Str& date);

    // Appends the index of `folder` to `entries` (new CacheEntry objects the
    // caller owns) and sets `total`. Anything but a whole, consistent index
    // (records sorted by key, page file names of the cache's own form, sizes
    // adding up to the header's total) fails with 1 and adds nothing.
    static int read(const Str& folder, PtrList& entries, long long& total);

    // Writes the index of `entries` (CacheEntry pointers in key order) into a
    // new file in `folder` and renames it over "CACHE.FAT", so a failed write
    // leaves the previous index intact. 1 on failure.
    static int write(const Str& folder, const PtrList& entries, long long total);

    // 1 when `name` has the form of a page file: "VN...tmp", no folder part.
    static int isPageFileName(const Str& name);
};
