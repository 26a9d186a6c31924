#pragma once

#include "support/ScopedEnv.h"
#include "support/TempDir.h"

#include "cache/Cache.h"
#include "foundation/Str.h"

#include <string>

// The page cache begun on a temporary folder of its own, not persistent,
// and ended with the object. The cache's lock file lives in that folder
// too (the runtime folder is pointed there until the end), so other
// programs using a cache at the same time are not waited for.
class ScratchCache {
public:
    explicit ScratchCache(const char* prefix = "tw-cache", int maxBytes = 1 << 24)
        : m_dir(prefix)
        , m_runtime("XDG_RUNTIME_DIR", m_dir.path().c_str())
    {
        CacheBegin();
        CacheConfigure(1, Str(folder().c_str()), maxBytes, 0);
    }
    ~ScratchCache() { CacheEnd(); }
    ScratchCache(const ScratchCache&) = delete;
    ScratchCache& operator=(const ScratchCache&) = delete;

    // Where the pages are kept; ends with '/'.
    std::string folder() const { return m_dir.path() + "/"; }

private:
    TempDir m_dir;
    ScopedEnv m_runtime;
};
