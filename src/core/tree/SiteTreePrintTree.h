#pragma once

#include "printing/PrintTree.h"

class SiteTreeModel;

// The site tree as the tree printout reads it: each item's label as the tree
// shows it, and the address of its page.
class SiteTreePrintTree : public PrintTree {
public:
    explicit SiteTreePrintTree(const SiteTreeModel& tree)
        : m_tree(tree)
    {
    }

    bool hasPages() const override;
    void visit(bool withAddresses, const Visit& visit) const override;

private:
    const SiteTreeModel& m_tree;
};
