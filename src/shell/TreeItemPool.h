#pragma once

#include <cstddef>
#include <vector>

// Storage for the site tree's items. A large crawl has an item for every
// link (over a million), so items are cut from blocks of thousands instead
// of being allocated one by one, which saves the allocator's bookkeeping
// and rounding per item. Freed items are reused; the blocks stay until the
// program ends. Used on the user-interface thread only. Builds with
// AddressSanitizer allocate each item on its own so the sanitizer still
// sees every item's lifetime.
class TreeItemPool {
public:
    static void* allocate(size_t size);
    static void release(void* item);

private:
    struct FreeItem {
        FreeItem* next;
    };
    static constexpr size_t kItemsPerBlock = 4096;

    static FreeItem* s_free;
    static std::vector<void*>* s_blocks;
    static size_t s_itemSize;
};
