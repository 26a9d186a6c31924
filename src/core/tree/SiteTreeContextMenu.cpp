// The context menus of the site tree, as data: which entries exist, their
// texts and whether they are enabled for the item that was clicked.
#include "core/tree/SiteTreeModel.h"

#include "core/tree/TreeItem.h"
#include "site/WebPage.h"

namespace {

MenuEntry entry(int command, const char* text, bool enabled)
{
    return MenuEntry { command, text, enabled };
}

MenuEntry separator()
{
    // A default MenuEntry is what these menus use as a separator.
    return MenuEntry {};
}

MenuEntries rootMenu(bool hasSites, bool running)
{
    // Save Map needs an open site and no running exploration; Remove All, Expand All and Collapse
    // All need at least one site below the root.
    return {
        entry(kCmdOpenSite, "&Open Site...", true),
        entry(kCmdOpenMap, "Open &Map...", true),
        entry(kCmdSaveMap, "&Save Map...", hasSites && !running),
        entry(kCmdSaveAs, "Save &As...", true),
        separator(),
        entry(kCmdRemoveAll, "&Remove All", hasSites),
        separator(),
        entry(kCmdExpandAll, "&Expand All", hasSites),
        entry(kCmdCollapseAll, "Co&llapse All", hasSites),
        separator(),
        entry(kCmdOptions, "&Options...", true),
        separator(),
        entry(kCmdProperties, "&Properties...", true),
    };
}

} // namespace

MenuEntries SiteTreeModel::contextMenu(const TreeItem* item) const
{
    if (!item)
        return {};
    // The root's children are the opened sites, so hasChildren tells whether any site is open.
    if (item == m_root)
        return rootMenu(m_root->hasChildren(), explorationRunning());
    const WebPage* page = pageOf(item);
    // A non-root item without a page gets an empty menu, as a null item does.
    if (!page)
        return {};
    bool site = isSiteItem(item);
    // Failed counts as finished here, so a failed site can be reloaded, but only from its site
    // item.
    bool finished = page->state == WebPage::kDone || page->state == WebPage::kError;
    // Get Now is enabled only for a waiting page, and its label keeps the mnemonic only then.
    bool waiting = page->state == WebPage::kWaiting;
    MenuEntries menu {
        entry(kCmdOpenInBrowser, "&Open in Browser", true),
        entry(kCmdSaveMap, "&Save Map...", !explorationRunning()), // saves the site of the item
        entry(kCmdSaveAs, "Save &As...", true),
        separator(),
        entry(kCmdCopyLinkPath, "&Copy link path", true),
        separator(),
        entry(kCmdRemoveSite, "&Remove Site", site),
        entry(kCmdReloadSite, "Rel&oad Site", site && finished),
        separator(),
        entry(kCmdExpandAll, "&Expand All", item->hasChildren()),
        entry(kCmdCollapseAll, "Co&llapse All", item->hasChildren()),
        separator(),
        entry(kCmdGetNow, waiting ? "&Get Now!" : "Get Now!", waiting),
    };
    // Jump to Original appears only for a finished page and is enabled only on a non-primary item,
    // since the primary item is the original.
    if (page->state == WebPage::kDone)
        menu.push_back(entry(kCmdJumpToOriginal, "&Jump to Original", !isPrimary(item)));
    // Properties always closes the menu, after a separator, whatever the page state.
    menu.push_back(separator());
    menu.push_back(entry(kCmdProperties, "&Properties...", true));
    return menu;
}
