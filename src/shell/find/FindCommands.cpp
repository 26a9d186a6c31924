/*
 * Describes the Find window's menus and when their commands apply. menuBar builds the menu table
 * once and returns the same static instance each time, enabled and isViewMode judge a command id,
 * and contentStateOf maps the three content choices to numbers.
 */
#include "shell/find/FindCommands.h"

namespace FindCommands {

const std::vector<FindMenu>& menuBar()
{
    // Each item gives an id, a label and optionally a shortcut, and the four view-mode items also
    // pass true; the empty {} entries sit between groups.
    static const std::vector<FindMenu> menus {
        { "&Find",
            { { kFindOpenCriteria, "&Open Find Criteria..." },
                { kFindSaveCriteria, "&Save Find Criteria..." }, { kFindSaveHtml, "Save as &HTML..." }, {},
                { kFindNow, "F&ind Now", "Alt+I" }, { kFindStop, "S&top", "Alt+T" }, {},
                { kFindNewSearch, "Ne&w Search", "Alt+W" }, {}, { kFindPageSetup, "Page Set&up" },
                { kFindPrint, "&Print..." }, {}, { kFindClose, "&Close", "Alt+F4" } } },
        { "&Edit", { { kFindCopyLinkPath, "&Copy Link Path" } } },
        { "&View",
            { { kFindLargeIcons, "Lar&ge Icons", "", true }, { kFindSmallIcons, "S&mall Icons", "", true },
                { kFindList, "&List", "", true }, { kFindDetails, "&Detail", "", true }, {},
                { kFindByLink, "Arrange by &Link" }, { kFindByType, "Arrange by &Type" },
                { kFindByUrl, "Arrange by &URL" } } },
        { "&Help",
            { { kFindHelpContents, "&Contents" }, { kFindFaq, "&FAQ" }, { kFindWhatsThis, "What's this?" },
                {}, { kFindAbout, "&About Trellisway" } } },
    };
    return menus;
}

bool enabled(int id, const FindWindowState& state)
{
    switch (id) {
    case kFindNow:
        return !state.searching;
    case kFindStop:
        return state.searching;
    case kFindSaveHtml:
        // Saving and printing wait until a search has stopped, and printing also needs at least
        // one result.
        return state.hasResultList && !state.searching;
    case kFindPrint:
        return state.hasResultList && !state.searching && state.resultCount > 0;
    case kFindCopyLinkPath:
        return state.listFocused;
    case kFindWhatsThis:
        // What's this? is always disabled.
        return false;
    default:
        return true;
    }
}

bool isViewMode(int id)
{
    return id == kFindLargeIcons || id == kFindSmallIcons || id == kFindList || id == kFindDetails;
}

int contentStateOf(int id)
{
    // Include gives 1, regardless gives 2 and exclude gives 0; any other id gives -1.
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
