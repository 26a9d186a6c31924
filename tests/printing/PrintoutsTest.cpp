#include "printing/Printouts.h"

#include "core/tree/LinkListModel.h"
#include "foundation/DisplayText.h"
#include "foundation/Str.h"
#include "support/LinkPageFixture.h"
#include "support/SiteTreeFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

TEST(SourceLinesTest, SplitsAsGetlineNumbersTheLines)
{
    const char* texts[] = { "", "one", "a\nb", "a\r\nb", "a\rb", "a\n", "\n\n", "a\r\n\r\nb", "\r", "a\n\rb",
        "<p>\r\n</p>\r\n" };
    for (const char* text : texts) {
        SCOPED_TRACE(::testing::PrintToString(std::string(text)));
        Str str(text);
        Lines expected;
        for (int n = 0; n < str.getnumlines(); ++n) {
            Str line;
            str.getline(n, line);
            expected.push_back(std::string(line));
        }
        EXPECT_EQ(Printouts::sourceLines(text), expected);
    }
}

class TreePrintoutTest : public SiteTreeFixture { };

std::vector<std::pair<int, std::string>> itemsOf(const Printout& printout)
{
    std::vector<std::pair<int, std::string>> out;
    for (const PrintItem& item : printout.items)
        out.emplace_back(item.depth, item.text);
    return out;
}

TEST_F(TreePrintoutTest, EveryItemInDepthFirstOrderCollapsedBranchesIncluded)
{
    graph("a>b,c b>d c d");
    open("a");
    crawl();
    model.collapseAll(model.root());
    Printout printout = Printouts::siteTree(model, false);
    EXPECT_EQ(printout.documentName, "Trellisway WebTree");
    EXPECT_EQ(printout.title, "Trellisway Web Tree");
    EXPECT_EQ(printout.subtitle, "Full Site Explorer Map");
    EXPECT_EQ(itemsOf(printout),
        (std::vector<std::pair<int, std::string>> {
            { 0, "Trellisway" }, { 1, "Page a" }, { 2, "Page b" }, { 3, "Page d" }, { 2, "Page c" } }));
}

TEST_F(TreePrintoutTest, AddressesFollowThePageLabelsButNotTheRoot)
{
    graph("a>b b");
    open("a");
    crawl();
    Printout printout = Printouts::siteTree(model, true);
    EXPECT_EQ(itemsOf(printout),
        (std::vector<std::pair<int, std::string>> { { 0, "Trellisway" },
            { 1, "Page a   (http://g.test/a.html)" }, { 2, "Page b   (http://g.test/b.html)" } }));
}

TEST_F(TreePrintoutTest, AnEmptyTreeHasNothingToPrint)
{
    EXPECT_TRUE(Printouts::siteTree(model, false).empty());
}

TEST_F(TreePrintoutTest, TheSnapshotStaysAsTakenWhileTheTreeChanges)
{
    graph("a>b b");
    open("a");
    crawl();
    Printout printout = Printouts::siteTree(model, true);
    model.removeAll();
    EXPECT_EQ(printout.items.size(), 3u);
    EXPECT_EQ(printout.items[2].text, "Page b   (http://g.test/b.html)");
}

class PagePrintoutTest : public CachedLinkPageTest { };

TEST_F(PagePrintoutTest, LinkSummaryRowsAndSubtitleAreTheListsWithControlsReplaced)
{
    WebPage page(parseUrl("http://fixture.test/list.html"));
    page.text = "Links\x1b[31m here";
    addLinks(page, { { 10, "http://fixture.test/one.html", "One\tlink" }, { 20, "pic.gif", "Picture" } });
    LinkListModel list;
    list.showPage(&page);
    Printout printout = Printouts::linkSummary(list, page);
    EXPECT_EQ(printout.documentName, "Trellisway Link Summary");
    EXPECT_EQ(printout.subtitle, "Links\xEF\xBF\xBD[31m here [http://fixture.test/list.html]");
    ASSERT_EQ(printout.items.size(), 2u);
    EXPECT_EQ(printout.shape, Printout::Shape::kRows);
    for (int row = 0; row < 2; ++row) {
        EXPECT_EQ(printout.items[row].text,
            DisplayText::clean(list.text(row, 0).c_str(), DisplayText::Breaks::Space));
        EXPECT_EQ(printout.items[row].type, list.text(row, 1));
        EXPECT_EQ(printout.items[row].address, list.text(row, 2));
    }
}

TEST_F(PagePrintoutTest, SourceIsTheCachedBodyLineByLine)
{
    WebPage page(parseUrl("http://fixture.test/source.html"));
    page.text = "Source";
    EXPECT_TRUE(Printouts::htmlSource(page).empty()) << "not in the cache";
    cache(
        page, "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\n\r\n<html>\r\n<p>caf\xC3\xA9\x07</p>\n</html>");
    Printout printout = Printouts::htmlSource(page);
    EXPECT_EQ(printout.title, "Trellisway HTML Source");
    Lines lines;
    for (const PrintItem& item : printout.items)
        lines.push_back(item.text);
    EXPECT_EQ(lines, (Lines { "<html>", "<p>caf\xC3\xA9\xEF\xBF\xBD</p>", "</html>" }));
}

} // namespace
