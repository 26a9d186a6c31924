#pragma once

#include <vector>

// What the user asks to print: one of the printouts the window offers, and
// for the tree whether each page's address is printed after its title.
enum class PrintKind {
    kPageContents, // the link list of the selected page
    kPageSource, // the HTML source of the selected page
    kEntireTree,
    kFindResults,
};

struct PrintRequest {
    PrintKind kind = PrintKind::kPageContents;
    bool withAddresses = false;

    // The "Print what" entries: the main window offers the page and the tree
    // printouts, a Find window its results only.
    static std::vector<PrintKind> offered(bool findWindow);
    static const char* label(PrintKind kind);
    // The address box means something only for the tree.
    static bool addressesApply(PrintKind kind) { return kind == PrintKind::kEntireTree; }
    // Whether the printout is of the page selected in the tree, which must
    // then be a page and not the tree's root.
    static bool needsPage(PrintKind kind)
    {
        return kind == PrintKind::kPageContents || kind == PrintKind::kPageSource;
    }

    // A kind that is not offered becomes the first one that is.
    PrintRequest offeredOrFirst(bool findWindow) const;
};
