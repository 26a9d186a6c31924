// A page's level is its shortest link distance from the start page, whatever
// the order in which pages finish: a link that gives a known page a shorter
// path lowers its level and those of the pages below it.
#include "site/SiteExplorer.h"
#include "site/WebLink.h"
#include "site/WebPage.h"

#include <deque>
#include <utility>
#include <vector>

// Called under `lock`, from the take-over of a link. The lowering spreads
// breadth first over the children of pages whose links were taken over;
// each page is lowered at most once per level it loses, so the work is
// bounded by the levels times the links. A page whose links the level limit
// held back and that is now above the limit takes them over again (links to
// pages that are already its children add nothing).
void SiteExplorer::lowerLevel(WebPage* page, int level)
{
    std::deque<std::pair<WebPage*, int>> pending { { page, level } };
    while (!pending.empty()) {
        auto [at, newLevel] = pending.front();
        pending.pop_front();
        if (newLevel >= at->level)
            continue;
        const bool wasHeldBack = maxLevels > 0 && at->level + 1 > maxLevels;
        at->level = newLevel;
        for (int i = 0; i < at->children.len(); ++i) {
            auto* child = static_cast<WebPage*>(at->children.get(i));
            if (child->level > newLevel + 1)
                pending.emplace_back(child, newLevel + 1);
        }
        if (wasHeldBack && newLevel + 1 <= maxLevels)
            takeOverHeldBackLinks(at);
    }
}

// A page whose links were (or are being) taken over while the level limit
// held them back: a finished page takes them over now, the page whose
// take-over pump() is spreading over several steps starts it again.
void SiteExplorer::takeOverHeldBackLinks(WebPage* page)
{
    if (m_takeOver.page == page) {
        m_takeOver.next = 0;
        return;
    }
    if (page->state != WebPage::kDone)
        return;
    TakeOver again;
    beginTakeOver(again, page);
    for (int i = 0; i < page->links.len(); ++i)
        takeOverLink(again, static_cast<WebLink*>(page->links.get(i)));
    page->children.shrinkToFit();
    m_grown.push_back(page);
}

// Tells about the finished pages that gained children, once `lock` is let go.
void SiteExplorer::notifyGrown()
{
    std::vector<WebPage*> grown;
    grown.swap(m_grown);
    for (WebPage* page : grown)
        notifyChanged(page);
}
