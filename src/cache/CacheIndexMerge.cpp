/*
 * Merges two key-sorted entry lists the way a merge-sort step does, after dropping entries without
 * a page file and disk entries this process removed. Entries leave their PtrLists as unique_ptrs,
 * so any entry not moved into the result is deleted when its vector goes out of scope. The
 * survivors go back to mine as raw owned pointers.
 */
#include "cache/CacheIndexMerge.h"

#include <memory>

#include "cache/CacheEntry.h"
#include "foundation/PtrList.h"

namespace {

using EntryPtr = std::unique_ptr<CacheEntry>;

// Takes every entry out of `list`, in order, as owned pointers.
std::vector<EntryPtr> takeAll(PtrList& list)
{
    std::vector<EntryPtr> out;
    out.reserve(static_cast<size_t>(list.len()));
    for (int i = 0; i < list.len(); ++i)
        out.emplace_back(static_cast<CacheEntry*>(list.get(i)));
    // Emptied so that the list and the vector never both hold the same pointer.
    list.clear();
    return out;
}

std::string nameOf(const CacheEntry& e)
{
    return std::string(static_cast<const char*>(e.fileName));
}

// The entries of `list` still worth keeping: their page file is there and
// they are not named in `removed`.
std::vector<EntryPtr> usable(std::vector<EntryPtr> list, const std::unordered_set<std::string>& removed,
    const CacheIndexMerge::FileCheck& fileExists)
{
    std::vector<EntryPtr> kept;
    for (EntryPtr& e : list) {
        if (!removed.count(nameOf(*e)) && fileExists(e->fileName))
            kept.push_back(std::move(e));
    }
    return kept;
}

} // namespace

void CacheIndexMerge::merge(PtrList& mine, PtrList& theirs,
    const std::unordered_set<std::string>& removedHere, const FileCheck& fileExists,
    std::vector<std::string>& orphans)
{
    // Only the disk side is filtered by removedHere, since an entry this process removed is no
    // longer in mine.
    std::vector<EntryPtr> ours = usable(takeAll(mine), {}, fileExists);
    std::vector<EntryPtr> other = usable(takeAll(theirs), removedHere, fileExists);

    std::vector<EntryPtr> merged;
    std::vector<std::string> losers;
    size_t a = 0;
    size_t b = 0;
    while (a < ours.size() || b < other.size()) {
        // An exhausted side points order at the other one; with ours empty and two entries in
        // other, order is 1 twice and both come from other.
        const int order = a == ours.size() ? 1 : b == other.size() ? -1 : ours[a]->key.cmp(other[b]->key);
        if (order < 0) {
            merged.push_back(std::move(ours[a++]));
        } else if (order > 0) {
            merged.push_back(std::move(other[b++]));
        } else {
            EntryPtr& mineNow = ours[a++];
            EntryPtr& theirsNow = other[b++];
            // Strictly greater, so on equal times this process's entry wins.
            const bool theirsNewer = theirsNow->lastUsed > mineNow->lastUsed;
            EntryPtr& winner = theirsNewer ? theirsNow : mineNow;
            const EntryPtr& loser = theirsNewer ? mineNow : theirsNow;
            // When both entries use one file, that file stays in use and is not reported.
            if (loser->fileName.cmp(winner->fileName) != 0)
                losers.push_back(nameOf(*loser));
            merged.push_back(std::move(winner));
        }
    }

    std::unordered_set<std::string> used;
    for (EntryPtr& e : merged) {
        used.insert(nameOf(*e));
        mine.add(e.release());
    }
    // A loser's file that any merged entry still uses is not an orphan.
    for (const std::string& name : losers)
        if (!used.count(name))
            orphans.push_back(name);
}
