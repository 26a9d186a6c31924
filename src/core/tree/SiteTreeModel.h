#pragma once

#include "core/tree/GoToPageSearch.h"
#include "core/tree/TreeCommands.h"
#include "foundation/Str.h"
#include "site/WebPage.h"

#include <cstddef>
#include <vector>

class EngineControl;
class SiteExplorer;
class TreeObserver;
class URL;
struct TreeItem;

// The explored sites as a tree, without any widget: a root item, one item per
// opened site below it, and below each page the pages it links to. A page may
// be shown by several items; the first entry of its `viewItems` is its
// primary item, the only one that gets the page's children as they arrive.
// The model is the only writer of `viewItems`; a handle is the item's address.
//
// The explorer must outlive the model. The model receives the explorer's
// page-change reports while it exists. Changes are reported to the observer;
// all calls happen on the user-interface thread.
class SiteTreeModel {
public:
    // Tree image indexes.
    enum Image {
        kImageRoot = 0,
        kImageWaiting = 1,
        kImageInProgress = 2,
        kImageFailed = 3,
        kImageDone = 4,
        kImageDuplicate = 5,
        kImageViolating = 6,
    };
    // Whether a finished page violates the ratings; set only while ratings
    // are enabled and marking is on.
    using ViolationTest = bool (*)(const WebPage& page);

    SiteTreeModel(SiteExplorer& explorer, EngineControl& engine);
    ~SiteTreeModel();
    SiteTreeModel(const SiteTreeModel&) = delete;
    SiteTreeModel& operator=(const SiteTreeModel&) = delete;

    void setObserver(TreeObserver* observer) { m_observer = observer; }
    void setAutoExpand(int autoExpand) { m_autoExpand = autoExpand; }
    void setViolationTest(ViolationTest test) { m_violates = test; }
    bool dupChildren() const { return m_dupChildren; }
    // Changes how a page linked from several pages is shown, and the tree with
    // it: on, only below the first referrer shown (other occurrences that are
    // leaves go); off, below every occurrence of its referrers.
    void setDupChildren(bool on);

    // Structure.
    TreeItem* root() const { return m_root; }
    static WebPage::ViewHandle handleOf(const TreeItem* item);
    static TreeItem* itemOf(WebPage::ViewHandle handle);
    // The page an item shows; null for the root or a null item.
    static WebPage* pageOf(const TreeItem* item);
    // Ancestors minus one: 0 for a site item, -1 for the root.
    static int levelOf(const TreeItem* item);
    static bool isSiteItem(const TreeItem* item);
    static bool isPrimary(const TreeItem* item);
    size_t itemCount() const { return m_itemCount; }

    // What the tree shows for an item: the title of a finished page, else the
    // address without fragment; the full text (a view shortens it).
    Str itemText(const TreeItem* item) const;
    int itemImage(const TreeItem* item) const;
    bool explorationRunning() const;

    // Selection. Selecting an item expands its collapsed ancestors so that it
    // can be seen; null clears the selection.
    TreeItem* selected() const { return m_selected; }
    void select(TreeItem* item);
    void setExpanded(TreeItem* item, bool expanded);

    // Opening a site: the start page for the address gets a new item below
    // the root, which is selected. Null when the explorer refuses the address.
    TreeItem* openSite(const URL& url);
    // A page changed (reason 1) or was read from a site map (reason -1). A
    // map announces its pages in saved order once all of them are linked.
    void onPageChanged(WebPage* page, int reason);
    // Selects the primary item of the page with that address; 0 when it has
    // one, else 1 and nothing changes.
    int selectPageByUrl(const URL& url);

    // Commands on an item (the window passes the selected one).
    void stop();
    void removeAll();
    void removeSite(TreeItem* item);
    void reloadSite(TreeItem* item);
    // Makes the item its page's primary one and fetches the waiting page now.
    // 0 when the request was made, 1 otherwise.
    int getNow(TreeItem* item);
    void jumpToOriginal(TreeItem* item);
    void expandAll(TreeItem* item);
    void collapseAll(TreeItem* item);
    // Selects the next matching page item; null when there is none (the
    // window then beeps).
    TreeItem* goToPage(const GoToPageQuery& query);

    // The context menu of an item, as entries the window turns into a menu.
    MenuEntries contextMenu(const TreeItem* item) const;

private:
    // How far a removal reaches beyond the items it is given.
    enum class Reach {
        kSubtrees, // the items and their subtrees
        kPrimaryPages, // and every other item of a page whose primary item goes
    };

    TreeItem* newItem(WebPage* page);
    void appendChildren(TreeItem* parent, const std::vector<WebPage*>& pages);
    void addSiteItem(WebPage* page);
    void addChildItems(TreeItem* item, bool skipShownBelow);
    void addMapPage(WebPage* page);
    void pageChanged(WebPage* page);
    void expandRootOnce();
    void notifyChanged(const TreeItem* item);
    void notifyStatus();

    // Removal: deletes the items with their subtrees, takes their handles out
    // of their pages and reports the removed rows; the pages of the removed
    // items are added to `removedPages` when it is given.
    void removeItems(
        const std::vector<TreeItem*>& items, Reach reach, std::vector<WebPage*>* removedPages = nullptr);
    void markForRemoval(const std::vector<TreeItem*>& items, Reach reach, std::vector<TreeItem*>& marked);
    static void dropHandles(const std::vector<TreeItem*>& marked, std::vector<WebPage*>& pages);
    void detachMarked(const std::vector<TreeItem*>& marked);
    void detachFromParent(TreeItem* parent);
    void destroyTree(TreeItem* top);
    std::vector<TreeItem*> leavesWhere(TreeItem* top, bool (*keep)(const TreeItem*)) const;

    // The surgery steps shared by stop, remove and reload.
    void stopEngine();
    void resumeEngine();
    void addMissingChildItems();
    void reloadSubtree(TreeItem* site);

    SiteExplorer& m_explorer;
    EngineControl& m_engine;
    TreeObserver* m_observer = nullptr;
    TreeItem* m_root = nullptr;
    TreeItem* m_selected = nullptr;
    bool m_rootNeverExpanded = true;
    bool m_dupChildren = false;
    int m_autoExpand = 0;
    ViolationTest m_violates = nullptr;
    size_t m_itemCount = 0;
};
