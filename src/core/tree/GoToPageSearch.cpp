#include "core/tree/GoToPageSearch.h"

#include "core/tree/SiteTreeModel.h"
#include "core/tree/TreeItem.h"

TreeItem* GoToPageSearch::next(const TreeItem* item)
{
    if (item->hasChildren())
        return item->children.front();
    // Climbs from the item toward the root until some ancestor has a later sibling; row is used as
    // the item's index among its parent's children.
    for (const TreeItem* at = item; at->parent; at = at->parent) {
        const auto& siblings = at->parent->children;
        if (static_cast<size_t>(at->row) + 1 < siblings.size())
            return siblings[at->row + 1];
    }
    return nullptr;
}

TreeItem* GoToPageSearch::lastInSubtree(const TreeItem* item)
{
    while (item->hasChildren())
        item = item->children.back();
    return const_cast<TreeItem*>(item);
}

TreeItem* GoToPageSearch::previous(const TreeItem* item)
{
    const TreeItem* parent = item->parent;
    if (!parent)
        return nullptr;
    if (item->row > 0)
        return lastInSubtree(parent->children[item->row - 1]);
    // The first child's predecessor is its parent, unless that is the root.
    return parent->parent ? const_cast<TreeItem*>(parent) : nullptr;
}

bool GoToPageSearch::matches(const Str& text, const GoToPageQuery& query)
{
    // Str::find gives a non-negative position on a match, and the two options are passed to it as
    // 1 or 0.
    return text.find(query.text, 0, query.matchCase ? 1 : 0, query.wholeWord ? 1 : 0) >= 0;
}

std::string GoToPageSearch::missText(const SiteTreeModel& model, const GoToPageQuery& query)
{
    if (query.text.len() == 0)
        return "Type words of a page title to look for.";
    // A downward search from the start covers every page item, so if it fails no title matches
    // anywhere; if it succeeds, the miss lies only in the query's direction.
    GoToPageQuery anywhere = query;
    anywhere.down = true;
    if (!find(model, nullptr, anywhere))
        return std::string("Not found: no page title contains \"") + static_cast<const char*>(query.text)
            + "\".";
    return query.down ? "No more matches below." : "No more matches above.";
}

TreeItem* GoToPageSearch::find(const SiteTreeModel& model, const TreeItem* from, const GoToPageQuery& query)
{
    const TreeItem* root = model.root();
    TreeItem* at;
    if (!from || from == root)
        at = query.down ? next(root) : (root->hasChildren() ? lastInSubtree(root) : nullptr);
    else
        at = query.down ? next(from) : previous(from);
    // Steps one item at a time in pre-order or reverse pre-order and stops at the first matching
    // text, or at the null that ends the walk.
    for (; at; at = query.down ? next(at) : previous(at)) {
        if (matches(model.itemText(at), query))
            return at;
    }
    return nullptr;
}
