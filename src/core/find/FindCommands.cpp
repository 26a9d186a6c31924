/*
 * Holds the Find window's command tables: the menu bar as static data built on first call, the
 * status bar help text of each command, and the rules for which commands a window state enables.
 * isViewMode and contentStateOf pick out the view-mode items and the three content-list commands.
 */
#include "core/find/FindCommands.h"

#include <map>

namespace FindCommands {

const std::vector<FindMenu>& menuBar()
{
    // Empty braces are separators, entries with id 0 and empty texts; the view-mode entries are
    // the only checkable ones.
    static const std::vector<FindMenu> menus {
        { "&Find",
            { { kFindOpenCriteria, "&Open Find Criteria..." },
                { kFindSaveCriteria, "&Save Find Criteria..." }, { kFindSaveHtml, "Save as &HTML..." }, {},
                { kFindNow, "F&ind Now", "Alt+I" }, { kFindStop, "S&top", "Alt+T" }, {},
                { kFindNewSearch, "Ne&w Search", "Alt+W" }, {}, { kFindPageSetup, "Page Set&up" },
                { kFindPrint, "&Print..." }, {}, { kFindClose, "&Close", "Ctrl+W" } } },
        { "&Edit",
            { { kFindUndo, "&Undo", "Ctrl+Z" }, {}, { kFindCut, "Cu&t", "Ctrl+X" },
                { kFindCopyLinkPath, "&Copy Link Path" }, {}, { kFindSelectAll, "Select &All", "Ctrl+A" } } },
        { "&View",
            { { kFindLargeIcons, "Lar&ge Icons", "", true }, { kFindSmallIcons, "S&mall Icons", "", true },
                { kFindList, "&List", "", true }, { kFindDetails, "&Details", "", true }, {},
                { kFindByLink, "Arrange by &Link" }, { kFindByType, "Arrange by &Type" },
                { kFindByUrl, "Arrange by &URL" } } },
        { "&Help",
            { { kFindHelpContents, "&Contents" }, { kFindFaq, "&FAQ" }, { kFindWhatsThis, "What's this?" },
                {}, { kFindAbout, "&About Trellisway" } } },
    };
    return menus;
}

const char* helpText(int id)
{
    static const std::map<int, const char*> texts {
        { kFindOpenCriteria, "Open find criteria saved in a file" },
        { kFindSaveCriteria, "Save the find criteria to a file" },
        { kFindSaveHtml, "Save the results as an HTML page" },
        { kFindNow, "Start the search" },
        { kFindStop, "Stop the search" },
        { kFindNewSearch, "Clear the criteria and the results for a new search" },
        { kFindPageSetup, "Page Setup" },
        { kFindPrint, "Print" },
        { kFindClose, "Close this window" },
        { kFindUndo, "Undo the last change in the text box" },
        { kFindCut, "Cut the selected text to the clipboard" },
        { kFindCopyLinkPath, "Copy the selected result's address" },
        { kFindSelectAll, "Selects all text" },
        { kFindLargeIcons, "Large Icons" },
        { kFindSmallIcons, "Small Icons" },
        { kFindList, "List" },
        { kFindDetails, "Details" },
        { kFindByLink, "Sort items by link name" },
        { kFindByType, "Sort items by URL type" },
        { kFindByUrl, "Sort items by URL name" },
        { kFindHelpContents, "Displays the help table of contents" },
        { kFindFaq, "Check out the most Frequently Asked Questions" },
        { kFindWhatsThis, "Help on a part of the window" },
        { kFindAbout, "About Trellisway" },
    };
    auto found = texts.find(id);
    // Ids not in the map, separators included, get an empty string rather than null.
    return found == texts.end() ? "" : found->second;
}

bool enabled(int id, const FindWindowState& state)
{
    switch (id) {
    case kFindNow:
        // Find Now and Stop are never enabled together: Stop follows searching and Find Now its
        // opposite.
        return !state.searching;
    case kFindStop:
        return state.searching;
    case kFindSaveHtml:
        return state.hasResultList && !state.searching;
    case kFindPrint:
        // Print also needs at least one result, while Save as HTML is allowed with an empty result
        // list.
        return state.hasResultList && !state.searching && state.resultCount > 0;
    case kFindCopyLinkPath:
        return state.listFocused;
    case kFindUndo:
    case kFindCut:
    case kFindSelectAll:
        return state.textFocused;
    case kFindWhatsThis:
        // What's this? is disabled in every state.
        return false;
    default:
        // Any command not listed above, such as the file, help and view commands, is always
        // enabled.
        return true;
    }
}

bool isViewMode(int id)
{
    return id == kFindLargeIcons || id == kFindSmallIcons || id == kFindList || id == kFindDetails;
}

int contentStateOf(int id)
{
    // The numbers are the content row states FindForm uses: 0 exclude, 1 include, 2 regardless.
    switch (id) {
    case kFindInclude:
        return 1;
    case kFindRegardless:
        return 2;
    case kFindExclude:
        return 0;
    default:
        return -1;
    }
}

} // namespace FindCommands
