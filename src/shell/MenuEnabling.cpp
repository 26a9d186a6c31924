/*
 * Says whether a main-window command is enabled, judged from a snapshot of the window's state;
 * commands not named in enabled's switch are always enabled.
 */
#include "shell/MenuEnabling.h"

#include "shell/CommandTable.h"
#include "shell/TreeCommands.h"

bool MenuEnabling::enabled(int id, const State& state)
{
    switch (id) {
    case kCmdStop:
        return state.busy;
    case kCmdHtmlSource:
    case kCmdPrint:
        return pageSelected(state);
    case kCmdCopy:
    case kCmdSelectAll:
        return state.sourceViewShown;
    case kCmdRemoveAll:
    case kCmdExpandAll:
    case kCmdCollapseAll:
        return state.rootHasChildren;
    case kCmdRemoveSite:
    case kCmdReloadSite:
        return state.selection == Selection::kSite;
    case kCmdSaveMap:
        return saveMapEnabled(state);
    default:
        return true;
    }
}

bool MenuEnabling::pageSelected(const State& state)
{
    return state.selection == Selection::kSite || state.selection == Selection::kPage;
}

bool MenuEnabling::saveMapEnabled(const State& state)
{
    // A site map is saved for the selected site once it is not busy, or for the whole tree when
    // the root is selected and has children.
    if (state.selection == Selection::kSite)
        return !state.busy;
    return state.selection == Selection::kRoot && state.rootHasChildren;
}
