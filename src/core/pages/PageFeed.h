#pragma once

#include "core/pages/PageRow.h"
#include "core/pages/PageRows.h"

#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

class SiteExplorer;
class WebPage;

// Keeps a Pages table current while a site is explored: each call reports
// the pages that finished since the last one, and the earlier pages whose
// count of linking pages changed, without building every row again. When
// the explorer's list of pages changed other than by growing (a site was
// removed, a page reloaded), or the chosen site changed, it asks for a
// reload of every row instead. With a site chosen (Extras::site) a finished
// page joins when a page of the site links to it; a page that joins only
// after it was passed over, or that links to pages passed over, may bring
// others with it, so that reloads too.
class PageFeed {
public:
    struct Update {
        bool reload = false; // `rows` holds every finished page; drop the old rows
        std::vector<PageRow> rows; // to put into the table
        // Pages already reported whose count of linking pages changed, with
        // the new count: on a site with many cross links most updates are
        // these, and building their whole rows again cost the crawl speed.
        std::vector<std::pair<std::string, int>> linksIn;
    };

    // What changed since the last call; the engine's lock is held meanwhile.
    Update take(SiteExplorer& explorer, const PageRows::Extras& extras);
    // The next call reports every page again.
    void forget();

private:
    struct Known {
        const WebPage* page = nullptr;
        int linksIn = -1; // -1: not finished when last seen
    };

    bool stillMatches(const SiteExplorer& explorer) const;
    bool joinsSite(const WebPage& page) const;
    bool linksPassedOver(const WebPage& page) const;
    Update reloadAll(const SiteExplorer& explorer, const PageRows::Extras& extras);

    std::vector<Known> m_known; // the explorer's pages, in its order
    const WebPage* m_site = nullptr; // the site of the last call, compared only
    std::unordered_set<const WebPage*> m_members; // the site's pages, when one is chosen
    std::unordered_set<const WebPage*> m_passedOver; // finished pages of other sites
};
