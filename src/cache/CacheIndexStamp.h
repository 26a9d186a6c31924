#pragma once

#include <sys/types.h>

#include "foundation/Str.h"

// What identifies one version of the index file on disk: which file it is and
// when and how it was last changed. Every write replaces the index by a new
// file, so a stamp that differs from the one a process saw when it last read
// or wrote the index means another process has written it since.
struct CacheIndexStamp {
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    long long modifiedSec = 0;
    long long modifiedNsec = 0;
    long long changedSec = 0;
    long long changedNsec = 0;

    // The stamp of the file at `path` now; a missing file has an empty stamp.
    static CacheIndexStamp of(const Str& path);

    bool operator==(const CacheIndexStamp&) const = default;
};
