#pragma once

#include "core/tree/PaneCommands.h"

#include <vector>

// The window's commands (the right-hand pane's ids are in PaneCommands.h):
// one table from which the menus, the toolbar and the
// context menus are built. Every entry is dispatched by its numeric id.
enum WindowCommand {
    kCmdExit = 40001,
    kCmdHelpTopics = 40002,
    kCmdAbout = 40003,
    kCmdFind = 40014,
    kCmdPrint = 40039,
    kCmdPageSetup = 40119,
    kCmdFaq = 40125,
    kCmdFindWizard = 40129,
    kCmdScheduler = 40136,
    kCmdBrokenLinks = 40301,
    kCmdCompareMap = 40302,
    // The Pages view, the Issues panel and the Pages view's row commands.
    kCmdPages = 40501,
    kCmdIssues = 40502,
    kCmdShowLinksIn = 40503,
    kCmdRefetch = 40504,
    // The pane's commands under the names the window's table uses.
    kCmdList = kCmdListView,
    kCmdSortByLink = kCmdArrangeByLink,
    kCmdSortByType = kCmdArrangeByType,
    kCmdSortByUrl = kCmdArrangeByUrl,
    kCmdShowTags = kCmdShowHtmlTags,
};
// The menu a command appears in; kNoMenu for context-menu-only commands.
enum class CommandMenu { kNoMenu, kFile, kEdit, kView, kTools, kHelp };

struct CommandSpec {
    int id = 0;
    const char* text = ""; // menu text, '&' before the mnemonic
    const char* shortcut = ""; // accelerator in QKeySequence's portable form
    const char* helpText = ""; // status tip and tooltip
    const char* iconName = ""; // freedesktop theme icon name
    CommandMenu menu = CommandMenu::kNoMenu;
    bool separatorBefore = false; // in its menu
    int toolbarSlot = -1; // position on the toolbar; -1: not there
    bool toolbarGroupStart = false; // a separator precedes it on the toolbar
    bool checkable = false; // the view modes
};

namespace CommandTable {

// Every command, in menu order.
const std::vector<CommandSpec>& commands();
// The entry of `id`, or null.
const CommandSpec* find(int id);
// Toolbar entries in order; 0 marks a separator.
std::vector<int> toolbar();
// The commands of one menu in order; 0 marks a separator.
std::vector<int> menu(CommandMenu which);
// The menu bar's titles with their mnemonics.
const char* menuTitle(CommandMenu which);
// The six views of the right-hand pane (an exclusive group): the link
// list's four, the HTML source and the Pages view.
bool isViewMode(int id);

} // namespace CommandTable
