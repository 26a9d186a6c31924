#include "core/tree/SiteTreeModel.h"

#include "core/app/PageChangeDispatcher.h"
#include "core/tree/TreeItem.h"
#include "core/tree/TreeObserver.h"
#include "site/SiteExplorer.h"
#include "url/URL.h"

#include <algorithm>

namespace {

// The pages of an item's children, sorted, to ask "is this page already
// shown directly below the item?" without a scan per question.
std::vector<const WebPage*> pagesBelow(const TreeItem* item)
{
    std::vector<const WebPage*> pages;
    pages.reserve(item->children.size());
    for (const TreeItem* child : item->children)
        pages.push_back(child->page);
    std::sort(pages.begin(), pages.end());
    return pages;
}

bool contains(const std::vector<const WebPage*>& sorted, const WebPage* page)
{
    return std::binary_search(sorted.begin(), sorted.end(), page);
}

} // namespace

SiteTreeModel::SiteTreeModel(SiteExplorer& explorer, EngineControl& engine)
    : m_explorer(explorer)
    , m_engine(engine)
{
    m_root = newItem(nullptr);
    PageChangeDispatcher::attach(m_explorer, this);
}

SiteTreeModel::~SiteTreeModel()
{
    PageChangeDispatcher::detach(m_explorer, this);
    // Every handle a page holds is one of ours; none may outlive the items.
    for (TreeItem* at : subtreeInPreOrder(m_root)) {
        if (at->page)
            at->page->viewItems.clear();
    }
    destroyTree(m_root);
}

WebPage::ViewHandle SiteTreeModel::handleOf(const TreeItem* item)
{
    return reinterpret_cast<WebPage::ViewHandle>(item);
}

TreeItem* SiteTreeModel::itemOf(WebPage::ViewHandle handle)
{
    return reinterpret_cast<TreeItem*>(handle);
}

WebPage* SiteTreeModel::pageOf(const TreeItem* item)
{
    return item ? item->page : nullptr;
}

int SiteTreeModel::levelOf(const TreeItem* item)
{
    int level = -1;
    for (const TreeItem* at = item ? item->parent : nullptr; at; at = at->parent)
        ++level;
    return level;
}

bool SiteTreeModel::isSiteItem(const TreeItem* item)
{
    return item && item->page && item->parent && !item->parent->parent;
}

bool SiteTreeModel::isPrimary(const TreeItem* item)
{
    return item && item->page && !item->page->viewItems.empty()
        && item->page->viewItems.front() == handleOf(item);
}

Str SiteTreeModel::itemText(const TreeItem* item) const
{
    if (item == m_root)
        return Str("Trellisway");
    const WebPage* page = pageOf(item);
    if (!page)
        return Str();
    if (page->state == WebPage::kDone)
        return page->text;
    Str address;
    page->url.getURLString(address, 0);
    return address;
}

int SiteTreeModel::itemImage(const TreeItem* item) const
{
    if (item == m_root)
        return kImageRoot;
    const WebPage* page = pageOf(item);
    if (!page)
        return -1;
    switch (page->state) {
    case WebPage::kWaiting:
        return kImageWaiting;
    case WebPage::kFetching:
    case WebPage::kParsing:
    case WebPage::kParsed:
        return kImageInProgress;
    case WebPage::kError:
        return kImageFailed;
    case WebPage::kDone:
        if (!isPrimary(item))
            return kImageDuplicate;
        return m_violates && m_violates(*page) ? kImageViolating : kImageDone;
    default:
        return -1;
    }
}

bool SiteTreeModel::explorationRunning() const
{
    return m_explorer.isBusy();
}

TreeItem* SiteTreeModel::newItem(WebPage* page)
{
    TreeItem* item = new TreeItem;
    item->page = page;
    ++m_itemCount;
    return item;
}

// Appends one item per page below `parent`, reported as one range of rows.
void SiteTreeModel::appendChildren(TreeItem* parent, const std::vector<WebPage*>& pages)
{
    if (pages.empty())
        return;
    int first = static_cast<int>(parent->children.size());
    if (m_observer)
        m_observer->beginInsertItems(parent, first, first + static_cast<int>(pages.size()) - 1);
    parent->children.reserve(parent->children.size() + pages.size());
    for (WebPage* page : pages) {
        TreeItem* item = newItem(page);
        item->parent = parent;
        item->row = static_cast<int>(parent->children.size());
        parent->children.push_back(item);
        // A new item's handle cannot be in the list yet, so no search for it.
        page->viewItems.push_back(handleOf(item));
    }
    if (m_observer)
        m_observer->endInsertItems();
}

void SiteTreeModel::notifyChanged(const TreeItem* item)
{
    if (m_observer)
        m_observer->itemChanged(item);
}

void SiteTreeModel::notifyStatus()
{
    if (m_observer)
        m_observer->statusNeedsRefresh();
}

void SiteTreeModel::setExpanded(TreeItem* item, bool expanded)
{
    if (!item || item->expanded == expanded)
        return;
    item->expanded = expanded;
    if (m_observer)
        m_observer->expansionChanged(item, expanded);
}

void SiteTreeModel::expandRootOnce()
{
    if (!m_rootNeverExpanded)
        return;
    m_rootNeverExpanded = false;
    setExpanded(m_root, true);
}

void SiteTreeModel::select(TreeItem* item)
{
    if (item) {
        std::vector<TreeItem*> collapsed;
        for (TreeItem* at = item->parent; at; at = at->parent) {
            if (!at->expanded)
                collapsed.push_back(at);
        }
        for (auto at = collapsed.rbegin(); at != collapsed.rend(); ++at)
            setExpanded(*at, true);
    }
    if (item == m_selected)
        return;
    m_selected = item;
    if (m_observer)
        m_observer->selectionChanged(item);
}

void SiteTreeModel::addSiteItem(WebPage* page)
{
    appendChildren(m_root, { page });
}

TreeItem* SiteTreeModel::openSite(const URL& url)
{
    WebPage* page = m_explorer.addStartPage(url);
    if (!page)
        return nullptr;
    addSiteItem(page);
    TreeItem* item = m_root->children.back();
    expandRootOnce();
    select(item);
    return item;
}

// Items below `item` for its page's children: with DupChildren on only for
// pages not shown anywhere yet; with `skipShownBelow` not for pages already
// shown directly below the item.
void SiteTreeModel::addChildItems(TreeItem* item, bool skipShownBelow)
{
    const WebPage* page = item->page;
    std::vector<const WebPage*> shown;
    if (skipShownBelow && item->hasChildren())
        shown = pagesBelow(item);
    std::vector<WebPage*> add;
    for (int i = 0; i < page->children.len(); ++i) {
        WebPage* child = static_cast<WebPage*>(page->children.get(i));
        if (m_dupChildren && !child->viewItems.empty())
            continue;
        if (!shown.empty() && contains(shown, child))
            continue;
        add.push_back(child);
    }
    appendChildren(item, add);
}

void SiteTreeModel::onPageChanged(WebPage* page, int reason)
{
    if (!page)
        return;
    if (reason == -1)
        addMapPage(page);
    else if (reason == 1)
        pageChanged(page);
}

void SiteTreeModel::pageChanged(WebPage* page)
{
    // Adding child items never changes this page's own list, but copy it so
    // that an observer cannot pull it away under the loop.
    const std::vector<WebPage::ViewHandle> handles = page->viewItems;
    for (size_t i = 0; i < handles.size(); ++i) {
        TreeItem* item = itemOf(handles[i]);
        notifyChanged(item);
        if (item == m_selected && m_observer)
            m_observer->panesNeedRefresh(item);
        if (i == 0 && page->state == WebPage::kDone) {
            // A page reported done twice must not get its children twice.
            addChildItems(item, true);
            if (m_autoExpand == 1 && item->hasChildren())
                setExpanded(item, true);
        }
    }
    if (!handles.empty() && isSiteItem(itemOf(handles.front())) && m_selected == m_root && m_observer)
        m_observer->panesNeedRefresh(m_root);
}

// A page read from a site map. The map announces its pages in the order the
// crawl finished them, with the whole graph already in place, so the tree is
// built as the crawl built it: a page that is not shown yet starts a site,
// and each page's children go below its primary item only. Each page is
// placed once and each relation gives at most one item, so the work grows
// with the pages and links, however densely they are linked.
void SiteTreeModel::addMapPage(WebPage* page)
{
    if (page->viewItems.empty()) {
        addSiteItem(page);
        setExpanded(m_root, true);
        m_rootNeverExpanded = false;
    }
    if (page->state == WebPage::kDone)
        addChildItems(itemOf(page->viewItems.front()), true);
    notifyStatus();
}

int SiteTreeModel::selectPageByUrl(const URL& url)
{
    WebPage* page = m_explorer.findPage(url, 1, 1);
    if (!page || page->viewItems.empty())
        return 1;
    select(itemOf(page->viewItems.front()));
    return 0;
}

int SiteTreeModel::getNow(TreeItem* item)
{
    WebPage* page = pageOf(item);
    if (!page || page->state != WebPage::kWaiting)
        return 1;
    TreeItem* formerPrimary = page->viewItems.empty() ? nullptr : itemOf(page->viewItems.front());
    if (page->makePrimary(handleOf(item)) != 0)
        return 1;
    if (formerPrimary != item) {
        notifyChanged(formerPrimary);
        notifyChanged(item);
    }
    return m_explorer.request(page, 0);
}

void SiteTreeModel::jumpToOriginal(TreeItem* item)
{
    WebPage* page = pageOf(item);
    if (page && !page->viewItems.empty())
        select(itemOf(page->viewItems.front()));
}

void SiteTreeModel::expandAll(TreeItem* item)
{
    if (!item || !item->hasChildren())
        return;
    // One walk marks the items and one report tells the view: a view that
    // heard of hundreds of thousands of items one by one would take longer
    // than laying the subtree out once.
    std::vector<TreeItem*> pending { item };
    while (!pending.empty()) {
        TreeItem* at = pending.back();
        pending.pop_back();
        if (!at->hasChildren())
            continue;
        at->expanded = true;
        pending.insert(pending.end(), at->children.begin(), at->children.end());
    }
    if (m_observer)
        m_observer->subtreeExpanded(item);
}

void SiteTreeModel::collapseAll(TreeItem* item)
{
    if (!item || !item->hasChildren())
        return;
    for (TreeItem* at : subtreeInPreOrder(item)) {
        if (at->hasChildren())
            setExpanded(at, false);
    }
}

TreeItem* SiteTreeModel::goToPage(const GoToPageQuery& query)
{
    TreeItem* found = GoToPageSearch::find(*this, m_selected, query);
    if (found)
        select(found);
    return found;
}
