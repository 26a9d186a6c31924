// Exploring addresses that do not say they are HTML pages by the
// Content-Type of their responses, against nginx serving a site of
// extensionless and .php pages and of files that are no pages.
#include "SiteExplorerFixture.h"
#include "support/ByTypeSite.h"
#include "support/TempDir.h"

#include "platform/MimeTypes.h"
#include "retrieval/AgentManager.h"
#include "site/SiteExplorer.h"
#include "site/SiteMapFile.h"
#include "site/WebLink.h"
#include "site/WebPage.h"
#include "url/URL.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

namespace {

URL at(const std::string& address)
{
    URL url;
    url.setURL(Str(address.c_str()));
    return url;
}

// The address as printed, query included.
std::string fullAddress(const URL& url)
{
    Str text;
    url.getURLString(text, 0);
    return static_cast<const char*>(text);
}

class SiteExplorerByTypeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!NginxServer::available())
            GTEST_SKIP() << "nginx is not installed";
        std::string problem;
        ASSERT_TRUE(m_site.start(problem)) << problem;
        // Every test crawls a fresh address, so no cached copy plays a part.
        ensureTestCache();
        ASSERT_EQ(CacheClear(), 0);
        m_explorer.setAgentManager(&m_agents);
        m_agents.configure(1, 1);
    }
    void TearDown() override
    {
        m_explorer.stopped = 1;
        m_agents.suspended = 1;
        m_agents.stopAll();
        m_explorer.clearAll();
    }

    // Crawls from the start page until the work runs out (at most 30 s).
    bool crawl()
    {
        if (!m_explorer.addStartPage(at(m_site.url("/index.html"))))
            return false;
        return crawlWithAgents(m_explorer, m_agents);
    }

    std::map<std::string, const WebPage*> finished() const
    {
        std::map<std::string, const WebPage*> out;
        for (int i = 0; i < m_explorer.pages.len(); ++i)
            out[fullAddress(m_explorer.pageAt(i)->url)] = m_explorer.pageAt(i);
        return out;
    }

    // The links of a page by address.
    static std::map<std::string, const WebLink*> linksOf(const WebPage* page)
    {
        std::map<std::string, const WebLink*> out;
        for (int i = 0; i < page->links.len(); ++i) {
            const auto* link = static_cast<const WebLink*>(page->links.get(i));
            out[fullAddress(link->url)] = link;
        }
        return out;
    }

    ByTypeSite m_site;
    AgentManager m_agents;
    SiteExplorer m_explorer;
};

TEST_F(SiteExplorerByTypeTest, WithoutTheSettingOnlyHtmlAddressesAreExplored)
{
    ASSERT_TRUE(crawl());
    auto pages = finished();
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_TRUE(pages.count(m_site.url("/index.html")));
    for (const char* target : { "/about", "/index.php", "/shop.php", "/search?q=fern", "/logo", "/missing" })
        EXPECT_EQ(m_site.requests(target), 0) << target;
    const WebLink* about = linksOf(pages.begin()->second)[m_site.url("/about")];
    ASSERT_NE(about, nullptr);
    Str name;
    about->typeName(name);
    EXPECT_STREQ(name, "Unknown");
}

TEST_F(SiteExplorerByTypeTest, ContentTypeDecidesWhichAddressesArePages)
{
    m_explorer.htmlByType = 1;
    ASSERT_TRUE(crawl());
    auto pages = finished();
    const std::map<std::string, std::pair<int, std::string>> expected = {
        { "/index.html", { 0, "Start" } },
        { "/about", { 1, "About" } },
        { "/shop.php", { 1, "Shop" } },
        { "/search?q=fern", { 1, "Search" } },
        { "/docs/intro", { 1, "Intro" } },
        { "/index.php", { 1, "Home" } },
        { "/missing", { 1, "HTTP/1.1 404 Not Found" } },
        { "/r1.2/d", { 2, "D" } },
    };
    ASSERT_EQ(pages.size(), expected.size());
    const WebPage* start = pages[m_site.url("/index.html")];
    for (const auto& [path, want] : expected) {
        SCOPED_TRACE(path);
        ASSERT_TRUE(pages.count(m_site.url(path)));
        const WebPage* page = pages[m_site.url(path)];
        EXPECT_EQ(page->level, want.first);
        EXPECT_STREQ(page->text, want.second.c_str());
        EXPECT_EQ(page->state, path == "/missing" ? WebPage::kError : WebPage::kDone);
        EXPECT_EQ(m_site.requests(path), 1);
        if (want.first == 1) {
            ASSERT_EQ(page->referrers.len(), 1);
            EXPECT_EQ(page->referrers.get(0), start);
        }
    }
    EXPECT_EQ(start->children.len(), 6);

    // The files that are no pages were each asked for once (both pages link
    // to the logo), are no pages, and their links carry their media types.
    EXPECT_EQ(m_site.requests("/logo"), 1);
    EXPECT_EQ(m_site.requests("/report"), 1);
    EXPECT_EQ(m_site.requests("/photo"), 0); // an image source is never explored
    auto startLinks = linksOf(start);
    EXPECT_EQ(m_explorer.findPage(startLinks[m_site.url("/logo")]->url, 1, 1), nullptr);
    auto aboutLinks = linksOf(pages[m_site.url("/about")]);
    EXPECT_STREQ(startLinks[m_site.url("/logo")]->contentType().c_str(), "image/png");
    EXPECT_STREQ(aboutLinks[m_site.url("/logo")]->contentType().c_str(), "image/png");
    EXPECT_STREQ(startLinks[m_site.url("/report")]->contentType().c_str(), "application/pdf");
    EXPECT_STREQ(startLinks[m_site.url("/about")]->contentType().c_str(), "");
    MimeTypeInfo png;
    ASSERT_EQ(MimeTypes::system().describe(".png", png), 0);
    Str name;
    startLinks[m_site.url("/logo")]->typeName(name);
    EXPECT_EQ(std::string(name), png.description);

    // Pages are cached; the files that are no pages, and the page with query
    // arguments (the cache keys by the address without them), are not.
    Str text;
    EXPECT_EQ(CacheLoadPage(pages[m_site.url("/about")]->url, text), 0);
    EXPECT_EQ(CacheLoadPage(startLinks[m_site.url("/logo")]->url, text), 1);
    EXPECT_EQ(CacheLoadPage(startLinks[m_site.url("/report")]->url, text), 1);
    EXPECT_EQ(CacheLoadPage(startLinks[m_site.url("/search?q=fern")]->url, text), 1);
}

TEST_F(SiteExplorerByTypeTest, PageLimitCountsRealPagesOnly)
{
    // One agent fetches in link order: the logo and the report come first
    // and prove not to be pages, so they leave room for two more pages.
    m_explorer.htmlByType = 1;
    m_explorer.maxPages = 3;
    ASSERT_TRUE(crawl());
    auto pages = finished();
    std::set<std::string> names;
    for (const auto& entry : pages)
        names.insert(entry.first);
    EXPECT_EQ(names,
        (std::set<std::string> { m_site.url("/index.html"), m_site.url("/about"), m_site.url("/shop.php") }));
    EXPECT_EQ(pages[m_site.url("/index.html")]->children.len(), 2);
    EXPECT_EQ(m_explorer.waiting.len(), 0);
}

TEST_F(SiteExplorerByTypeTest, PagesFoundByTypeComeBackFromASiteMap)
{
    m_explorer.htmlByType = 1;
    ASSERT_TRUE(crawl());
    TempDir folder("tw-bytype-map");
    SiteMapFile map(m_explorer);
    map.path = folder.file("site.web").c_str();
    ASSERT_EQ(map.save(nullptr, 1), SiteMapFile::kOk);
    const int saved = map.pageCount;

    SiteExplorer fresh;
    SiteMapFile reader(fresh);
    reader.path = map.path;
    ASSERT_EQ(CacheClear(), 0);
    ASSERT_EQ(reader.load(), SiteMapFile::kOk);
    EXPECT_EQ(fresh.pages.len(), saved);
    for (const char* path : { "/about", "/shop.php", "/search?q=fern", "/docs/intro", "/r1.2/d" }) {
        SCOPED_TRACE(path);
        const WebPage* original = finished()[m_site.url(path)];
        const WebPage* loaded = fresh.findPage(original->url, 1, 0);
        ASSERT_NE(loaded, nullptr);
        EXPECT_EQ(fullAddress(loaded->url), m_site.url(path));
        EXPECT_STREQ(loaded->text, original->text);
        EXPECT_EQ(loaded->referrers.len(), 1);
        // The map brought the cached texts back (the page with query
        // arguments had none to keep).
        Str body;
        EXPECT_EQ(loaded->loadText(body, 0, 1), std::string(path) == "/search?q=fern" ? 1 : 0);
    }
    fresh.clearAll();
}

} // namespace
