#pragma once

#include "foundation/Str.h"

// One cached page: where its text lives and how it counts against the bound.
struct CacheEntry {
    int size = 0; // bytes of page text in the page file
    int lastUsed = 0; // seconds since 1970 of the last save or load; 0 when never used
    Str date; // the page's "Last-Modified" text as given when saved; may be empty
    Str key; // the address printed without fragment
    Str fileName; // name of the page file inside the cache folder
};

// The space an entry takes from the bound: its size rounded up to whole KB.
inline long long cacheRoundedSize(int size)
{
    return (static_cast<long long>(size) + 1023) / 1024 * 1024;
}
