// The operations of SiteTreeModel that delete items: stop, remove, reload and
// changing how duplicates are shown, with the removal machinery they share.
// Every removal is linear in the items it touches: items are marked first,
// each page's handle list is filtered once, and each parent's child list is
// compacted once.
#include "core/tree/SiteTreeModel.h"

#include "cache/Cache.h"
#include "core/app/EngineControl.h"
#include "core/tree/TreeItem.h"
#include "core/tree/TreeObserver.h"
#include "site/SiteExplorer.h"

#include <algorithm>
#include <unordered_set>

namespace {

bool unfinished(const TreeItem* item)
{
    int state = item->page->state;
    return state >= WebPage::kWaiting && state <= WebPage::kParsed;
}

bool notPrimary(const TreeItem* item)
{
    return !SiteTreeModel::isPrimary(item);
}

// Above this many separate runs of removed rows under one parent, the parent's
// rows are reported as all removed and the kept ones inserted again: two
// reports and one pass instead of a shift of the tail per run.
constexpr int kMaxRemovalRuns = 8;

} // namespace

void SiteTreeModel::stopEngine()
{
    m_engine.stopWork();
}

void SiteTreeModel::resumeEngine()
{
    m_engine.resumeWork();
    notifyStatus();
}

// The items below `top` to delete when every leaf for which `prunable` holds
// is deleted, children first, so that an item whose children all went and
// which is prunable itself goes too. Returns the topmost such items.
std::vector<TreeItem*> SiteTreeModel::leavesWhere(TreeItem* top, bool (*prunable)(const TreeItem*)) const
{
    std::vector<TreeItem*> order = subtreeInPreOrder(top);
    for (auto at = order.rbegin(); at != order.rend(); ++at) {
        TreeItem* item = *at;
        bool allChildrenGo = std::all_of(item->children.begin(), item->children.end(),
            [](const TreeItem* child) { return child->doomed; });
        item->doomed = item != top && allChildrenGo && prunable(item);
    }
    std::vector<TreeItem*> topmost;
    for (TreeItem* item : order) {
        if (item->doomed && !item->parent->doomed)
            topmost.push_back(item);
    }
    for (TreeItem* item : order)
        item->doomed = false;
    return topmost;
}

// Marks the items and their subtrees; with kPrimaryPages, an item that is its
// page's primary item brings every other item of the page (and its subtree).
void SiteTreeModel::markForRemoval(
    const std::vector<TreeItem*>& items, Reach reach, std::vector<TreeItem*>& marked)
{
    std::vector<TreeItem*> pending(items.begin(), items.end());
    while (!pending.empty()) {
        TreeItem* at = pending.back();
        pending.pop_back();
        if (at->doomed)
            continue;
        at->doomed = true;
        marked.push_back(at);
        pending.insert(pending.end(), at->children.begin(), at->children.end());
        if (reach == Reach::kPrimaryPages && isPrimary(at)) {
            for (WebPage::ViewHandle handle : at->page->viewItems) {
                if (!itemOf(handle)->doomed)
                    pending.push_back(itemOf(handle));
            }
        }
    }
}

// Takes the marked items' handles out of their pages, one pass per page, and
// collects those pages.
void SiteTreeModel::dropHandles(const std::vector<TreeItem*>& marked, std::vector<WebPage*>& pages)
{
    std::unordered_set<WebPage*> seen;
    for (const TreeItem* item : marked) {
        if (item->page && seen.insert(item->page).second)
            pages.push_back(item->page);
    }
    for (WebPage* page : pages) {
        std::erase_if(page->viewItems, [](WebPage::ViewHandle handle) { return itemOf(handle)->doomed; });
    }
}

// Takes the marked children out of `parent`'s list and reports the rows.
void SiteTreeModel::detachFromParent(TreeItem* parent)
{
    auto& children = parent->children;
    std::vector<std::pair<int, int>> runs;
    for (int i = 0; i < static_cast<int>(children.size()); ++i) {
        if (!children[i]->doomed)
            continue;
        if (!runs.empty() && runs.back().second == i - 1)
            runs.back().second = i;
        else
            runs.emplace_back(i, i);
    }
    if (runs.empty())
        return;
    if (static_cast<int>(runs.size()) <= kMaxRemovalRuns) {
        for (auto run = runs.rbegin(); run != runs.rend(); ++run) {
            if (m_observer)
                m_observer->beginRemoveItems(parent, run->first, run->second);
            children.erase(children.begin() + run->first, children.begin() + run->second + 1);
            if (m_observer)
                m_observer->endRemoveItems();
        }
    } else {
        std::vector<TreeItem*> kept;
        kept.reserve(children.size());
        std::copy_if(children.begin(), children.end(), std::back_inserter(kept),
            [](const TreeItem* child) { return !child->doomed; });
        if (m_observer)
            m_observer->beginRemoveItems(parent, 0, static_cast<int>(children.size()) - 1);
        children.clear();
        if (m_observer) {
            m_observer->endRemoveItems();
            if (!kept.empty())
                m_observer->beginInsertItems(parent, 0, static_cast<int>(kept.size()) - 1);
        }
        children = std::move(kept);
        if (m_observer && !children.empty())
            m_observer->endInsertItems();
    }
    for (int i = runs.front().first; i < static_cast<int>(children.size()); ++i)
        children[i]->row = i;
}

void SiteTreeModel::detachMarked(const std::vector<TreeItem*>& marked)
{
    std::vector<TreeItem*> parents;
    for (TreeItem* item : marked) {
        if (item->parent && !item->parent->doomed)
            parents.push_back(item->parent);
    }
    std::sort(parents.begin(), parents.end());
    parents.erase(std::unique(parents.begin(), parents.end()), parents.end());
    for (TreeItem* parent : parents)
        detachFromParent(parent);
}

void SiteTreeModel::removeItems(
    const std::vector<TreeItem*>& items, Reach reach, std::vector<WebPage*>* removedPages)
{
    std::vector<TreeItem*> marked;
    markForRemoval(items, reach, marked);
    if (marked.empty())
        return;
    std::vector<WebPage*> pages;
    dropHandles(marked, pages);
    if (m_selected && m_selected->doomed)
        select(nullptr);
    detachMarked(marked);
    for (TreeItem* item : marked)
        delete item;
    m_itemCount -= marked.size();
    if (removedPages)
        removedPages->insert(removedPages->end(), pages.begin(), pages.end());
}

void SiteTreeModel::destroyTree(TreeItem* top)
{
    std::vector<TreeItem*> items = subtreeInPreOrder(top);
    for (TreeItem* item : items)
        delete item;
    m_itemCount -= items.size();
}

// The selected item stays selected when it survives; the root is selected
// otherwise.
void SiteTreeModel::stop()
{
    TreeItem* kept = m_selected;
    stopEngine();
    select(nullptr);
    const std::vector<TreeItem*> going = leavesWhere(m_root, unfinished);
    for (const TreeItem* at = kept; at && kept; at = at->parent) {
        if (std::find(going.begin(), going.end(), at) != going.end())
            kept = nullptr;
    }
    removeItems(going, Reach::kSubtrees);
    select(kept ? kept : m_root);
    m_explorer.discardUnshown();
    resumeEngine();
}

void SiteTreeModel::removeAll()
{
    stopEngine();
    select(nullptr);
    if (m_observer)
        m_observer->beginResetTree();
    // The explorer deletes every page below, so their handles need no care.
    destroyTree(m_root);
    m_root = newItem(nullptr);
    m_rootNeverExpanded = true;
    if (m_observer)
        m_observer->endResetTree();
    select(m_root);
    m_explorer.clearAll();
    resumeEngine();
}

void SiteTreeModel::removeSite(TreeItem* item)
{
    if (!isSiteItem(item))
        return;
    setExpanded(item, false);
    if (!isPrimary(item)) {
        // A second opening of a site shown elsewhere: only this occurrence.
        removeItems({ item }, Reach::kSubtrees);
        return;
    }
    stopEngine();
    m_explorer.requeueWaiting();
    select(nullptr);
    removeItems(leavesWhere(item, notPrimary), Reach::kSubtrees);
    removeItems({ item }, Reach::kPrimaryPages);
    select(m_root);
    m_explorer.discardUnshown();
    resumeEngine();
}

// Deletes everything below the site item, frees the cached copies of the
// pages those items showed, and drops the pages no longer shown.
void SiteTreeModel::reloadSubtree(TreeItem* site)
{
    removeItems(leavesWhere(site, notPrimary), Reach::kSubtrees);
    std::vector<WebPage*> pages;
    CacheBlock();
    removeItems(site->children, Reach::kPrimaryPages, &pages);
    for (const WebPage* page : pages)
        CacheFreePage(page->url);
    CacheUnblock();
    m_explorer.discardUnshown();
}

void SiteTreeModel::reloadSite(TreeItem* item)
{
    WebPage* page = pageOf(item);
    if (!isSiteItem(item) || !isPrimary(item)
        || (page->state != WebPage::kDone && page->state != WebPage::kError))
        return;
    setExpanded(item, false);
    stopEngine();
    m_explorer.requeueWaiting();
    reloadSubtree(item);
    if (page->children.len() == 0) {
        CacheFreePage(page->url);
        m_explorer.reloadPage(page);
    }
    m_engine.forgetCredentials();
    resumeEngine();
    notifyChanged(item);
    getNow(item);
}

// For every item, children first, an item below it for each child of its
// page not shown directly below it. Items added here are not visited.
void SiteTreeModel::addMissingChildItems()
{
    std::vector<TreeItem*> order = subtreeInPreOrder(m_root);
    for (auto at = order.rbegin(); at != order.rend(); ++at) {
        if ((*at)->page)
            addChildItems(*at, true);
    }
}

void SiteTreeModel::setDupChildren(bool on)
{
    if (on == m_dupChildren)
        return;
    m_dupChildren = on;
    stopEngine();
    m_explorer.requeueWaiting();
    if (on)
        removeItems(leavesWhere(m_root, notPrimary), Reach::kSubtrees);
    else
        addMissingChildItems();
    resumeEngine();
}
