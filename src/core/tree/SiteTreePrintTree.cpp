/*
 * Lets the tree printout walk the site tree model. visit reports each item's text as the tree
 * shows it, its address when asked and its depth, root first at depth 0, in the order the tree
 * lists the items.
 */
#include "core/tree/SiteTreePrintTree.h"

#include "core/tree/SiteTreeModel.h"
#include "core/tree/TreeItem.h"
#include "foundation/Str.h"
#include "site/WebPage.h"

#include <utility>
#include <vector>

bool SiteTreePrintTree::hasPages() const
{
    return m_tree.root()->hasChildren();
}

void SiteTreePrintTree::visit(bool withAddresses, const Visit& visit) const
{
    // Depth-first with an explicit stack, so a deep chain of pages is no
    // problem.
    std::vector<std::pair<const TreeItem*, int>> pending { { m_tree.root(), 0 } };
    while (!pending.empty()) {
        auto [item, depth] = pending.back();
        pending.pop_back();
        std::optional<std::string> address;
        // The root and items without a page get no address.
        if (withAddresses && item != m_tree.root() && item->page) {
            Str text;
            item->page->url.getURLString(text, 1);
            address = std::string(text);
        }
        visit(std::string(m_tree.itemText(item)), address, depth);
        // Children are pushed last to first, so the first child is popped next and the walk stays
        // in pre-order.
        for (auto child = item->children.rbegin(); child != item->children.rend(); ++child)
            pending.emplace_back(*child, depth + 1);
    }
}
