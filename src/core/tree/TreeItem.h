#pragma once

#include "foundation/BlockPool.h"

#include <cstddef>
#include <vector>

class WebPage;

// One place in the site tree: the root (no page) or one occurrence of a page.
// Items are owned by SiteTreeModel, which creates and deletes them; an item's
// address is its handle in WebPage::viewItems. `row` is the item's index in
// its parent's `children`, kept up to date so that an item finds its place
// without a search.
struct TreeItem {
    WebPage* page = nullptr;
    TreeItem* parent = nullptr;
    std::vector<TreeItem*> children;
    int row = 0;
    bool expanded = false;
    // Scratch mark of the removal that is in progress; false otherwise.
    bool doomed = false;

    bool hasChildren() const { return !children.empty(); }

    // A large crawl has an item for every link (over a million), so items
    // come from blocks of thousands rather than one allocation each.
    static void* operator new(size_t) { return pool().allocate(); }
    static void operator delete(void* item) { pool().release(item); }

private:
    static BlockPool& pool()
    {
        static BlockPool* const items = new BlockPool(sizeof(TreeItem), 4096); // never destroyed
        return *items;
    }
};

// The items of `top`'s subtree in pre-order (an item, then its children in
// order), `top` first. Iterative, so a deep chain of pages is no problem.
inline std::vector<TreeItem*> subtreeInPreOrder(TreeItem* top)
{
    std::vector<TreeItem*> order;
    std::vector<TreeItem*> pending { top };
    while (!pending.empty()) {
        TreeItem* at = pending.back();
        pending.pop_back();
        order.push_back(at);
        pending.insert(pending.end(), at->children.rbegin(), at->children.rend());
    }
    return order;
}
