// The example site crawled from a real nginx, saved as a map with and
// without the page texts, and opened again after the server has gone.
#include "SiteExplorerFixture.h"
#include "SiteMapContent.h"
#include "support/NginxServer.h"
#include "support/TempDir.h"

#include "cache/Cache.h"
#include "retrieval/AgentManager.h"
#include "site/SiteExplorer.h"
#include "site/SiteMapFile.h"
#include "site/WebLink.h"
#include "site/WebPage.h"

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace {

// What a map keeps of one page, comparable between two explorers.
struct PageView {
    int state = 0;
    std::string title;
    int size = 0;
    std::vector<std::tuple<int, std::string, std::string>> links;
    std::vector<std::string> children;
    std::vector<std::string> referrers;

    // The defaulted comparison checks every field, so two views are equal only when state, title,
    // size, links and both relation lists all match.
    bool operator==(const PageView&) const = default;
};

std::string addressText(const URL& url)
{
    Str text;
    url.getURLString(text, 1);
    return static_cast<const char*>(text);
}

// The finished pages without errors, by address; relations to pages that are
// not among them are left out, as a map leaves them out.
std::map<std::string, PageView> viewOf(const SiteExplorer& explorer)
{
    std::map<std::string, PageView> out;
    // Relations are compared as sorted addresses, so a reopened map may list them in any order.
    auto related = [](const PtrList& list) {
        std::vector<std::string> names;
        for (int i = 0; i < list.len(); ++i) {
            const auto* page = static_cast<const WebPage*>(list.get(i));
            names.push_back(addressText(page->url));
        }
        std::sort(names.begin(), names.end());
        return names;
    };
    for (int i = 0; i < explorer.pages.len(); ++i) {
        const WebPage* page = explorer.pageAt(i);
        PageView view { page->state, static_cast<const char*>(page->text), page->size, {},
            related(page->children), related(page->referrers) };
        for (int l = 0; l < page->links.len(); ++l) {
            const auto* link = static_cast<const WebLink*>(page->links.get(l));
            view.links.emplace_back(link->type, addressText(link->url), static_cast<const char*>(link->name));
        }
        // Keyed by the address text, so two explorers are compared page by page whatever their
        // page order.
        out[addressText(page->url)] = view;
    }
    return out;
}

TEST(SiteMapFileNetwork, CrawledSiteOpensAgainWithoutTheServer)
{
    if (!NginxServer::available())
        GTEST_SKIP() << "nginx is not installed";
    ensureTestCache();
    auto nginx = std::make_unique<NginxServer>();
    // The example site is copied into the server's tree, so the crawl sees the same pages on every
    // run.
    ASSERT_TRUE(nginx->copyTree(TW_SOURCE_DIR "/examples/site"));
    ASSERT_TRUE(nginx->start()) << nginx->errorLog();

    TempDir folder("tw-sitemap-net");
    std::map<std::string, PageView> crawled;
    std::map<std::string, std::string> bodies;
    {
        AgentManager agents;
        SiteExplorer explorer;
        explorer.setAgentManager(&agents);
        // Agents are configured before the crawl begins.
        agents.configure(1, 1);
        ASSERT_NE(explorer.addStartPage(addressOf(nginx->url("/index.html"))), nullptr);
        const bool finished = crawlWithAgents(explorer, agents);
        // Stopped before the ASSERT, so the agents stop even when the crawl did not finish and the
        // test returns early.
        agents.stopAll();
        ASSERT_TRUE(finished);
        crawled = viewOf(explorer);
        ASSERT_EQ(crawled.size(), 8u); // members.html is an error page, and kept too
        for (int i = 0; i < explorer.pages.len(); ++i) {
            Str body;
            // A return of 0 means the page's text could be loaded; these texts are what the map
            // saved with them must give back.
            if (explorer.pageAt(i)->loadText(body, 0, 1) == 0)
                bodies[addressText(explorer.pageAt(i)->url)] = static_cast<const char*>(body);
        }
        ASSERT_EQ(bodies.size(), crawled.size() - 1); // error pages are not cached
        SiteMapFile map(explorer);
        map.path = folder.file("with.web").c_str();
        // Two maps of one crawl: with.web saved with 1 and without.web with 0. The loop below
        // checks that only with.web gives the texts back.
        ASSERT_EQ(map.save(nullptr, 1), SiteMapFile::kOk);
        map.path = folder.file("without.web").c_str();
        ASSERT_EQ(map.save(nullptr, 0), SiteMapFile::kOk);
        // The explorer is emptied before it leaves scope, and the server is stopped after, so
        // nothing loaded later can come from either.
        explorer.clearAll();
    }
    nginx.reset();

    for (const char* name : { "without.web", "with.web" }) {
        const bool withSource = std::string(name) == "with.web";
        SCOPED_TRACE(name);
        // Clearing the cache before each load means any page text found afterwards can only have
        // come from the map file.
        ASSERT_EQ(CacheClear(), 0);
        SiteExplorer fresh;
        SiteMapFile map(fresh);
        map.path = folder.file(name).c_str();
        ASSERT_EQ(map.load(), SiteMapFile::kOk);
        // The reopened map must match the crawl on every page kept in the view, including the
        // error page.
        EXPECT_EQ(viewOf(fresh), crawled);
        EXPECT_TRUE(relationsSymmetric(fresh));
        for (int i = 0; i < fresh.pages.len(); ++i) {
            const WebPage* page = fresh.pageAt(i);
            SCOPED_TRACE(addressText(page->url));
            // Every reopened page has level 0, whatever its level was during the crawl.
            EXPECT_EQ(page->level, 0);
            Str body;
            if (page->state == WebPage::kError) {
                // Error pages had no cached text, so neither map can give one back.
                EXPECT_EQ(page->loadText(body, 0, 1), 1);
                continue;
            }
            // With with.web each text matches the crawled body; with without.web loadText returns
            // 1 and leaves the body empty.
            EXPECT_EQ(page->loadText(body, 0, 1), withSource ? 0 : 1);
            EXPECT_EQ(std::string(body), withSource ? bodies[addressText(page->url)] : "");
        }
    }
}

} // namespace
