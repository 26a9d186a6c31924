#pragma once

#include <vector>

// Command ids of the Find window: its buttons, its menu bar, the result
// list's context menu and the content list's context menu.
enum FindCommand {
    kFindHelpContents = 40002,
    kFindAbout = 40003,
    kFindClose = 40051,
    kFindPrint = 40053,
    kFindWhatsThis = 40081,
    kFindUndo = 40085,
    kFindCut = 40086,
    kFindCopyLinkPath = 40087,
    kFindSelectAll = 40088,
    kFindLargeIcons = 40089,
    kFindSmallIcons = 40090,
    kFindList = 40091,
    kFindDetails = 40092,
    kFindByLink = 40095,
    kFindNow = 40096,
    kFindStop = 40097,
    kFindNewSearch = 40098,
    kFindByType = 40099,
    kFindByUrl = 40100,
    kFindPageSetup = 40119,
    kFindFaq = 40125,
    kFindSaveHtml = 40127,
    kFindOpenCriteria = 40134,
    kFindSaveCriteria = 40135,
    kFindOpenResult = 40173,
    kFindOpenUnknown = 30002, // the grey Open of a result whose scheme is unknown
    kFindSaveLink = 41118,
    kFindCopyResultPath = 41120,
    kFindInclude = 41121,
    kFindRegardless = 41122,
    kFindExclude = 41123,
    kFindJump = 41124,
};

// One entry of the window's menu bar.
struct FindMenuEntry {
    int id = 0; // 0: a separator
    const char* text = "";
    const char* shortcut = ""; // QKeySequence's portable form
    bool checkable = false; // the view modes
};

struct FindMenu {
    const char* title;
    std::vector<FindMenuEntry> entries;
};

// What the window's state allows.
struct FindWindowState {
    bool searching = false;
    bool hasResultList = false; // a search ran since the window opened or New Search
    int resultCount = 0;
    bool listFocused = false;
    bool textFocused = false; // a text box of the criteria pages has the focus
};

namespace FindCommands {

// The menu bar, in order ("&Find", "&Edit", "&View", "&Help").
const std::vector<FindMenu>& menuBar();
// The help text the status bar shows while the command's menu item is
// highlighted (empty for ids without one).
const char* helpText(int id);
// Whether a command is enabled in the given state.
bool enabled(int id, const FindWindowState& state);
// The result list's view mode commands, in the order of the list's modes
// (large icons 0, details 1, small icons 2, list 3).
bool isViewMode(int id);
// The content state a content-list menu command sets (-1 for others).
int contentStateOf(int id);

} // namespace FindCommands
