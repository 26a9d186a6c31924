#pragma once

#include <functional>
#include <optional>
#include <string>

// A tree as a printout reads it: every item from the root in depth-first
// order (an item, then its children in order), collapsed branches included.
// The window's tree presents itself through this, so the printouts know
// nothing of the model it is copied from.
class PrintTree {
public:
    // One item: its label (UTF-8, not yet made fit for display), the address
    // printed after it when one was asked for and the item is a page, and
    // its depth (the root's is 0).
    using Visit
        = std::function<void(const std::string& label, const std::optional<std::string>& address, int depth)>;

    virtual ~PrintTree() = default;
    // Whether the root has any children.
    virtual bool hasPages() const = 0;
    // Calls `visit` for each item in order; addresses only `withAddresses`.
    virtual void visit(bool withAddresses, const Visit& visit) const = 0;
};
