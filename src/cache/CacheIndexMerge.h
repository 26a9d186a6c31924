#pragma once

#include <functional>
#include <string>
#include <unordered_set>
#include <vector>

#include "foundation/Str.h"

class PtrList;

// Brings together this process's index and the one another process wrote to
// disk since, so that the index written next loses neither's pages.
//
// The result is the union of both by key. An entry whose page file is gone
// is left out, and so is a disk entry whose file this process has removed on
// purpose (its file only waits for the new index before it is deleted). For
// a key in both, the entry used more recently (larger last-used time) wins;
// on equal times this process's entry wins. The losing entry's page file is
// reported as an orphan unless the winner uses the same file.
class CacheIndexMerge {
public:
    using FileCheck = std::function<bool(const Str& fileName)>;

    // `mine` and `theirs` hold owned CacheEntry pointers sorted by key.
    // Afterwards `mine` holds the merged entries, sorted, and `theirs` is
    // empty; entries left out are deleted. `orphans` receives the file names
    // that no merged entry uses any more and that should be deleted once the
    // merged index is on disk.
    static void merge(PtrList& mine, PtrList& theirs, const std::unordered_set<std::string>& removedHere,
        const FileCheck& fileExists, std::vector<std::string>& orphans);
};
