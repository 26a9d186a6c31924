#pragma once

#include <string>
#include <unordered_set>

#include "foundation/Str.h"

// The cache folder on disk: whether it can be used, and its page files.
// Folder paths end with '/'.
class CacheFolder {
public:
    // Makes the folder when it is missing. Returns kCacheOk or the CacheError
    // saying why the cache cannot keep its files there.
    static int prepare(const Str& folder);

    // True when `name` is a regular file in the folder (symbolic links are
    // not followed and do not count).
    static bool hasPageFile(const Str& folder, const Str& name);

    // Deletes the regular files named like page files ("VN*.tmp", any case)
    // that `keep` does not name. Links, folders and other files stay.
    static void sweepPageFiles(const Str& folder, const std::unordered_set<std::string>& keep);
};
