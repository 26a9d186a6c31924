/*
 * Hands out tree items of one size from blocks of 4096, keeping free items on a singly linked list
 * threaded through their own storage. release pushes an item back onto the list, and allocate pops
 * one, cutting a new block only when the list is empty.
 */
#include "shell/TreeItemPool.h"

#include <cassert>
#include <cstdlib>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
// AddressSanitizer, as GCC or Clang report it, turns the pool off.
#define TW_TREE_ITEM_POOL 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TW_TREE_ITEM_POOL 0
#endif
#endif
#ifndef TW_TREE_ITEM_POOL
#define TW_TREE_ITEM_POOL 1
#endif

TreeItemPool::FreeItem* TreeItemPool::s_free = nullptr;
std::vector<void*>* TreeItemPool::s_blocks = nullptr;
size_t TreeItemPool::s_itemSize = 0;

void* TreeItemPool::allocate(size_t size)
{
    if (!TW_TREE_ITEM_POOL)
        return ::operator new(size);
    if (!s_free) {
        // Items are all of one size; rounded so each can hold a free link.
        if (s_itemSize == 0)
            s_itemSize = (size + alignof(std::max_align_t) - 1) / alignof(std::max_align_t)
                * alignof(std::max_align_t);
        assert(size <= s_itemSize);
        auto* block = static_cast<char*>(::operator new(s_itemSize* kItemsPerBlock));
        if (!s_blocks)
            s_blocks = new std::vector<void*>; // kept until the program ends
        s_blocks->push_back(block);
        // Counting down leaves the block's first item at the head of the list.
        for (size_t i = kItemsPerBlock; i-- > 0;)
            s_free = new (block + i * s_itemSize) FreeItem { s_free };
    }
    FreeItem* item = s_free;
    s_free = item->next;
    return item;
}

void TreeItemPool::release(void* item)
{
    if (!item)
        return;
    if (!TW_TREE_ITEM_POOL) {
        ::operator delete(item);
        return;
    }
    s_free = new (item) FreeItem { s_free };
}
