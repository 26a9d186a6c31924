#pragma once

#include "foundation/Str.h"

#include <string>

struct TreeItem;
class SiteTreeModel;

// What the Go To Page dialog asks for: the text an item's displayed text must
// contain, the direction and the two matching options of Str::find.
struct GoToPageQuery {
    Str text;
    bool down = true;
    bool wholeWord = false;
    bool matchCase = false;
};

// Walks every page item of the tree, expanded or not, in pre-order (an item,
// then its children in order) or in the exact reverse of that order. There is
// no wrap-around: the walk ends at the last (or first) item.
class GoToPageSearch {
public:
    // The item after `item` in pre-order, or null after the last one.
    static TreeItem* next(const TreeItem* item);
    // The item before `item` in pre-order, or null before the first page
    // item (the root is not a page item).
    static TreeItem* previous(const TreeItem* item);
    // The deepest last descendant of `item` (the item itself when it has no
    // children): the last item of its subtree in pre-order.
    static TreeItem* lastInSubtree(const TreeItem* item);

    // The first page item after `from` in the query's direction whose text
    // matches, or null. A null or root `from` starts at the beginning of the
    // order: the first page item going down, the last item going up.
    static TreeItem* find(const SiteTreeModel& model, const TreeItem* from, const GoToPageQuery& query);
    static bool matches(const Str& text, const GoToPageQuery& query);
    // What the dialog says when a search from `from` found nothing: that no
    // title matches at all ("Not found: ..."), or that none does further in
    // the query's direction ("No more matches below.").
    static std::string missText(const SiteTreeModel& model, const GoToPageQuery& query);
};
