/*
 * Default report for Expand All: walking the pre-order list backwards gives every child before its
 * parent.
 */
#include "core/tree/TreeObserver.h"

#include "core/tree/TreeItem.h"

void TreeObserver::subtreeExpanded(const TreeItem* top)
{
    std::vector<TreeItem*> order = subtreeInPreOrder(const_cast<TreeItem*>(top));
    for (auto at = order.rbegin(); at != order.rend(); ++at) {
        if ((*at)->hasChildren())
            expansionChanged(*at, true);
    }
}
