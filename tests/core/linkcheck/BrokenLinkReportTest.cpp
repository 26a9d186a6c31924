// The broken-link report of a checked crawl: grouping by target whatever
// order pages finished in, failed pages and checked links together, pages
// robots.txt kept out not counted, a failed start page, and hostile names in
// each format.
#include "support/ExportFixture.h"

#include "core/linkcheck/BrokenLinkReport.h"
#include "core/linkcheck/LinkCheckRun.h"
#include "site/SiteExplorer.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// As in the format tests, this marks where the control byte of a link name comes out replaced.
const std::string R = "\xEF\xBF\xBD"; // U+FFFD

class BrokenLinkReportTest : public ExportFixture {
protected:
    // Attaches an image link to from and sets its check outcome and broken flag directly, the
    // state a network-checked link is left in after the run.
    WebLink* resource(
        WebPage* from, const std::string& url, const std::string& name, const char* outcome, bool broken)
    {
        auto* link = new WebLink(WebLink::kImage, address(url), Str(name.c_str()));
        link->setCheck(outcome, broken);
        from->links.add(link);
        return link;
    }
};

TEST_F(BrokenLinkReportTest, GroupsByTargetInEachFormat)
{
    WebPage* b = page("http://r.test/b.html", WebPage::kDone, "B");
    WebPage* home = page("http://r.test/", WebPage::kDone, "Home", 0);
    // The status text "Error - HTTP/1.1 404 Not Found" is expected to appear in the report
    // reworded as "Not Found (404)".
    WebPage* gone = page("http://r.test/gone.html", WebPage::kError, "Error - HTTP/1.1 404 Not Found");
    // This page carries SiteExplorer::kExcludedText as its error; it is linked from home, yet it
    // must not become a target.
    WebPage* robots = page("http://r.test/private.html", WebPage::kError, SiteExplorer::kExcludedText);
    link(home, b, "b");
    link(home, gone, "gone,\t\"now\"");
    link(b, gone, "=again");
    link(home, robots, "private");
    // The crawl's own pages give their links what became of them.
    ASSERT_EQ(LinkCheckRun::run(explorer, nullptr, {}, [] { return true; }), 0);
    // Links checked over the network, as the run leaves them.
    resource(b, "http://r.test/x.png#top", "x\x1b[2J", "Not Found (404)", true);
    // This link and b's "#top" link name one target, x.png, because the fragment is dropped when
    // links are grouped.
    resource(home, "http://r.test/x.png", "logo", "Not Found (404)", true);
    // A check that is not broken keeps ok.png out of every format.
    resource(home, "http://r.test/ok.png", "fine", "OK (200)", false);

    const auto broken = BrokenLinkReport::collect(explorer);
    // Exactly two targets: gone.html from the crawl's own pages and x.png from the checked
    // resources.
    ASSERT_EQ(broken.size(), 2u);
    // Each target line carries status and address, followed by tab-led lines of linking page and
    // name. Links list by page: b.html's x.png link was added first but comes after home's. A tab
    // inside a name turns into a space.
    EXPECT_EQ(BrokenLinkReport::text(broken),
        "Not Found (404)\thttp://r.test/gone.html\n"
        "\thttp://r.test/\tgone, \"now\"\n"
        "\thttp://r.test/b.html\t=again\n"
        "Not Found (404)\thttp://r.test/x.png\n"
        "\thttp://r.test/\tlogo\n"
        "\thttp://r.test/b.html\tx"
            + R + "[2J\n");
    // One row per link, each ending in CRLF. A name containing a comma, tab or quote is quoted,
    // with inner quotes doubled. A name starting with '=' gets a leading apostrophe so a
    // spreadsheet does not read it as a formula.
    EXPECT_EQ(BrokenLinkReport::csv(broken),
        "\xEF\xBB\xBFtarget,status,linked from,link name\r\n"
        "http://r.test/gone.html,Not Found (404),http://r.test/,\"gone,\t\"\"now\"\"\"\r\n"
        "http://r.test/gone.html,Not Found (404),http://r.test/b.html,'=again\r\n"
        "http://r.test/x.png,Not Found (404),http://r.test/,logo\r\n"
        "http://r.test/x.png,Not Found (404),http://r.test/b.html,x"
            + R + "[2J\r\n");
    // The JSON escapes the tab and the quotes; each target sits on its own line inside the
    // "broken" array.
    EXPECT_EQ(BrokenLinkReport::json(broken),
        "{\"broken\":[\n"
        "{\"target\":\"http://r.test/gone.html\",\"status\":\"Not Found (404)\",\"links\":["
        "{\"from\":\"http://r.test/\",\"name\":\"gone,\\t\\\"now\\\"\"},"
        "{\"from\":\"http://r.test/b.html\",\"name\":\"=again\"}]},\n"
        "{\"target\":\"http://r.test/x.png\",\"status\":\"Not Found (404)\",\"links\":["
        "{\"from\":\"http://r.test/\",\"name\":\"logo\"},"
        "{\"from\":\"http://r.test/b.html\",\"name\":\"x"
            + R + "[2J\"}]}\n]}\n");
}

TEST_F(BrokenLinkReportTest, FailedStartPageIsATargetWithoutLinks)
{
    // The last argument, 0, is the page's depth; the "Error - " prefix is expected to be stripped
    // from the status.
    page("http://r.test/", WebPage::kError, "Error - Could not connect to host", 0);
    const auto broken = BrokenLinkReport::collect(explorer);
    ASSERT_EQ(broken.size(), 1u);
    EXPECT_EQ(BrokenLinkReport::text(broken), "Could not connect to host\thttp://r.test/\n");
    // The target still makes a CSV row, with the linked-from and link-name fields left empty.
    EXPECT_EQ(BrokenLinkReport::csv(broken),
        "\xEF\xBB\xBFtarget,status,linked from,link name\r\nhttp://r.test/,Could not connect to host,,\r\n");
}

TEST_F(BrokenLinkReportTest, NothingBrokenGivesAnEmptyReport)
{
    WebPage* home = page("http://r.test/", WebPage::kDone, "Home", 0);
    // A page marked with kUnreachableText is no more a broken target than an excluded one.
    page("http://r.test/private.html", WebPage::kError, SiteExplorer::kUnreachableText);
    resource(home, "http://r.test/ok.png", "fine", "OK (200)", false);
    const auto broken = BrokenLinkReport::collect(explorer);
    EXPECT_TRUE(broken.empty());
    EXPECT_EQ(BrokenLinkReport::text(broken), "");
    // The text form of an empty report is empty, while the JSON keeps its brackets.
    EXPECT_EQ(BrokenLinkReport::json(broken), "{\"broken\":[\n]}\n");
}

TEST(LinkCheckScope, InsideTheSiteByTheCrawlScope)
{
    auto url = [](const char* text) {
        URL u;
        u.setURL(Str(text));
        return u;
    };
    struct ScopeCase {
        int scope;
        const char* to;
        bool inside;
    } cases[] = {
        { SiteExplorer::kEntireDomain, "http://img.site.test/a.png", true },
        { SiteExplorer::kEntireDomain, "http://other.test/a.png", false },
        { SiteExplorer::kCurrentHost, "http://WWW.SITE.TEST/a.png", true },
        { SiteExplorer::kCurrentHost, "http://img.site.test/a.png", false },
        { SiteExplorer::kCurrentPath, "http://www.site.test/elsewhere/a.png", true },
        { SiteExplorer::kNoLimit, "http://other.test/a.png", true },
    };
    for (const ScopeCase& c : cases)
        EXPECT_EQ(LinkCheckRun::insideSite(c.scope, url("http://www.site.test/docs/"), url(c.to)), c.inside)
            << c.scope << " " << c.to;
}

} // namespace
