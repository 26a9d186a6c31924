/*
 * Checks that PageFilter::parse turns filter text into a filter, and that matches() accepts or
 * refuses a PageRow built by hand. One fixed page is tried against plain words, quoted phrases,
 * field comparisons, is: flags, negation and combined words. Bad words must give a reason, match
 * nothing and not count as matchesAll. Fields a row never had filled must fail every comparison.
 * Problem flags set on a row must be found by their is: words.
 */
#include "core/pages/PageFilter.h"

#include <gtest/gtest.h>

namespace {

// Every case in the first two tests is judged against this page. Its size 3*1024*1024/2 = 1572864
// bytes is exactly 1536 KB, so "size:>1536KB" fails, "size:>=1536KB" holds, and the size lies
// between 1MB and 1.6MB.
PageRow page()
{
    PageRow row;
    row.address = "http://example.test/Docs/Guide.html";
    row.title = "The User Guide";
    row.hasTitle = true;
    row.status = 200;
    row.mediaType = "text/html";
    row.size = 3 * 1024 * 1024 / 2; // 1.5 MB
    row.timeMs = 640;
    row.depth = 4;
    row.linksIn = 12;
    row.linksOut = 30;
    return row;
}

struct FilterCase {
    const char* filter;
    bool matches;
};

TEST(PageFilterTest, EachWordAndCombinationOnOnePage)
{
    // Outcomes follow from page(). "The User Guide" has 14 characters, so title-length:14 holds.
    // timeMs 640 fails time:>640 but passes time:640 and time:=640, so a bare number means
    // equality. depth 4 passes >3 and fails >4. Empty and blank filters match.
    const FilterCase cases[] = {
        { "", true },
        { "   ", true },
        { "guide", true }, // address or title, any case
        { "USER", true },
        { "manual", false },
        { "\"user guide\"", true }, // a quoted phrase keeps its space
        { "\"guide user\"", false },
        { "http://example.test/docs", true }, // an unknown name before ":" is text
        { "status:200", true },
        { "status:404", false },
        { "status:2xx", true },
        { "status:4XX", false },
        { "status:>=400", false },
        { "status:<300", true },
        { "type:html", true },
        { "type:image", false },
        { "type:TEXT/HTML", true },
        { "time:>500", true },
        { "time:>640", false },
        { "time:>=640", true },
        { "time:=640", true },
        { "time:640", true },
        { "depth:>3", true },
        { "depth:<=3", false },
        { "size:>1MB", true },
        { "size:>2mb", false },
        { "size:>1536KB", false },
        { "size:>=1536KB", true },
        { "size:<1.6MB", true },
        { "in:12", true },
        { "out:>30", false },
        { "redirects:0", true },
        { "title-length:14", true },
        { "is:html", true },
        { "is:broken", false },
        { "-is:broken", true },
        { "is:internal", true },
        { "is:external", false },
        { "is:untitled", false },
        { "guide status:200 depth:>3", true }, // every word must hold
        { "guide status:200 depth:>4", false },
        { "-guide", false },
    };
    const PageRow row = page();
    // Every case must parse. On failure, the error text is printed beside the case, so a broken
    // case shows why it failed.
    for (const FilterCase& c : cases) {
        const PageFilter filter = PageFilter::parse(c.filter);
        EXPECT_TRUE(filter.ok()) << c.filter << ": " << filter.error();
        EXPECT_EQ(filter.matches(row), c.matches) << c.filter;
    }
}

TEST(PageFilterTest, BadWordsSayWhyAndMatchNothing)
{
    // Each entry must be refused: a missing value, a doubled operator, a negative depth, an
    // unknown unit, a size too large to hold, an unknown is: word, an open quote, a number with
    // two dots, and a time given with a unit.
    const char* bad[] = { "status:abc", "status:", "time:>", "time:>>5", "depth:-1", "size:1XB",
        "size:>1e300GB", "is:nothing", "is:", "type:", "guide \"open quote", "in:1.5.2", "time:5ms" };
    const PageRow row = page();
    for (const char* text : bad) {
        const PageFilter filter = PageFilter::parse(text);
        EXPECT_FALSE(filter.ok()) << text;
        EXPECT_FALSE(filter.error().empty()) << text;
        EXPECT_FALSE(filter.matches(row)) << text;
        EXPECT_FALSE(filter.matchesAll()) << text;
    }
    // One bad word spoils the whole filter even beside a good one. The message quotes the word and
    // lists the forms the field accepts.
    EXPECT_EQ(PageFilter::parse("guide status:abc").error(),
        "Cannot use \"status:abc\": status: needs a code (404), a class (4xx) or a comparison (>=400).");
}

TEST(PageFilterTest, UnknownValuesSatisfyNoComparison)
{
    // Only the address is set, so the other fields are unknown. Even loose bounds such as depth:<9
    // or status:<600 fail, while is:untitled holds because no title was set.
    PageRow unfetched;
    unfetched.address = "http://example.test/later.html";
    for (const char* text : { "time:<100", "size:<1KB", "depth:<9", "status:<600", "title-length:<5" })
        EXPECT_FALSE(PageFilter::parse(text).matches(unfetched)) << text;
    EXPECT_TRUE(PageFilter::parse("is:untitled").matches(unfetched));
}

TEST(PageFilterTest, ProblemWords)
{
    PageRow row = page();
    // A failed fetch with status 0 is broken by failure alone, and status:5xx does not match it.
    row.failed = true;
    row.status = 0;
    EXPECT_TRUE(PageFilter::parse("is:broken").matches(row));
    EXPECT_FALSE(PageFilter::parse("status:5xx").matches(row));
    row = page();
    row.redirects = 2;
    row.redirectTarget = "http://example.test/new.html";
    EXPECT_TRUE(PageFilter::parse("is:redirect redirects:>1").matches(row));
    row = page();
    // A canonical equal to the address does not differ.
    row.canonical = row.address;
    EXPECT_FALSE(PageFilter::parse("is:canonical-differs").matches(row));
    // This canonical differs from the address only in letter case, and that still counts as
    // differing.
    row.canonical = "http://example.test/docs/guide.html";
    EXPECT_TRUE(PageFilter::parse("is:canonical-differs").matches(row));
    row.noindex = row.mixedContent = row.brokenTarget = row.duplicateTitle = true;
    EXPECT_TRUE(
        PageFilter::parse("is:noindex is:mixed-content is:broken-target is:duplicate-title").matches(row));
}

} // namespace
