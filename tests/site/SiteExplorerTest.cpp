// The crawl engine: link take-over with its limits, the page index, parsing
// threads, the cache path and the list operations. These cases feed
// responses directly or from the page cache, so no network is involved; the
// crawls against real servers are in SiteExplorerNetworkTest.cpp.
#include "SiteExplorerFixture.h"

#include "cache/Cache.h"
#include "site/SiteExplorer.h"
#include "site/WebLink.h"
#include "site/WebPage.h"
#include "url/URL.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

URL at(const char* address)
{
    URL url;
    url.setURL(Str(address));
    return url;
}

std::string addressOf(const WebPage* page)
{
    Str out;
    page->url.getURLString(out, 0);
    return static_cast<const char*>(out);
}

std::set<std::string> childAddresses(const WebPage* page)
{
    std::set<std::string> out;
    for (int i = 0; i < page->children.len(); ++i)
        out.insert(addressOf(static_cast<const WebPage*>(page->children.get(i))));
    return out;
}

TEST(SiteExplorer, StartPageMustBeAnHtmlPageAddress)
{
    SiteExplorer explorer;
    for (const char* address : { "http://h.test/x.htm?y=1", "http://h.test/r1.2/readme", "ftp://h.test/x.htm",
             "http://h.test/logo.gif" }) {
        EXPECT_EQ(explorer.addStartPage(at(address)), nullptr) << address;
    }
    EXPECT_FALSE(explorer.isBusy());
    WebPage* page = explorer.addStartPage(at("http://h.test/a.html"));
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->state, WebPage::kWaiting);
    EXPECT_EQ(page->level, 0);
    EXPECT_TRUE(explorer.isBusy());
    // The same address again (host in other case, with a fragment) is the
    // same page; a path in other case is another page, unless path case is
    // ignored.
    EXPECT_EQ(explorer.addStartPage(at("http://H.TEST/a.html#top")), page);
    Str status;
    explorer.statusText(status);
    EXPECT_STREQ(status, "0 pages (1 waiting)");
    WebPage* other = explorer.addStartPage(at("http://h.test/A.html"));
    EXPECT_NE(other, page);
    explorer.statusText(status);
    EXPECT_STREQ(status, "0 pages (2 waiting)");
    explorer.setIgnorePathCase(1);
    EXPECT_EQ(explorer.addStartPage(at("http://h.test/A.HTML")), page);
    explorer.setIgnorePathCase(0);
    EXPECT_EQ(explorer.addStartPage(at("http://h.test/A.html")), other);
}

TEST(SiteExplorer, IndexFollowsTheListsAndSameUrlRules)
{
    SiteExplorer explorer;
    WebPage* page = explorer.addStartPage(at("http://h.test/Dir/Page.html"));
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(explorer.findPage(at("http://H.test/Dir/Page.html#x"), 1, 1), page);
    EXPECT_EQ(explorer.findPage(at("http://h.test/dir/page.HTML"), 1, 1), nullptr);
    EXPECT_EQ(explorer.findPage(at("http://h.test/Dir/Page.html"), 1, 0), nullptr);
    EXPECT_EQ(explorer.findPage(at("http://h.test/Dir/Page.html"), 0, 1), page);
    EXPECT_EQ(explorer.findPage(at("http://h.test:8080/dir/page.html"), 1, 1), nullptr);
    EXPECT_EQ(explorer.findPage(at("http://h.test/dir/other.html"), 1, 1), nullptr);

    explorer.failPage(page, "Error - Could not connect to host");
    EXPECT_EQ(page->state, WebPage::kError);
    EXPECT_STREQ(page->text, "Error - Could not connect to host");
    EXPECT_EQ(explorer.pageAt(0), page);
    EXPECT_EQ(explorer.pageAt(1), nullptr);
    EXPECT_EQ(explorer.findPage(at("http://h.test/Dir/Page.html"), 1, 0), page);
    EXPECT_EQ(explorer.findPage(at("http://h.test/Dir/Page.html"), 0, 1), nullptr);
    EXPECT_FALSE(explorer.isBusy());

    WebPage* adopted = new WebPage(at("http://h.test/map.html"));
    adopted->state = WebPage::kDone;
    EXPECT_EQ(explorer.adoptFinishedPage(adopted), 0);
    EXPECT_EQ(explorer.findPage(at("http://h.test/map.html"), 1, 0), adopted);
    WebPage duplicate(at("http://H.TEST/map.html"));
    EXPECT_EQ(explorer.adoptFinishedPage(&duplicate), 1);
}

// A page at http://www.a.test/d/p.html whose links point at each kind of
// neighbour; each scope accepts its own subset.
TEST(SiteExplorer, ScopeDecidesWhichLinksBecomePages)
{
    const std::string links = "<a href=\"../e/sibling.html\">s</a>"
                              "<a href=\"sub/child.html\">c</a>"
                              "<a href=\"http://WWW.A.TEST/d/upper.html\">u</a>"
                              "<a href=\"http://x.a.test/d/other-host.html\">o</a>"
                              "<a href=\"http://b.test/d/other-domain.html\">d</a>"
                              "<a href=\"/d2/deeper.html\">d2</a>";
    struct Case {
        int scope;
        std::set<std::string> children;
    } cases[] = {
        { SiteExplorer::kEntireDomain,
            { "http://www.a.test/e/sibling.html", "http://www.a.test/d/sub/child.html",
                "http://WWW.A.TEST/d/upper.html", "http://x.a.test/d/other-host.html",
                "http://www.a.test/d2/deeper.html" } },
        // Host names compare without regard to case: WWW.A.TEST is www.a.test.
        { SiteExplorer::kCurrentHost,
            { "http://www.a.test/e/sibling.html", "http://www.a.test/d/sub/child.html",
                "http://WWW.A.TEST/d/upper.html", "http://www.a.test/d2/deeper.html" } },
        // "/d2/" does begin with "/d" but not with "/d/".
        { SiteExplorer::kCurrentPath,
            { "http://www.a.test/d/sub/child.html", "http://WWW.A.TEST/d/upper.html" } },
        { SiteExplorer::kNoLimit,
            { "http://www.a.test/e/sibling.html", "http://www.a.test/d/sub/child.html",
                "http://WWW.A.TEST/d/upper.html", "http://x.a.test/d/other-host.html",
                "http://b.test/d/other-domain.html", "http://www.a.test/d2/deeper.html" } },
        { 7, {} },
    };
    for (const Case& c : cases) {
        SiteExplorer explorer;
        explorer.scope = c.scope;
        WebPage* page = explorer.addStartPage(at("http://www.a.test/d/p.html"));
        explorer.takeResponse(page, Str(htmlResponse("P", links).c_str()));
        EXPECT_EQ(page->state, WebPage::kDone) << c.scope;
        EXPECT_EQ(page->links.len(), 6) << c.scope;
        EXPECT_EQ(childAddresses(page), c.children) << "scope " << c.scope;
        for (int i = 0; i < page->children.len(); ++i) {
            const WebPage* child = static_cast<const WebPage*>(page->children.get(i));
            EXPECT_EQ(child->level, 1);
            ASSERT_EQ(child->referrers.len(), 1);
            EXPECT_EQ(child->referrers.get(0), page);
        }
    }
}

TEST(SiteExplorer, SelfLinksDuplicatesAndNonPageLinksAddNothing)
{
    SiteExplorer explorer;
    WebPage* page = explorer.addStartPage(at("http://h.test/index.html"));
    std::string links = "<a href=\"index.html\">me</a>"
                        "<a href=\"#top\">me again</a>"
                        "<a href=\"a.html\">a</a>"
                        "<a href=\"a.html#part\">a with a fragment</a>"
                        "<img src=\"a.html\">"
                        "<a href=\"search.html?q=1\">query</a>"
                        "<a href=\"file.pdf\">pdf</a>"
                        "<a href=\"mailto:x@h.test\">mail</a>"
                        "<frame src=\"frame.html\">"
                        "<map name=\"m\"><area href=\"area.html\"></map>";
    explorer.takeResponse(page, Str(htmlResponse("Index", links).c_str()));
    EXPECT_EQ(childAddresses(page),
        (std::set<std::string> {
            "http://h.test/a.html", "http://h.test/frame.html", "http://h.test/area.html" }));
    EXPECT_EQ(page->referrers.len(), 0);
    EXPECT_STREQ(page->text, "Index");
    EXPECT_EQ(explorer.waiting.len(), 3);
    EXPECT_EQ(explorer.pages.len(), 1);
}

// A page's level is its shortest link distance from the start page, in
// whatever order the pages finish: index links to long.html and short.html,
// long.html reaches target.html through mid.html, short.html directly, and
// target.html links to deep.html. With three levels allowed, deep.html is
// explored once short.html has shown target.html to be at level 2.
TEST(SiteExplorer, LevelsAreShortestDistancesWhateverTheOrderPagesFinish)
{
    const std::map<std::string, std::string> links = {
        { "index.html", "<a href=long.html>l</a><a href=short.html>s</a>" },
        { "long.html", "<a href=mid.html>m</a>" },
        { "mid.html", "<a href=target.html>t</a>" },
        { "short.html", "<a href=target.html>t</a>" },
        { "target.html", "<a href=deep.html>d</a>" },
        { "deep.html", "<a href=index.html>i</a>" },
    };
    const std::map<std::string, int> expected = {
        { "index.html", 0 },
        { "long.html", 1 },
        { "short.html", 1 },
        { "mid.html", 2 },
        { "target.html", 2 },
        { "deep.html", 3 },
    };
    const std::vector<std::vector<std::string>> orders = {
        { "index.html", "short.html", "long.html", "mid.html", "target.html", "deep.html" },
        { "index.html", "long.html", "mid.html", "short.html", "target.html", "deep.html" },
        // target.html is taken over at level 3, its link to deep.html held back.
        { "index.html", "long.html", "mid.html", "target.html", "short.html", "deep.html" },
    };
    for (const std::vector<std::string>& order : orders) {
        SCOPED_TRACE(order[3] + " fourth");
        SiteExplorer explorer;
        explorer.maxLevels = 3;
        explorer.addStartPage(at("http://h.test/index.html"));
        for (const std::string& name : order) {
            const std::string address = "http://h.test/" + name;
            WebPage* page = explorer.findPage(at(address.c_str()), 0, 1);
            ASSERT_NE(page, nullptr) << name << " was not found waiting";
            explorer.takeResponse(page, Str(htmlResponse(name, links.at(name)).c_str()));
        }
        EXPECT_EQ(explorer.waiting.len(), 0);
        for (const auto& [name, level] : expected) {
            const std::string address = "http://h.test/" + name;
            WebPage* page = explorer.findPage(at(address.c_str()), 1, 1);
            ASSERT_NE(page, nullptr) << name;
            EXPECT_EQ(page->level, level) << name;
        }
        WebPage* target = explorer.findPage(at("http://h.test/target.html"), 1, 0);
        ASSERT_NE(target, nullptr);
        EXPECT_EQ(childAddresses(target), (std::set<std::string> { "http://h.test/deep.html" }));
    }
}

// Serves a small site from the page cache: every page is cached, there are
// no agents at all, and the crawl still completes.
class CachedSiteTest : public ::testing::Test {
protected:
    void SetUp() override { ensureTestCache(); }

    // Caches page `name` of host `m_host` linking to each of `targets`.
    void cachePage(const std::string& name, const std::vector<std::string>& targets, size_t padTo = 0)
    {
        std::string links;
        for (const std::string& target : targets)
            links += "<a href=\"" + target + "\">" + target + "</a>\n";
        std::string text = htmlResponse(name, links, padTo);
        ASSERT_EQ(CacheSavePage(at((full("") + name).c_str()), "", Str(text.c_str())), 0);
    }

    WebPage* start(SiteExplorer& explorer, const std::string& name)
    {
        return explorer.addStartPage(at((full("") + name).c_str()));
    }

    // The address of page `name` on this test's host, as text and parsed.
    std::string full(const std::string& name) const
    {
        std::string out = "http://";
        out += m_host;
        out += '/';
        out += name;
        return out;
    }
    URL addr(const std::string& name) const { return at(full(name).c_str()); }

    std::string m_host = uniqueHost();
};

TEST_F(CachedSiteTest, CachedPagesNeedNoAgentAndLevelsLimitTheDepth)
{
    cachePage("index.html", { "a.html", "b.html" });
    cachePage("a.html", { "c.html", "index.html" });
    cachePage("b.html", { "c.html" });
    cachePage("c.html", { "d.html" });
    cachePage("d.html", {});

    struct Case {
        int maxLevels;
        int pages;
    } cases[] = { { 0, 5 }, { 1, 3 }, { 2, 4 } };
    for (const Case& c : cases) {
        SiteExplorer explorer;
        explorer.maxLevels = c.maxLevels;
        WebPage* index = start(explorer, "index.html");
        ASSERT_TRUE(runToEnd(explorer)) << c.maxLevels;
        EXPECT_EQ(explorer.pages.len(), c.pages) << "maxLevels " << c.maxLevels;
        EXPECT_EQ(explorer.waiting.len(), 0);
        for (int i = 0; i < explorer.pages.len(); ++i) {
            EXPECT_EQ(explorer.pageAt(i)->state, WebPage::kDone);
            // The page keeps its response's status for the exports.
            EXPECT_EQ(explorer.pageAt(i)->statusCode, 200);
        }
        EXPECT_EQ(index->children.len(), 2);
        // The deepest pages keep their links even where no pages are made.
        WebPage* a = explorer.findPage(addr("a.html"), 1, 0);
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->links.len(), 2);
        // c.html and the existing start page, unless level 2 is too deep.
        EXPECT_EQ(a->children.len(), c.maxLevels == 1 ? 0 : 2);
    }
}

TEST_F(CachedSiteTest, SharedPagesAreListedOnceWithEveryReferrer)
{
    cachePage("index.html", { "a.html", "b.html" });
    cachePage("a.html", { "shared.html" });
    cachePage("b.html", { "shared.html", "a.html" });
    cachePage("shared.html", { "index.html" });
    SiteExplorer explorer;
    WebPage* index = start(explorer, "index.html");
    ASSERT_TRUE(runToEnd(explorer));
    EXPECT_EQ(explorer.pages.len(), 4);
    WebPage* shared = explorer.findPage(addr("shared.html"), 1, 0);
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(shared->level, 2);
    ASSERT_EQ(shared->referrers.len(), 2);
    EXPECT_EQ(addressOf(static_cast<WebPage*>(shared->referrers.get(0))), full("a.html"));
    EXPECT_EQ(addressOf(static_cast<WebPage*>(shared->referrers.get(1))), full("b.html"));
    // The link back to the start page is linked, not duplicated, and its
    // level stays 0.
    EXPECT_EQ(shared->children.len(), 1);
    EXPECT_EQ(shared->children.get(0), index);
    EXPECT_EQ(index->level, 0);
    EXPECT_EQ(index->referrers.len(), 1);
}

TEST_F(CachedSiteTest, PageLimitStopsCreationButStillLinksExistingPages)
{
    std::vector<std::string> many;
    for (int i = 1; i <= 12; ++i)
        many.push_back(std::string("p").append(std::to_string(i)).append(".html"));
    cachePage("index.html", many);
    for (int i = 1; i <= 12; ++i)
        cachePage(many[i - 1], { many[i % 12], many[(i + 5) % 12] });

    SiteExplorer explorer;
    explorer.maxPages = 10;
    WebPage* index = start(explorer, "index.html");
    ASSERT_TRUE(runToEnd(explorer));
    EXPECT_EQ(explorer.pages.len(), 10);
    EXPECT_EQ(index->children.len(), 9);
    EXPECT_EQ(explorer.findPage(addr("p10.html"), 1, 1), nullptr);
    // p9 links to p10 (never created) and p3 (exists): only p3 is a child.
    WebPage* p9 = explorer.findPage(addr("p9.html"), 1, 0);
    ASSERT_NE(p9, nullptr);
    EXPECT_EQ(p9->links.len(), 2);
    EXPECT_EQ(childAddresses(p9), (std::set<std::string> { full("p3.html") }));
}

TEST_F(CachedSiteTest, LargeResponsesAreScannedOnParsingThreads)
{
    SiteExplorer explorer;
    WebPage* small = start(explorer, "small.html");
    WebPage* large = start(explorer, "large.html");
    std::string smallText = htmlResponse("Small", "<a href=\"x.html\">x</a>", 16383);
    std::string largeText = htmlResponse("Large &amp; long", "<a href=\"y.html\">y</a>", 40000);
    ASSERT_EQ(smallText.size(), 16383u);

    explorer.takeResponse(small, Str(smallText.c_str()));
    EXPECT_EQ(small->state, WebPage::kDone);
    EXPECT_EQ(small->size, 16383);
    EXPECT_EQ(explorer.parseJobs.len(), 0);

    explorer.takeResponse(large, Str(largeText.c_str()));
    EXPECT_EQ(large->state, WebPage::kParsing);
    EXPECT_STREQ(large->text, "parsing HTML");
    EXPECT_EQ(large->size, 40000);
    EXPECT_EQ(explorer.parseJobs.len(), 1);
    EXPECT_TRUE(explorer.isBusy());

    // Without agents the waiting x.html and y.html cannot be fetched; step
    // until the large page is taken over.
    for (int i = 0; i < 500 && large->state != WebPage::kDone; ++i) {
        if (explorer.pump() == 0)
            WorkSignal::wait(100);
    }
    EXPECT_EQ(large->state, WebPage::kDone);
    EXPECT_STREQ(large->text, "Large & long");
    EXPECT_EQ(childAddresses(large), (std::set<std::string> { full("y.html") }));
    EXPECT_EQ(explorer.parseJobs.len(), 0);
}

TEST_F(CachedSiteTest, MoreThanTwoParseJobsHoldNewRequestsBack)
{
    cachePage("next.html", {});
    SiteExplorer explorer;
    std::vector<WebPage*> large;
    for (int i = 0; i < 3; ++i)
        large.push_back(start(explorer, "big" + std::to_string(i) + ".html"));
    WebPage* next = start(explorer, "next.html");
    for (WebPage* page : large)
        explorer.takeResponse(page, Str(htmlResponse("Big", "", 200000).c_str()));
    ASSERT_EQ(explorer.parseJobs.len(), 3);
    // Three jobs were registered when the step began: nothing is started,
    // even though the cached page could be served at once.
    EXPECT_EQ(explorer.pump(), 1);
    EXPECT_TRUE(explorer.heldBack());
    EXPECT_EQ(next->state, WebPage::kWaiting);
    ASSERT_TRUE(runToEnd(explorer));
    EXPECT_EQ(next->state, WebPage::kDone);
}

TEST_F(CachedSiteTest, StoppedEngineStartsNothing)
{
    cachePage("index.html", {});
    SiteExplorer explorer;
    int changes = 0;
    static int* counter;
    counter = &changes;
    explorer.onPageChanged = [](WebPage*, int reason) {
        EXPECT_EQ(reason, 1);
        ++*counter;
    };
    WebPage* page = start(explorer, "index.html");
    explorer.stopped = 1;
    EXPECT_EQ(explorer.request(page, 1), 1);
    EXPECT_EQ(explorer.pump(), 0);
    EXPECT_EQ(page->state, WebPage::kWaiting);
    explorer.requeuePage(page);
    EXPECT_EQ(changes, 0); // notifications are suppressed while stopped
    explorer.stopped = 0;
    EXPECT_EQ(explorer.pump(), 1);
    EXPECT_EQ(page->state, WebPage::kDone);
    EXPECT_GE(changes, 1);
}

TEST_F(CachedSiteTest, ReloadQueuesAFinishedPageAgainWithoutItsLinks)
{
    cachePage("index.html", { "a.html" });
    cachePage("a.html", {});
    SiteExplorer explorer;
    WebPage* index = start(explorer, "index.html");
    ASSERT_TRUE(runToEnd(explorer));
    ASSERT_EQ(index->links.len(), 1);

    explorer.reloadPage(index);
    EXPECT_EQ(index->state, WebPage::kWaiting);
    EXPECT_EQ(index->links.len(), 0);
    EXPECT_EQ(index->size, 0);
    EXPECT_EQ(explorer.waiting.len(), 1);
    EXPECT_EQ(explorer.pages.len(), 1);
    EXPECT_EQ(explorer.findPage(index->url, 0, 1), index);

    // Fetched again: the existing child is not added a second time.
    ASSERT_TRUE(runToEnd(explorer));
    EXPECT_EQ(index->state, WebPage::kDone);
    EXPECT_EQ(index->links.len(), 1);
    EXPECT_EQ(index->children.len(), 1);
    EXPECT_EQ(explorer.pages.len(), 2);
}

TEST_F(CachedSiteTest, DiscardAndClearDeleteThePagesAndTheirEdges)
{
    cachePage("index.html", { "a.html", "b.html", "c.html" });
    cachePage("a.html", {});
    SiteExplorer explorer;
    WebPage* index = start(explorer, "index.html");
    // Index and a.html come from the cache; b and c stay waiting (not cached,
    // no agents).
    for (int i = 0; i < 10; ++i)
        explorer.pump();
    ASSERT_EQ(explorer.pages.len(), 2);
    ASSERT_EQ(explorer.waiting.len(), 2);
    index->addViewItem(7);
    WebPage* b = explorer.findPage(addr("b.html"), 0, 1);
    ASSERT_NE(b, nullptr);
    b->addViewItem(8);

    explorer.discardUnshown();
    EXPECT_EQ(explorer.pages.len(), 1);
    EXPECT_EQ(explorer.waiting.len(), 1);
    EXPECT_EQ(childAddresses(index), (std::set<std::string> { full("b.html") }));
    EXPECT_EQ(explorer.findPage(addr("a.html"), 1, 1), nullptr);
    // A discarded page can be made again.
    EXPECT_NE(explorer.findOrCreate(addr("a.html"), 1), nullptr);

    explorer.clearAll();
    EXPECT_EQ(explorer.pages.len(), 0);
    EXPECT_EQ(explorer.waiting.len(), 0);
    EXPECT_FALSE(explorer.isBusy());
    EXPECT_EQ(explorer.findPage(addr("index.html"), 1, 1), nullptr);
}

TEST_F(CachedSiteTest, ClearAllWaitsForRunningParseJobs)
{
    SiteExplorer explorer;
    for (int i = 0; i < 4; ++i) {
        WebPage* page = start(explorer, "huge" + std::to_string(i) + ".html");
        explorer.takeResponse(page, Str(htmlResponse("Huge", "<a href=\"z.html\">z</a>", 2000000).c_str()));
    }
    EXPECT_EQ(explorer.parseJobs.len(), 4);
    explorer.clearAll();
    EXPECT_EQ(explorer.parseJobs.len(), 0);
    EXPECT_FALSE(explorer.isBusy());
}

} // namespace
