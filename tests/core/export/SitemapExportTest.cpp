// The sitemap of a crawl: which pages it lists, how addresses are escaped,
// and the split into parts with an index at both limits.
#include "support/ExportFixture.h"

#include "support/TempDir.h"

#include "core/export/SitemapExport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

// Every single-file sitemap is this head and kTail around its entries; the byte limit counts these
// lines too.
const std::string kHead = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                          "<urlset xmlns=\"http://www.sitemaps.org/schemas/sitemap/0.9\">\n";
const std::string kTail = "</urlset>\n";

// One entry without lastmod, as written for a page whose response had no Last-Modified header.
std::string entry(const std::string& loc)
{
    return "<url><loc>" + loc + "</loc></url>\n";
}

using SitemapExportTest = ExportFixture;

TEST_F(SitemapExportTest, ListsDonePagesOnlyWithAddressesEscaped)
{
    // Only done pages are listed; the failed page is left out.
    page("http://s.test/", WebPage::kDone, "Home", 0);
    page("http://s.test/gone.html", WebPage::kError, "Error - HTTP/1.1 404 Not Found");
    // In loc, & < > become entities while the apostrophe stays, and the non-ASCII bytes and the
    // space of the next address are percent-encoded byte by byte.
    page("http://s.test/a&b'<c>.html", WebPage::kDone, "Odd");
    page("http://s.test/caf\xC3\xA9 x.html", WebPage::kDone, "Cafe");
    // With empty limits the defaults hold, and one file comes back under the name asked for.
    const auto files = SitemapExport::documents(explorer, "sitemap.xml", {});
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].name, "sitemap.xml");
    EXPECT_EQ(files[0].text,
        kHead + entry("http://s.test/") + entry("http://s.test/a&amp;b'&lt;c&gt;.html")
            + entry("http://s.test/caf%C3%A9%20x.html") + kTail);
}

// The date comes with the page itself (noted when it was read), so a page
// the cache no longer holds keeps its <lastmod>.
TEST_F(SitemapExportTest, LastModIsThePagesOwnDateWithoutTheCache)
{
    // The Last-Modified header comes out as lastmod in date-time form with an explicit +00:00
    // offset.
    page("http://s.test/", WebPage::kDone, "Home", 0)
        ->noteResponse("HTTP/1.1 200 OK\r\nLast-Modified: Tue, 15 Nov 1994 08:12:31 GMT\r\n\r\n<html>");
    // The same text inside the body is not a header and adds no lastmod.
    page("http://s.test/plain.html", WebPage::kDone, "Plain")
        ->noteResponse("HTTP/1.1 200 OK\r\n\r\n<p>Last-Modified: Tue, 15 Nov 1994 08:12:31 GMT\n");
    const auto files = SitemapExport::documents(explorer, "sitemap.xml", {});
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].text,
        kHead + "<url><loc>http://s.test/</loc><lastmod>1994-11-15T08:12:31+00:00</lastmod></url>\n"
            + entry("http://s.test/plain.html") + kTail);
}

TEST_F(SitemapExportTest, SplitsIntoPartsWithAnIndexAtEitherLimit)
{
    // The five addresses have equal length, so every entry is oneEntry bytes and byte limits can
    // be set to the exact byte.
    for (int i = 0; i < 5; ++i)
        page("http://s.test:8080/p" + std::to_string(i) + ".html", WebPage::kDone, "P", i == 0 ? 0 : 1);
    const size_t oneEntry = entry("http://s.test:8080/p0.html").size();
    // limits holds the most addresses and the most bytes per file; parts counts the sitemaps, with
    // an index on top once there is more than one.
    struct LimitCase {
        const char* what;
        SitemapLimits limits;
        size_t parts;
    } cases[] = {
        { "all fit", { 5, 1 << 20 }, 1 },
        { "two addresses a file", { 2, 1 << 20 }, 3 },
        { "two entries' bytes a file", { 100, kHead.size() + kTail.size() + 2 * oneEntry }, 3 },
        { "one byte too few for two", { 100, kHead.size() + kTail.size() + 2 * oneEntry - 1 }, 5 },
    };
    for (const LimitCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Worked numbers: two addresses a file split five pages 2, 2, 1 into three parts; a byte
        // limit of head, tail and two entries also fits two per file; one byte less fits only one,
        // so five parts.
        const auto files = SitemapExport::documents(explorer, "map.xml", c.limits);
        if (c.parts == 1) {
            ASSERT_EQ(files.size(), 1u);
            EXPECT_EQ(files[0].name, "map.xml");
            continue;
        }
        // Split output: the parts come first, named with -1, -2 and so on before the extension,
        // then the index under the name asked for.
        ASSERT_EQ(files.size(), c.parts + 1);
        std::string index = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                            "<sitemapindex xmlns=\"http://www.sitemaps.org/schemas/sitemap/0.9\">\n";
        size_t listed = 0;
        for (size_t i = 0; i < c.parts; ++i) {
            const std::string name = "map-" + std::to_string(i + 1) + ".xml";
            EXPECT_EQ(files[i].name, name);
            EXPECT_LE(files[i].text.size(), c.limits.bytes);
            index += "<sitemap><loc>http://s.test:8080/" + name + "</loc></sitemap>\n";
            // Counting <url> over all parts checks that the split neither loses nor adds a page.
            for (size_t at = files[i].text.find("<url>"); at != std::string::npos;
                 at = files[i].text.find("<url>", at + 1))
                ++listed;
        }
        EXPECT_EQ(listed, 5u);
        EXPECT_EQ(files.back().name, "map.xml");
        EXPECT_EQ(files.back().text, index + "</sitemapindex>\n");
    }
}

TEST_F(SitemapExportTest, WritesThePartsBesideTheIndex)
{
    for (int i = 0; i < 3; ++i)
        page("http://s.test/p" + std::to_string(i) + ".html", WebPage::kDone, "P");
    TempDir dir("tw-sitemap-export");
    // Three pages at two per file give two parts and an index, all in the target's folder, and
    // write returns 0.
    ASSERT_EQ(SitemapExport::write(explorer, dir.file("site.xml"), { 2, 1 << 20 }), 0);
    for (const char* name : { "site.xml", "site-1.xml", "site-2.xml" })
        EXPECT_TRUE(std::filesystem::is_regular_file(dir.file(name))) << name;
    // With no limits given the defaults hold; a missing folder makes write return 1.
    EXPECT_EQ(SitemapExport::write(explorer, dir.file("missing/site.xml")), 1);
}

} // namespace
