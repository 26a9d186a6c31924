#pragma once

struct TreeItem;

// What a view of the site tree needs to hear from SiteTreeModel to stay in
// step. Insertions and removals come as begin/end pairs around the change
// (rows first..last under one parent), so an item-model adapter can forward
// them unchanged; several rows appended at once come as one range. Removing
// rows removes their subtrees. When many scattered rows of one parent go at
// once, all its rows are reported removed and the kept ones inserted again,
// with their subtrees; their expansion state is still the model's. Every
// function does nothing by default.
class TreeObserver {
public:
    virtual ~TreeObserver() = default;

    virtual void beginInsertItems(const TreeItem* /*parent*/, int /*first*/, int /*last*/) { }
    virtual void endInsertItems() { }
    virtual void beginRemoveItems(const TreeItem* /*parent*/, int /*first*/, int /*last*/) { }
    virtual void endRemoveItems() { }
    // The whole tree is replaced (a new root item).
    virtual void beginResetTree() { }
    virtual void endResetTree() { }
    // Text or image of the item may have changed.
    virtual void itemChanged(const TreeItem* /*item*/) { }
    // The selected item is now `item` (null: nothing selected).
    virtual void selectionChanged(const TreeItem* /*item*/) { }
    virtual void expansionChanged(const TreeItem* /*item*/, bool /*expanded*/) { }
    // Every item with children in `top`'s subtree, `top` included, is now
    // expanded (Expand All). By default reported as expansionChanged for
    // each of them, deepest first; a view that can lay out a whole subtree
    // at once does better than one item at a time.
    virtual void subtreeExpanded(const TreeItem* top);
    // The panes that show the item (link list, source) should be filled again.
    virtual void panesNeedRefresh(const TreeItem* /*item*/) { }
    // Page counts changed in a way no single item shows: status texts, title.
    virtual void statusNeedsRefresh() { }
};
