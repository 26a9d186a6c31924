/*
 * Holds every command of the main window in one static table and derives the menus and the toolbar
 * from it. Builder helpers fill a CommandSpec for each command, grouped by menu in the order the
 * commands appear. buildTable() joins the groups, commands() builds the table once on first use,
 * and find(), toolbar() and menu() read it. In the orders that toolbar() and menu() return, an id
 * of 0 stands for a separator.
 */
#include "core/main/CommandTable.h"

#include "core/tree/TreeCommands.h"

#include <algorithm>

namespace {

using M = CommandMenu;

// Sets only these six fields, so the others keep their defaults until separated() or onToolbar()
// adjust them.
CommandSpec command(
    int id, const char* text, const char* shortcut, const char* help, const char* icon, M menu)
{
    CommandSpec spec;
    spec.id = id;
    spec.text = text;
    spec.shortcut = shortcut;
    spec.helpText = help;
    spec.iconName = icon;
    spec.menu = menu;
    return spec;
}

// Both modifiers change the spec in place and return it, so they can be nested inside a brace
// list, as in separated(onToolbar(properties, 4)); the list then copies the result.
CommandSpec& separated(CommandSpec& spec)
{
    spec.separatorBefore = true;
    return spec;
}

CommandSpec& onToolbar(CommandSpec& spec, int slot, bool groupStart = false)
{
    // The slot orders the button on the toolbar; groupStart makes toolbar() put a separator before
    // it.
    spec.toolbarSlot = slot;
    spec.toolbarGroupStart = groupStart;
    return spec;
}

std::vector<CommandSpec> fileMenu()
{
    CommandSpec open
        = command(kCmdOpenSite, "&Open Site...", "Ctrl+O", "Open New URL", "document-open", M::kFile);
    CommandSpec map = command(kCmdOpenMap, "Open &Map...", "", "Open SiteMap", "folder-open", M::kFile);
    CommandSpec saveMap
        = command(kCmdSaveMap, "&Save Map...", "Ctrl+S", "Save SiteMap", "document-save", M::kFile);
    CommandSpec saveAs
        = command(kCmdSaveAs, "Save &As...", "", "Save current tree as...", "document-save-as", M::kFile);
    CommandSpec compare = command(kCmdCompareMap, "&Compare With Site Map...", "",
        "Show what changed since a saved site map", "document-compare", M::kFile);
    CommandSpec stop = command(kCmdStop, "S&top", "Esc", "Stop", "process-stop", M::kFile);
    CommandSpec setup
        = command(kCmdPageSetup, "Page Set&up", "", "Page Setup", "document-page-setup", M::kFile);
    CommandSpec print = command(kCmdPrint, "&Print...", "Ctrl+P", "Print", "document-print", M::kFile);
    CommandSpec exit = command(kCmdExit, "E&xit", "Ctrl+Q", "Quit Trellisway", "application-exit", M::kFile);
    // Stop is listed here without a toolbar slot; buildTable() gives it slot 14 once the whole
    // table is joined.
    return { onToolbar(open, 0), onToolbar(map, 1), saveMap, saveAs, separated(compare), separated(stop),
        separated(setup), onToolbar(print, 2), separated(exit) };
}

std::vector<CommandSpec> editMenu()
{
    CommandSpec copy = command(kCmdCopy, "&Copy", "Ctrl+C", "Copy", "edit-copy", M::kEdit);
    CommandSpec all
        = command(kCmdSelectAll, "Select &All", "Ctrl+A", "Selects all text", "edit-select-all", M::kEdit);
    CommandSpec goTo = command(
        kCmdGoToPage, "&Go To Page...", "Ctrl+G", "Go to a specific page title", "go-jump", M::kEdit);
    CommandSpec expand = command(kCmdExpandAll, "&Expand All", "", "Expand all children", "", M::kEdit);
    CommandSpec collapse
        = command(kCmdCollapseAll, "Co&llapse All", "", "Collapse all children", "", M::kEdit);
    CommandSpec removeSite
        = command(kCmdRemoveSite, "Remove &Site", "", "Remove current selection", "list-remove", M::kEdit);
    CommandSpec removeAll
        = command(kCmdRemoveAll, "&Remove All", "", "Remove all sites", "edit-clear", M::kEdit);
    CommandSpec properties
        = command(kCmdProperties, "Pr&operties...", "", "Properties", "document-properties", M::kEdit);
    return { onToolbar(copy, 3, true), all, separated(goTo), separated(expand), collapse,
        separated(removeSite), removeAll, separated(onToolbar(properties, 4)) };
}

CommandSpec viewMode(int id, const char* text, const char* help, const char* icon, int slot)
{
    // View modes are checkable, have no shortcut and each take a toolbar slot, from 5 for Large
    // Icons to 10 for Pages.
    CommandSpec spec = command(id, text, "", help, icon, M::kView);
    spec.checkable = true;
    spec.toolbarSlot = slot;
    return spec;
}

std::vector<CommandSpec> viewMenu()
{
    CommandSpec large = viewMode(kCmdLargeIcons, "Lar&ge Icons", "Large Icons", "view-list-icons", 5);
    // Only the first mode opens a toolbar group, which separates the modes from Properties at slot
    // 4.
    large.toolbarGroupStart = true;
    CommandSpec byLink
        = command(kCmdSortByLink, "Arrange by &Link", "", "Sort items by link name", "", M::kView);
    CommandSpec reload
        = command(kCmdReloadSite, "&Reload Site", "", "Reload selected item", "view-refresh", M::kView);
    CommandSpec pages
        = viewMode(kCmdPages, "&Pages", "Every explored page in a table", "view-form-table", 10);
    CommandSpec issues = command(kCmdIssues, "&Issues", "", "Count the problems found on the explored pages",
        "dialog-warning", M::kView);
    CommandSpec options
        = command(kCmdOptions, "&Options...", "", "Trellisway configuration", "preferences-system", M::kView);
    return { large, viewMode(kCmdSmallIcons, "S&mall Icons", "Small Icons", "view-list-compact", 6),
        viewMode(kCmdList, "&List", "List", "view-list-text", 7),
        viewMode(kCmdDetails, "&Details", "Details", "view-list-details", 8),
        viewMode(kCmdHtmlSource, "&HTML Source", "HTML Source", "text-html", 9), pages, separated(issues),
        separated(byLink),
        command(kCmdSortByType, "Arrange by &Type", "", "Sort items by URL type", "", M::kView),
        command(kCmdSortByUrl, "Arrange by &URL", "", "Sort items by URL name", "", M::kView),
        separated(reload), separated(options) };
}

std::vector<CommandSpec> toolsMenu()
{
    CommandSpec find = command(kCmdFind, "&Find...", "Ctrl+F", "Find", "edit-find", M::kTools);
    CommandSpec wizard = command(
        kCmdFindWizard, "Find &Wizard...", "Ctrl+Shift+F", "Find Wizard", "tools-wizard", M::kTools);
    CommandSpec scheduler
        = command(kCmdScheduler, "&Scheduler...", "Ctrl+Shift+S", "Scheduler", "appointment-new", M::kTools);
    CommandSpec brokenLinks = command(kCmdBrokenLinks, "&Broken Links...", "",
        "List the links whose targets failed", "dialog-warning", M::kTools);
    return { onToolbar(find, 11, true), onToolbar(wizard, 12), onToolbar(scheduler, 13), brokenLinks };
}

std::vector<CommandSpec> helpMenu()
{
    CommandSpec about
        = command(kCmdAbout, "&About Trellisway", "", "About Trellisway", "help-about", M::kHelp);
    return { command(kCmdHelpTopics, "&Help Topics", "F1", "Displays the help table of contents",
                 "help-contents", M::kHelp),
        command(kCmdFaq, "&Frequently Asked Questions...", "",
            "Check out the most Frequently Asked Questions", "help-faq", M::kHelp),
        separated(about) };
}

std::vector<CommandSpec> contextOnly()
{
    CommandSpec saveLink
        = command(kCmdSaveLinkAs, "&Save link as...", "", "Save this link as a file", "", M::kNoMenu);
    // These use kNoMenu, so menuTitle() gives them no title; menu(kNoMenu) still lists them.
    return { saveLink,
        command(kCmdInvestigateLink, "E&xplore link", "", "Explore the link as a new site", "", M::kNoMenu),
        command(kCmdOpenInBrowser, "&Open in Browser", "", "Open current object in a Web Browser", "",
            M::kNoMenu),
        command(kCmdOpenLinkInBrowser, "&Open in Browser", "", "Open current object in a Web Browser", "",
            M::kNoMenu),
        command(kCmdJumpToOriginal, "&Jump to Original", "", "Jump to original item", "", M::kNoMenu),
        command(kCmdCopyLinkAddress, "&Copy link path", "", "Copy", "", M::kNoMenu),
        command(kCmdShowTags, "Show HTML &Tags", "", "Show HTML tags", "", M::kNoMenu),
        command(kCmdCopyLinkPath, "&Copy link path", "", "Copy", "", M::kNoMenu),
        command(kCmdGetNow, "&Get Now!", "", "Get selected item now", "", M::kNoMenu),
        command(kCmdShowLinksIn, "Show &Links To This Page...", "", "List the pages that link to this page",
            "", M::kNoMenu),
        command(kCmdRefetch, "&Re-fetch", "", "Fetch the page again", "", M::kNoMenu) };
}

std::vector<CommandSpec> buildTable()
{
    std::vector<CommandSpec> table;
    // The groups are joined in menu order, which menu() keeps: it walks the table from the start,
    // so a command's place in its group is its place in its menu.
    for (auto part : { fileMenu(), editMenu(), viewMenu(), toolsMenu(), helpMenu(), contextOnly() })
        table.insert(table.end(), part.begin(), part.end());
    // Stop is the last toolbar button, after a separator.
    for (CommandSpec& spec : table) {
        if (spec.id == kCmdStop)
            onToolbar(spec, 14, true);
    }
    return table;
}

} // namespace

namespace CommandTable {

const std::vector<CommandSpec>& commands()
{
    // Built on the first call, with the thread-safe initialization of a function-local static; the
    // pointers that find() returns stay valid for the life of the program.
    static const std::vector<CommandSpec> table = buildTable();
    return table;
}

const CommandSpec* find(int id)
{
    // A linear search: the first command with the id wins, and an unknown id gives null.
    for (const CommandSpec& spec : commands()) {
        if (spec.id == id)
            return &spec;
    }
    return nullptr;
}

std::vector<int> toolbar()
{
    std::vector<const CommandSpec*> slots;
    for (const CommandSpec& spec : commands()) {
        if (spec.toolbarSlot >= 0)
            slots.push_back(&spec);
    }
    // Each slot from 0 to 14 is used once, so the sort gives a single order. Open, Map and Print
    // come first, then a separator before Copy and Properties, another before the six view modes,
    // another before Find, Find Wizard and Scheduler, and a last one before Stop.
    std::sort(slots.begin(), slots.end(),
        [](const CommandSpec* a, const CommandSpec* b) { return a->toolbarSlot < b->toolbarSlot; });
    std::vector<int> order;
    for (const CommandSpec* spec : slots) {
        if (spec->toolbarGroupStart)
            order.push_back(0);
        order.push_back(spec->id);
    }
    return order;
}

std::vector<int> menu(CommandMenu which)
{
    std::vector<int> order;
    for (const CommandSpec& spec : commands()) {
        if (spec.menu != which)
            continue;
        // A separator is added only after an entry, so a menu never starts with one. In File,
        // Compare, Stop, Page Setup and Exit each get a 0 before them.
        if (spec.separatorBefore && !order.empty())
            order.push_back(0);
        order.push_back(spec.id);
    }
    return order;
}

const char* menuTitle(CommandMenu which)
{
    // The letter after '&' in each title marks the menu's keyboard accelerator, as it does in the
    // command texts.
    switch (which) {
    case CommandMenu::kFile:
        return "&File";
    case CommandMenu::kEdit:
        return "&Edit";
    case CommandMenu::kView:
        return "&View";
    case CommandMenu::kTools:
        return "&Tools";
    case CommandMenu::kHelp:
        return "&Help";
    // Context-only commands belong to no menu, so their title is empty.
    case CommandMenu::kNoMenu:
        break;
    }
    return "";
}

bool isViewMode(int id)
{
    // The six checkable view modes that viewMode() builds.
    return id == kCmdLargeIcons || id == kCmdSmallIcons || id == kCmdList || id == kCmdDetails
        || id == kCmdHtmlSource || id == kCmdPages;
}

} // namespace CommandTable
