#pragma once

// Command ids of the right-hand pane: the link list, its context menu and
// the source view. The window's menus and toolbar carry the same ids.
enum PaneCommand {
    kCmdSaveLinkAs = 117,
    kCmdInvestigateLink = 119,
    kCmdOpenLinkInBrowser = 30002,
    kCmdSelectAll = 40012,
    kCmdLargeIcons = 40022,
    kCmdSmallIcons = 40023,
    kCmdListView = 40024,
    kCmdDetails = 40025,
    kCmdHtmlSource = 40026,
    kCmdCopyLinkAddress = 40040,
    kCmdArrangeByLink = 40042,
    kCmdArrangeByType = 40043,
    kCmdArrangeByUrl = 40044,
    kCmdShowHtmlTags = 40201,
    kCmdCopy = 40203,
};
