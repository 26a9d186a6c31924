#include "core/pages/PageFeed.h"

#include "site/SiteExplorer.h"
#include "site/WebPage.h"

namespace {

bool finished(const WebPage& page)
{
    return page.state == WebPage::kDone || page.state == WebPage::kError;
}

// Holds the engine's lock while the pages are read: parsing threads add
// referrers and the agents' deliveries move pages into the list.
class EngineLock {
public:
    explicit EngineLock(Sync& sync)
        : m_sync(sync)
        , m_held(sync.block() == 0)
    {
    }
    ~EngineLock()
    {
        if (m_held)
            m_sync.unblock();
    }
    EngineLock(const EngineLock&) = delete;
    EngineLock& operator=(const EngineLock&) = delete;

private:
    Sync& m_sync;
    bool m_held;
};

} // namespace

PageFeed::Update PageFeed::take(SiteExplorer& explorer, const PageRows::Extras& extras)
{
    EngineLock hold(explorer.lock);
    if (m_known.empty() || extras.site != m_site || !stillMatches(explorer))
        return reloadAll(explorer, extras);
    Update update;
    const int count = explorer.pages.len();
    for (int i = 0; i < count; ++i) {
        const WebPage* page = static_cast<const WebPage*>(explorer.pages.get(i));
        if (static_cast<size_t>(i) == m_known.size())
            m_known.push_back({ page, -1 });
        Known& known = m_known[static_cast<size_t>(i)];
        if (!finished(*page) || known.linksIn == page->referrers.len())
            continue;
        const bool seen = known.linksIn >= 0;
        known.linksIn = page->referrers.len();
        const bool member = !m_site || m_members.count(page) > 0;
        if (!member) {
            if (!joinsSite(*page)) {
                m_passedOver.insert(page);
                continue;
            }
            if (seen || linksPassedOver(*page))
                return reloadAll(explorer, extras);
            m_members.insert(page);
        } else if (seen) {
            update.linksIn.emplace_back(PageRows::addressOf(*page), known.linksIn);
            continue;
        }
        update.rows.push_back(PageRows::rowOf(*page, extras));
        update.rows.back().depth = page->level;
    }
    return update;
}

// The site's start page, or a page a page of the site links to.
bool PageFeed::joinsSite(const WebPage& page) const
{
    if (&page == m_site)
        return true;
    for (int i = 0; i < page.referrers.len(); ++i)
        if (m_members.count(static_cast<const WebPage*>(page.referrers.get(i))) > 0)
            return true;
    return false;
}

// A page that joins the site links to pages passed over before: they and
// what they link to may belong to the site now.
bool PageFeed::linksPassedOver(const WebPage& page) const
{
    for (int i = 0; i < page.children.len(); ++i)
        if (m_passedOver.count(static_cast<const WebPage*>(page.children.get(i))) > 0)
            return true;
    return false;
}

void PageFeed::forget()
{
    m_known.clear();
}

// The list only grew since the last call: every page seen is still at its
// place. (A first call reads every page as a reload, with exact depths.)
bool PageFeed::stillMatches(const SiteExplorer& explorer) const
{
    if (static_cast<size_t>(explorer.pages.len()) < m_known.size())
        return false;
    for (size_t i = 0; i < m_known.size(); ++i)
        if (explorer.pages.get(static_cast<int>(i)) != m_known[i].page)
            return false;
    return true;
}

PageFeed::Update PageFeed::reloadAll(const SiteExplorer& explorer, const PageRows::Extras& extras)
{
    m_known.clear();
    m_members.clear();
    m_passedOver.clear();
    m_site = extras.site;
    Update update;
    update.reload = true;
    std::vector<const WebPage*> listed;
    update.rows = PageRows::collect(explorer, extras, &listed);
    if (m_site)
        m_members.insert(listed.begin(), listed.end());
    for (int i = 0; i < explorer.pages.len() && m_site; ++i) {
        const WebPage* page = static_cast<const WebPage*>(explorer.pages.get(i));
        if (finished(*page) && m_members.count(page) == 0)
            m_passedOver.insert(page);
    }
    for (int i = 0; i < explorer.pages.len(); ++i) {
        const WebPage* page = static_cast<const WebPage*>(explorer.pages.get(i));
        m_known.push_back({ page, finished(*page) ? page->referrers.len() : -1 });
    }
    return update;
}
