/*
 * Decides whether each command is enabled with a switch over window and tree command ids. Save
 * Map's rule sits in saveMapEnabled, which both enabled and saveMapTip call, so the tip and the
 * enabled state always agree. Commands that have no case are enabled.
 */
#include "core/main/MenuEnabling.h"

#include "core/main/CommandTable.h"
#include "core/tree/TreeCommands.h"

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

// A site is saved from any of its pages; the root saves every site.
bool MenuEnabling::saveMapEnabled(const State& state)
{
    // A site or page selection disables Save Map only while busy; the root needs children whatever
    // the busy state, so a root with children stays enabled during a crawl.
    if (state.selection == Selection::kSite || state.selection == Selection::kPage)
        return !state.busy;
    return state.selection == Selection::kRoot && state.rootHasChildren;
}

const char* MenuEnabling::saveMapTip(const State& state)
{
    if (saveMapEnabled(state))
        return state.selection == Selection::kRoot ? "Save every site as a site map"
                                                   : "Save the selected site as a site map";
    // These checks run only when Save Map is disabled. An empty root is reported first, whatever
    // is selected.
    if (!state.rootHasChildren)
        return "Save Map is disabled: open a site first";
    if (state.selection == Selection::kNothing)
        return "Save Map is disabled: select a site in the tree";
    // The only case left here is a site or page selected while busy.
    return "Save Map is disabled while the site is being explored";
}
