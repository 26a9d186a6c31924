// The result list: sorting by its columns and the HTML report.
#include "find/FindResultList.h"

#include "site/WebLink.h"
#include "support/FileSizeLimit.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

namespace {

// Builds one result row with the given type, address and name.
std::unique_ptr<WebLink> link(int type, const char* address, const char* name)
{
    URL url;
    url.setURL(Str(address));
    return std::make_unique<WebLink>(type, url, Str(name));
}

FindResultList listOf(std::vector<std::unique_ptr<WebLink>> rows)
{
    FindResultList list;
    list.append(rows);
    return list;
}

// Returns the row names in the list's current display order.
std::vector<std::string> names(const FindResultList& list)
{
    std::vector<std::string> out;
    for (int i = 0; i < list.count(); ++i)
        out.push_back(static_cast<const char*>(list.row(i).name));
    return out;
}

// The found order Beta, Alpha, Gamma differs from the address order (Gamma, Beta, Alpha) and from
// the name order (Alpha, Beta, Gamma), so each sort shows. Beta and Gamma share type 10.
std::vector<std::unique_ptr<WebLink>> threeRows()
{
    std::vector<std::unique_ptr<WebLink>> rows;
    rows.push_back(link(10, "http://b.example/2.html", "Beta"));
    rows.push_back(link(20, "http://c.example/logo.gif", "Alpha"));
    rows.push_back(link(10, "http://a.example/3.html#x", "Gamma"));
    return rows;
}

TEST(FindResultListTest, HeaderClicksAndArrangeCommandsSort)
{
    FindResultList list = listOf(threeRows());
    // No column is sorted before the first click.
    EXPECT_EQ(list.sortColumn(), -1);
    list.clickColumn(FindResultList::kUrl);
    EXPECT_EQ(names(list), (std::vector<std::string> { "Gamma", "Beta", "Alpha" }));
    EXPECT_EQ(list.indicator(FindResultList::kUrl), FindResultList::kAscending);
    // A second click on the same column reverses its order.
    list.clickColumn(FindResultList::kUrl);
    EXPECT_EQ(names(list), (std::vector<std::string> { "Alpha", "Beta", "Gamma" }));
    EXPECT_EQ(list.indicator(FindResultList::kUrl), FindResultList::kDescending);
    // An arrange command sorts ascending and blanks the indicator of the column sorted before.
    list.arrangeBy(FindResultList::kName);
    EXPECT_EQ(names(list), (std::vector<std::string> { "Alpha", "Beta", "Gamma" }));
    EXPECT_EQ(list.indicator(FindResultList::kName), FindResultList::kAscending);
    EXPECT_EQ(list.indicator(FindResultList::kUrl), FindResultList::kBlank);
    // A click on the column that arrangeBy just sorted reverses it to descending.
    list.clickColumn(FindResultList::kName);
    EXPECT_EQ(names(list), (std::vector<std::string> { "Gamma", "Beta", "Alpha" }));
}

TEST(FindResultListTest, FirstSortAfterASearchIsAscending)
{
    FindResultList list = listOf(threeRows());
    // The list is sorted by type, then cleared and refilled as a new search would, and the next
    // arrange must still be ascending.
    list.clickColumn(FindResultList::kType);
    list.clear();
    auto rows = threeRows();
    list.append(rows);
    list.arrangeBy(FindResultList::kType);
    EXPECT_FALSE(list.descending());
    // Checks the order through the column text the list shows, not through the raw type numbers.
    for (int i = 1; i < list.count(); ++i) {
        Str before;
        Str after;
        FindResultList::columnText(list.row(i - 1), FindResultList::kType, before);
        FindResultList::columnText(list.row(i), FindResultList::kType, after);
        EXPECT_LE(before.cmp(after), 0);
    }
    // Equal type texts keep the order found.
    EXPECT_EQ(list.row(list.row(0).type == 20 ? 1 : 0).name, "Beta");
}

// Numbers in names and addresses sort by value: "2." before "10.".
TEST(FindResultListTest, SortsInNaturalOrder)
{
    std::vector<std::unique_ptr<WebLink>> rows;
    for (const char* name : { "10. Full Grammar", "2. Lexical analysis", "1. Introduction", "page 007",
             "page 7a", "Page", "page 10" })
        rows.push_back(link(10, "http://a.example/", name));
    FindResultList list = listOf(std::move(rows));
    list.arrangeBy(FindResultList::kName);
    // Digit runs compare by value, so "2." comes before "10." and "page 7a" comes before "page
    // 10".
    EXPECT_EQ(names(list),
        (std::vector<std::string> { "1. Introduction", "2. Lexical analysis", "10. Full Grammar", "Page",
            "page 007", "page 7a", "page 10" }));
    EXPECT_FALSE(FindResultList::naturalLess("a2", "a2"));
    EXPECT_TRUE(FindResultList::naturalLess("a2", "a2b"));
    // Both digit runs are too long for 64 bits, 20 nines against a 1 followed by 20 zeros, and
    // they must still compare by value.
    EXPECT_TRUE(FindResultList::naturalLess("a99999999999999999999", "a100000000000000000000"))
        << "no overflow";
}

// With the criteria set, the report's heading names them and the count.
TEST(FindResultListTest, ReportNamesTheCriteriaAndTheCount)
{
    FindResultList list = listOf(threeRows());
    // The criteria text is escaped in the heading, with quotes and angle brackets turned into
    // entities, and the result count follows a colon.
    list.setCriteria("HTML pages whose title contains \"<b>\"");
    Str report;
    list.writeHtml(report);
    EXPECT_NE(std::string(report).find(
                  "<H2>Trellisway Find Results</H2>\r\n"
                  "<P>HTML pages whose title contains &quot;&lt;b&gt;&quot;: 3 results</P>\r\n"),
        std::string::npos)
        << report;
    std::vector<std::unique_ptr<WebLink>> one;
    one.push_back(link(10, "http://a.example/", "A"));
    FindResultList single = listOf(std::move(one));
    // A single result takes the singular word "result".
    single.setCriteria("Images");
    single.writeHtml(report);
    EXPECT_NE(std::string(report).find("<P>Images: 1 result</P>"), std::string::npos);
}

TEST(FindResultListTest, ReportBytesFollowTheDisplayOrder)
{
    FindResultList list = listOf(threeRows());
    list.arrangeBy(FindResultList::kName);
    Str report;
    list.writeHtml(report);
    // Checks the exact bytes: CRLF line endings, one LI per row in the display order set by
    // arrangeBy, and no criteria line when no criteria were set.
    EXPECT_EQ(std::string(report),
        "<HTML><meta charset=\"utf-8\"><TITLE>Trellisway Find Results</TITLE><BODY>\r\n"
        "<H2>Trellisway Find Results</H2>\r\n"
        "<LI><A HREF=\"http://c.example/logo.gif\">Alpha</A>\r\n"
        "<LI><A HREF=\"http://b.example/2.html\">Beta</A>\r\n"
        "<LI><A HREF=\"http://a.example/3.html#x\">Gamma</A>\r\n"
        "</BODY></HTML>\r\n");

    FindResultList empty;
    // writeHtml replaces what the string held, since the empty list's report must equal the bare
    // header and footer exactly.
    empty.writeHtml(report);
    EXPECT_EQ(std::string(report),
        "<HTML><meta charset=\"utf-8\"><TITLE>Trellisway Find Results</TITLE><BODY>\r\n<H2>Trellisway Find "
        "Results</H2>\r\n"
        "</BODY></HTML>\r\n");
}

TEST(FindResultListTest, HostileNamesAndAddressesCannotAddElements)
{
    struct Case {
        const char* address;
        const char* name;
        const char* line;
    };
    // A name holding a script tag is shown as an italic No Title. & and " are escaped in names and
    // addresses, and angle brackets in addresses. Each control byte or sequence in a name becomes
    // the same three-byte sequence. A space and non-ASCII bytes in an address are percent-encoded.
    const Case cases[] = {
        { "http://a.example/x.html", "<script>alert(1)</script>",
            "<LI><A HREF=\"http://a.example/x.html\"><I>No Title</I></A>\r\n" },
        { "http://a.example/x.html", "Tom & Jerry \"live\"",
            "<LI><A HREF=\"http://a.example/x.html\">Tom &amp; Jerry &quot;live&quot;</A>\r\n" },
        { "http://a.example/a\"><script>x</script>.html", "Quote",
            "<LI><A HREF=\"http://a.example/a&quot;&gt;&lt;script&gt;x&lt;/script&gt;.html\">Quote</A>\r\n" },
        { "http://a.example/p.html#a&b", "Amp",
            "<LI><A HREF=\"http://a.example/p.html#a&amp;b\">Amp</A>\r\n" },
        { "http://a.example/p.html",
            "\x1b]0;owned\x07 \x9b"
            "2J \xC2\x9d",
            "<LI><A HREF=\"http://a.example/p.html\">\xEF\xBF\xBD]0;owned\xEF\xBF\xBD \xEF\xBF\xBD"
            "2J \xEF\xBF\xBD</A>\r\n" },
        { "http://a.example/caf\xC3\xA9 \x9b.html", "Caf\xC3\xA9",
            "<LI><A HREF=\"http://a.example/caf%C3%A9%20%9B.html\">Caf\xC3\xA9</A>\r\n" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::unique_ptr<WebLink>> rows;
        rows.push_back(link(10, c.address, c.name));
        Str report;
        listOf(std::move(rows)).writeHtml(report);
        const std::string text(report);
        EXPECT_NE(text.find(c.line), std::string::npos) << text;
        // No case may leave an opening script tag anywhere in the report.
        EXPECT_EQ(text.find("<script"), std::string::npos);
    }
}

TEST(FindResultListTest, SaveWritesTheReportOrFails)
{
    TempDir dir("tw-find-report");
    FindResultList list = listOf(threeRows());
    // The saved file must equal writeHtml's output byte for byte, and a missing folder makes
    // saveHtml return 1.
    ASSERT_EQ(list.saveHtml(Str(dir.file("r.htm").c_str())), 0);
    std::ifstream in(dir.file("r.htm"), std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    Str expected;
    list.writeHtml(expected);
    EXPECT_EQ(all.str(), std::string(expected));
    EXPECT_EQ(list.saveHtml(Str(dir.file("missing/r.htm").c_str())), 1);
}

TEST(FindResultListTest, AReportThatCannotBeWrittenWholeKeepsTheOldOne)
{
    TempDir dir("tw-find-report");
    const std::string path = dir.file("r.htm");
    std::ofstream(path) << "old report";
    std::vector<std::unique_ptr<WebLink>> rows;
    const std::string longName(200, 'n');
    // Two hundred rows with a 200-character name make the report far larger than the 16 KiB limit,
    // so writing stops part way.
    for (int i = 0; i < 200; ++i)
        rows.push_back(link(10, "http://a.example/page.html", longName.c_str()));
    FindResultList list = listOf(std::move(rows));
    int result = 0;
    {
        FileSizeLimit limit(16 * 1024);
        ASSERT_TRUE(limit.ok());
        result = list.saveHtml(Str(path.c_str()));
    }
    EXPECT_EQ(result, 1);
    std::ifstream in(path, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    // The failed save must keep the old report and leave only that one file in the folder.
    EXPECT_EQ(all.str(), "old report");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1)
        << "no temporary is left";
}

} // namespace
