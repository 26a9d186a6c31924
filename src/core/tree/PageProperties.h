#pragma once

#include "core/app/ExplorationStatus.h"
#include "core/app/PageTextFetch.h"
#include "core/tree/PropertySheet.h"
#include "foundation/Str.h"

class FileTypeTable;
class WebPage;

// The Properties sheet of an item of the site tree: a "General" page with
// the item's name, address and counts (sorted by label), and an "HTTP
// Header" page with the header the page was received with. The sheet only
// shows: it has a Close button.
class PageProperties {
public:
    // The tree's root: the number of opened sites and, when there are any,
    // how many of their pages are done, failed and waiting.
    static PropertySheet forRoot(int siteCount, const ExplorationStatus::Counts& pages = {});
    // A page item: its text in the tree, its level there (a site is level 0)
    // and the table that names its links' types.
    // The header page shows the head of the page's stored response from the
    // cache, or of `text` when given: what the window found for it, or why
    // nothing was found.
    static PropertySheet forPage(const WebPage& page, const Str& itemText, int level,
        const FileTypeTable& types, const PageTextFetch::Result* text = nullptr);
    // The head of a whole stored response; empty when it has none.
    static Str headOf(const Str& response);

    static constexpr const char* kRootName = "Trellisway";
    static constexpr const char* kNoHeader = "No Header Information Available.";
    // A page whose text was found without a head (a site map keeps bodies).
    static constexpr const char* kNoHeaderKept = "The page's header was not kept, only its HTML.";

private:
    static PropertySheet sheet(const std::string& name, const std::string& address,
        std::vector<PropertyRow> rows, const std::string& header);
    static std::vector<PropertyRow> countRows(const WebPage& page, int level, const FileTypeTable& types);
    static void addTypeNameRows(
        const WebPage& page, const FileTypeTable& types, std::vector<PropertyRow>& rows);
};
