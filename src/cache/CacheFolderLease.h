#pragma once

#include "foundation/Str.h"

// A process's hold on the cache folder it uses: a shared flock() on the
// folder itself, kept while the cache works in that folder. Taking the hold
// tells whether any other process holds one, that is, whether page files of
// another running cache may sit in the folder not yet named by its index.
// The kernel drops the hold when the process ends, also by a crash.
class CacheFolderLease {
public:
    CacheFolderLease() = default;
    ~CacheFolderLease();
    CacheFolderLease(const CacheFolderLease&) = delete;
    CacheFolderLease& operator=(const CacheFolderLease&) = delete;

    // Gives up any hold, then takes one on `folder`. Returns true when no
    // other process held the folder, false when one did or the folder could
    // not be opened. The caller holds the cache mutex, so two processes never
    // take their hold at the same time.
    bool take(const Str& folder);
    void release();

private:
    int m_fd = -1;
};
