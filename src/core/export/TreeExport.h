#pragma once

#include <string>

class Registry;
class SiteTreeModel;
struct TreeItem;

// Writes the site tree, or the subtree of one page item, as an HTML document
// of nested lists whose entries link to the pages; a failed page's entry
// is marked and ends with the reason it failed. Addresses and texts are
// escaped, so nothing a crawled page contains becomes markup in the file.
// The tree lists a page again wherever another page links to it; with
// `eachPageOnce` a page is written only at its primary item, where the tree
// lists its children (the item an export starts from is always written).
class TreeExport {
public:
    // Exports from `start` (the root when null) into `fileName`, replaced
    // whole through ReplaceFile, so a failed export leaves any earlier file
    // untouched. 0 on success, 1 when the file cannot be created or written.
    static int exportTree(const SiteTreeModel& model, const TreeItem* start, const std::string& fileName,
        bool eachPageOnce = false);

    // Whether Save As writes each page once: the choice made last time, kept
    // in `store`; yes the first time.
    static bool eachPageOnceChosen(const Registry& store);
    static void rememberChoice(Registry& store, bool eachPageOnce);

    // The whole document as text.
    static std::string document(const SiteTreeModel& model, const TreeItem* start, bool eachPageOnce = false);
    // `text` for the document: fit for display, with `&`, `<`, `>` and `"` as
    // character references (appendHtmlEscaped).
    static std::string escape(const char* text);
};
