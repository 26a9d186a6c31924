// The rules that compare two explorations: pages matched by address, the
// 10 % size boundary, status and title changes (titles and sizes only
// between pages that loaded in both), links newly broken and fixed, the
// status lines of failed pages read from a map, and the text report.
#include "core/compare/SiteComparison.h"
#include "core/compare/SiteComparisonReport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace {

// The reason follows the status, with "OK" for 200, "Not Found" for 404 and empty otherwise.
// hasTitle is set only for a non-empty title, and the size defaults to 1000.
PageRow page(const std::string& name, int status, const std::string& title, std::int64_t size = 1000)
{
    PageRow row;
    row.address = "http://s/" + name;
    row.status = status;
    row.reason = status == 200 ? "OK" : status == 404 ? "Not Found" : "";
    row.title = title;
    row.hasTitle = !title.empty();
    row.size = size;
    return row;
}

// A failed page has status 0 and size -1 (not known). Its reason holds the error text.
PageRow failedPage(const std::string& name, const std::string& error)
{
    PageRow row = page(name, 0, "", -1);
    row.failed = true;
    row.reason = error;
    return row;
}

// This is a link from one page to a target, with the text given for the broken target.
BrokenLinkEntry brokenLink(const std::string& from, const std::string& target)
{
    return { "http://s/" + from, "http://s/" + target, "Not Found (404)" };
}

// "kind address from before after" per change, one a line.
std::string listed(const SiteComparison& comparison)
{
    std::string out;
    for (const SiteChange& change : comparison.changes())
        out += std::string(SiteComparison::key(change.kind)) + " " + change.address + " " + change.from + " "
            + change.before + " " + change.after + "\n";
    return out;
}

TEST(SiteComparison, SizeChangesOverATenthOfTheOlderSize)
{
    constexpr std::int64_t kHuge = std::numeric_limits<std::int64_t>::max();
    const struct {
        std::int64_t before, after;
        bool changed;
    } cases[] = {
        { 1000, 1100, false }, // exactly 10 % more
        { 1000, 1101, true },
        { 1000, 900, false }, // exactly 10 % less
        { 1000, 899, true },
        { 10, 11, false },
        { 9, 10, true }, // 11 %: the tenth is not rounded down to nothing
        { 0, 0, false },
        { 0, 1, true },
        { -1, 5000, false }, // a size not known is no change
        { 5000, -1, false },
        { kHuge, 0, true }, // no overflow at the largest sizes
        { 0, kHuge, true },
        { kHuge, kHuge - kHuge / 10, false },
    };
    for (const auto& c : cases)
        EXPECT_EQ(SiteComparison::sizeChanged(c.before, c.after), c.changed) << c.before << " -> " << c.after;
}

TEST(SiteComparison, ComparesPagesMatchedByAddress)
{
    const struct {
        const char* name;
        std::vector<PageRow> before, after;
        std::string expected;
    } cases[] = {
        { "unchanged", { page("a", 200, "A") }, { page("a", 200, "A") }, "" },
        { "added", {}, { page("n", 200, "New") }, "added http://s/n   New\n" },
        { "removed", { page("o", 200, "Old") }, {}, "removed http://s/o  Old \n" },
        { "status", { page("a", 200, "A") }, { page("a", 500, "A") },
            "status http://s/a  OK (200) Status 500\n" },
        { "broken since: no title or size change besides", { page("a", 200, "A", 100) },
            { page("a", 404, "", 5000) }, "status http://s/a  OK (200) Not Found (404)\n" },
        { "another error", { failedPage("a", "Could not connect to host") }, { failedPage("a", "Timed out") },
            "status http://s/a  Could not connect to host Timed out\n" },
        { "status not known in one map", { page("a", 0, "A") }, { page("a", 200, "A") }, "" },
        { "title", { page("a", 200, "Alpha") }, { page("a", 200, "Alpha 2") },
            "title http://s/a  Alpha Alpha 2\n" },
        { "title gone", { page("a", 200, "Alpha") }, { page("a", 200, "") }, "title http://s/a  Alpha \n" },
        { "size", { page("a", 200, "A", 1000) }, { page("a", 200, "A", 1200) },
            "size http://s/a  1000 1200\n" },
        { "size within a tenth", { page("a", 200, "A", 1000) }, { page("a", 200, "A", 1100) }, "" },
        { "several, sorted by kind then address",
            { page("b", 200, "B"), page("a", 200, "A"), page("gone", 200, "G") },
            { page("c", 200, "C"), page("b", 200, "B2", 50), page("a", 200, "A2") },
            "added http://s/c   C\nremoved http://s/gone  G \ntitle http://s/a  A A2\ntitle http://s/b  B "
            "B2\n"
            "size http://s/b  1000 50\n" },
    };
    for (const auto& c : cases) {
        // Each snapshot is given as its pages followed by its broken links.
        const SiteComparison comparison = SiteComparison::compare({ c.before, {} }, { c.after, {} });
        EXPECT_EQ(listed(comparison), c.expected) << c.name;
        EXPECT_EQ(comparison.total(), static_cast<int>(comparison.changes().size())) << c.name;
    }
}

TEST(SiteComparison, LinksNewlyBrokenAndFixed)
{
    // Page a is OK before and 404 after, while b goes the other way. Link cases read their before
    // and after statuses from these pages.
    const std::vector<PageRow> before
        = { page("index", 200, "Home"), page("a", 200, "A"), page("b", 404, "") };
    const std::vector<PageRow> after
        = { page("index", 200, "Home"), page("a", 404, ""), page("b", 200, "B") };
    const struct {
        const char* name;
        std::vector<BrokenLinkEntry> before, after;
        std::string expected;
    } cases[] = {
        { "broken in both", { brokenLink("index", "gone") }, { brokenLink("index", "gone") }, "" },
        { "newly broken, with the target's status before", {}, { brokenLink("index", "a") },
            "newly-broken http://s/a http://s/index OK (200) Not Found (404)\n" },
        { "fixed, with the target's status now", { brokenLink("index", "b") }, {},
            "fixed http://s/b http://s/index Not Found (404) OK (200)\n" },
        { "the same target from another page is another link", { brokenLink("index", "gone") },
            { brokenLink("index", "gone"), brokenLink("a", "gone") },
            "newly-broken http://s/gone http://s/a  Not Found (404)\n" },
        { "one page linking twice is one link", {}, { brokenLink("index", "x"), brokenLink("index", "x") },
            "newly-broken http://s/x http://s/index  Not Found (404)\n" },
    };
    for (const auto& c : cases) {
        const SiteComparison comparison = SiteComparison::compare({ before, c.before }, { after, c.after });
        std::string links;
        for (const SiteChange& change : comparison.changes()) {
            if (change.isLink())
                links += std::string(SiteComparison::key(change.kind)) + " " + change.address + " "
                    + change.from + " " + change.before + " " + change.after + "\n";
        }
        EXPECT_EQ(links, c.expected) << c.name;
    }
}

TEST(SiteComparison, AChangeShowsTheLinkingPageOfALink)
{
    const SiteComparison comparison
        = SiteComparison::compare({ { page("a", 200, "A") }, {} }, { {}, { brokenLink("index", "a") } });
    // Page a was removed, and the new broken link to it is a second change.
    ASSERT_EQ(comparison.total(), 2);
    // page() gives the page's own address for a page change, and the linking page for a link
    // change.
    EXPECT_EQ(comparison.changes()[0].page(), "http://s/a"); // removed
    EXPECT_EQ(comparison.changes()[1].page(), "http://s/index"); // newly broken, from index
}

TEST(SiteSnapshot, ReadsTheStatusLineOfAFailedPage)
{
    const struct {
        const char* error;
        int status;
        bool failed;
        const char* reason;
    } cases[] = {
        { "HTTP/1.1 404 Not Found", 404, false, "Not Found" },
        { "HTTP/1.0 500", 500, false, "" },
        { "HTTP/2 503  Service Unavailable", 503, false, "Service Unavailable" },
        { "Could not connect to host", 0, true, "Could not connect to host" },
        { "HTTP/1.1 40x Broken", 0, true, "HTTP/1.1 40x Broken" },
        { "HTTP/1.1 4040 Long", 0, true, "HTTP/1.1 4040 Long" },
        { "HTTP/1.1", 0, true, "HTTP/1.1" },
        { "", 0, true, "" },
    };
    for (const auto& c : cases) {
        PageRow row = failedPage("a", c.error);
        SiteSnapshot::readStatusLine(row);
        EXPECT_EQ(row.status, c.status) << c.error;
        EXPECT_EQ(row.failed, c.failed) << c.error;
        EXPECT_EQ(row.reason, c.reason) << c.error;
    }
}

TEST(SiteComparisonReport, TextHasEveryHeadingAndKeepsEachChangeOnOneLine)
{
    // An empty comparison still prints every heading with 0 and ends with "No differences".
    EXPECT_EQ(SiteComparisonReport::text(SiteComparison::compare({}, {})),
        "Pages added: 0\nPages removed: 0\nStatus changed: 0\nTitle changed: 0\n"
        "Size changed by more than 10 %: 0\nLinks newly broken: 0\nLinks fixed: 0\nNo differences\n");
    const SiteComparison one = SiteComparison::compare(
        { { page("a", 200, "Two\nlines\tand\x1b[31m red") }, {} }, { { page("a", 200, "Plain") }, {} });
    // Only the tail from "Title" on is checked. The final count uses the singular "1 difference".
    EXPECT_EQ(SiteComparisonReport::text(one).substr(SiteComparisonReport::text(one).find("Title")),
        "Title changed: 1\n\thttp://s/a\tTwo lines and\xEF\xBF\xBD[31m red\tPlain\n"
        "Size changed by more than 10 %: 0\nLinks newly broken: 0\nLinks fixed: 0\n1 difference\n");
}

} // namespace
