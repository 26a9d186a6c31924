// The start pages a sitemap gives a crawl: an index followed one level and no
// further, sitemaps of an index that fail, addresses that are no web
// addresses, and the explorer keeping listed pages within the crawl's scope.
#include "site/SitemapStarts.h"
#include "site/SiteExplorer.h"
#include "site/WebPage.h"

#include "../retrieval/Compressed.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace {

// Unlike the reader tests, these documents carry no namespace and no XML declaration.
std::string urlset(const std::vector<std::string>& addresses)
{
    std::string text = "<urlset>";
    for (const std::string& address : addresses)
        text += "<url><loc>" + address + "</loc></url>";
    return text + "</urlset>";
}

std::string index(const std::vector<std::string>& addresses)
{
    std::string text = "<sitemapindex>";
    for (const std::string& address : addresses)
        text += "<sitemap><loc>" + address + "</loc></sitemap>";
    return text + "</sitemapindex>";
}

// Prints each URL so that results compare as plain strings.
std::vector<std::string> texts(const std::vector<URL>& urls)
{
    std::vector<std::string> out;
    for (const URL& url : urls) {
        Str text;
        url.getURLString(text, 0);
        out.emplace_back(static_cast<const char*>(text));
    }
    return out;
}

// Serves the documents of `site` by address; any other address fails.
SitemapStarts::Fetcher serving(
    const std::map<std::string, std::string>& site, std::vector<std::string>& asked)
{
    // Captures both by reference, so site and asked must outlive the fetcher. Every request is
    // recorded in asked, whether it is found or not.
    return [&site, &asked](const std::string& address, std::string& body, std::string& error) {
        asked.push_back(address);
        const auto found = site.find(address);
        if (found == site.end()) {
            error = "404 Not Found";
            return false;
        }
        body = found->second;
        return true;
    };
}

TEST(SitemapStarts, FollowsAnIndexOneLevel)
{
    const std::map<std::string, std::string> site = {
        { "http://h/index.xml",
            index({ "http://h/one.xml", "http://h/two.xml.gz", "http://h/gone.xml", "http://h/nested.xml",
                "http://h/page.html" }) },
        { "http://h/one.xml", urlset({ "HTTP://h/a.html", "relative.html", "mailto:x@h" }) },
        { "http://h/two.xml.gz", gzipped(urlset({ "http://h/b.html" })) },
        { "http://h/nested.xml", index({ "http://h/deeper.xml" }) },
        { "http://h/deeper.xml", urlset({ "http://h/never.html" }) },
        { "http://h/page.html", "<html><loc>http://h/x.html</loc></html>" },
    };
    std::vector<std::string> asked;
    SitemapStarts starts(serving(site, asked));
    ASSERT_TRUE(starts.load("http://h/index.xml")) << starts.error();
    // one.xml gives a.html, printed with a lowercase scheme, and two.xml.gz is inflated to give
    // b.html. relative.html and mailto:x@h are the two skipped addresses.
    EXPECT_EQ(texts(starts.pages()), (std::vector<std::string> { "http://h/a.html", "http://h/b.html" }));
    EXPECT_EQ(starts.skippedAddresses(), 2);
    // gone.xml fails, nested.xml is an index, page.html is no sitemap.
    EXPECT_EQ(starts.failedSitemaps(), 3);
    // nested.xml is fetched and counted as failed, but the index it holds is never followed.
    EXPECT_EQ(std::count(asked.begin(), asked.end(), "http://h/deeper.xml"), 0);
}

TEST(SitemapStarts, FailsWhenTheSitemapItselfCannotBeRead)
{
    const std::map<std::string, std::string> site = { { "http://h/page.html", "<html></html>" } };
    std::vector<std::string> asked;
    const struct {
        const char* source;
        const char* errorPart;
    } cases[] = {
        { "http://h/missing.xml", "404 Not Found" },
        { "http://h/page.html", "not a sitemap" },
        { "/nonexistent/folder/sitemap.xml", "cannot open the sitemap file" },
    };
    for (const auto& c : cases) {
        SitemapStarts starts(serving(site, asked));
        EXPECT_FALSE(starts.load(c.source)) << c.source;
        EXPECT_NE(starts.error().find(c.errorPart), std::string::npos) << c.source << ": " << starts.error();
        EXPECT_TRUE(starts.pages().empty()) << c.source;
    }
}

TEST(SitemapStarts, ExplorerKeepsListedPagesWithinTheScope)
{
    const struct {
        int scope;
        const char* address;
        bool kept;
    } cases[] = {
        { SiteExplorer::kCurrentHost, "http://h.test/docs/a.html", true },
        { SiteExplorer::kCurrentHost, "http://other.test/a.html", false },
        { SiteExplorer::kCurrentPath, "http://h.test/docs/sub/a.html", true },
        { SiteExplorer::kCurrentPath, "http://h.test/blog/a.html", false },
        { SiteExplorer::kNoLimit, "http://other.test/a.html", true },
        { SiteExplorer::kCurrentHost, "http://h.test/docs/picture.png", false },
    };
    URL start;
    start.setURL(Str("http://h.test/docs/index.html"));
    // Every case uses a new explorer whose start page is /docs/index.html on h.test. kCurrentHost
    // keeps any path on h.test, kCurrentPath keeps only paths below /docs/, and kNoLimit keeps any
    // host.
    for (const auto& c : cases) {
        SiteExplorer explorer;
        explorer.scope = c.scope;
        WebPage* root = explorer.addStartPage(start);
        URL url;
        url.setURL(Str(c.address));
        // Returns the new page, or nullptr when the address falls outside the scope.
        WebPage* page = explorer.addListedPage(start, url);
        EXPECT_EQ(page != nullptr, c.kept) << c.address;
        if (page) {
            EXPECT_TRUE(page->listed) << c.address;
        }
        // The start page listed again stays the start page, not a listed one.
        EXPECT_EQ(explorer.addListedPage(start, start), root);
        EXPECT_FALSE(root->listed);
        explorer.clearAll();
    }
}

} // namespace
