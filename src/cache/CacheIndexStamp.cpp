/*
 * Captures the index file's identity, size and change times from lstat, for comparison against a
 * later capture.
 */
#include "cache/CacheIndexStamp.h"

#include <sys/stat.h>

CacheIndexStamp CacheIndexStamp::of(const Str& path)
{
    CacheIndexStamp stamp;
    struct stat st;
    // Any lstat failure yields the default stamp, with exists false.
    if (::lstat(path, &st) != 0)
        return stamp;
    stamp.exists = true;
    stamp.device = st.st_dev;
    stamp.inode = st.st_ino;
    stamp.size = st.st_size;
    stamp.modifiedSec = st.st_mtim.tv_sec;
    stamp.modifiedNsec = st.st_mtim.tv_nsec;
    stamp.changedSec = st.st_ctim.tv_sec;
    stamp.changedNsec = st.st_ctim.tv_nsec;
    return stamp;
}
