#pragma once

#include <string>
#include <vector>

// Command ids of the site tree's context menus and commands.
enum TreeCommand {
    kCmdOpenInBrowser = 30001,
    kCmdProperties = 40015,
    kCmdOptions = 40016,
    kCmdOpenSite = 40020,
    kCmdRemoveAll = 40032,
    kCmdCollapseAll = 40033,
    kCmdExpandAll = 40034,
    kCmdJumpToOriginal = 40035,
    kCmdReloadSite = 40041,
    kCmdSaveAs = 40104,
    kCmdStop = 40114,
    kCmdGoToPage = 40115,
    kCmdOpenMap = 40118,
    kCmdSaveMap = 40123,
    kCmdRemoveSite = 40200,
    kCmdCopyLinkPath = 40202,
    kCmdGetNow = 59393,
};

// One entry of a context menu as the window should build it: a separator, or
// a command with its text ('&' marks the mnemonic) and whether it is enabled.
struct MenuEntry {
    int command = 0; // 0 for a separator
    std::string text;
    bool enabled = false;

    bool isSeparator() const { return command == 0; }
    friend bool operator==(const MenuEntry&, const MenuEntry&) = default;
};

using MenuEntries = std::vector<MenuEntry>;
