/*
 * Tests line wrapping and pagination with FixedWidthMeasurer at 10 units a character and 8 a line,
 * so every break and position can be worked out by hand. LineWrapper is checked on its own first.
 * The PageLayout fixture then builds Printouts of plain lines, rows or tree items, paginates them,
 * and reads back the placed items and cells. The drawn helper flattens those cells to compare the
 * text of whole pages.
 */
#include "FixedWidthMeasurer.h"

#include "printing/LineWrapper.h"
#include "printing/PageLayout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

TEST(LineWrapperTest, BreaksAtBlanksAndInsideOverlongWordsOnly)
{
    FixedWidthMeasurer measurer; // 10 units a character
    struct Case {
        const char* text;
        int width;
        Lines lines;
    } cases[] = {
        { "", 100, { "" } }, { "short", 100, { "short" } }, { "exactly ten", 110, { "exactly ten" } },
        { "one two three", 70, { "one two", "three" } },
        { "a  b", 100, { "a b" } }, // runs of blanks are one break
        { "abcdefghij", 40, { "abcd", "efgh", "ij" } }, { "ab abcdefgh", 40, { "ab", "abcd", "efgh" } },
        { "h\xC3\xA9ll\xC3\xB6", 30, { "h\xC3\xA9l", "l\xC3\xB6" } }, // whole UTF-8 characters
        { "x", 5, { "x" } }, // a character wider than the line still goes somewhere
    };
    // SCOPED_TRACE labels any failure with the case's text, since several cases share one EXPECT.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(LineWrapper(measurer, c.width).wrap(c.text), c.lines);
    }
}

// h = 8, so the pitch is 10; a page 10 * (7 + 5) high holds 5 lines.
class PageLayoutTest : public ::testing::Test {
protected:
    static constexpr int kWidth = 400;
    static constexpr int kFiveLines = 120;

    // Each line becomes one item whose two other cells are empty, at depth 0, in the printout's
    // default shape.
    static Printout text(const Lines& lines)
    {
        Printout printout;
        for (const std::string& line : lines)
            printout.items.push_back(PrintItem { line, {}, {}, 0 });
        return printout;
    }

    static Lines numbered(int count)
    {
        Lines lines;
        for (int i = 1; i <= count; ++i)
            lines.push_back("line " + std::to_string(i));
        return lines;
    }

    // The lines of every page, in order, as they will be drawn.
    static std::vector<Lines> drawn(const std::vector<PrintPage>& pages)
    {
        // Only the cells' lines are kept, not their positions, so this compares page breaks and
        // content alone.
        std::vector<Lines> out;
        for (const PrintPage& page : pages) {
            out.emplace_back();
            for (const PlacedItem& item : page.items)
                for (const PrintCell& cell : item.cells)
                    out.back().insert(out.back().end(), cell.lines.begin(), cell.lines.end());
        }
        return out;
    }

    FixedWidthMeasurer measurer;
    PageLayout layout { measurer, kWidth, kFiveLines, 100 };
};

TEST_F(PageLayoutTest, GeometryFollowsTheFont)
{
    EXPECT_EQ(layout.lineHeight(), 8);
    EXPECT_EQ(layout.pitch(), 10);
    EXPECT_EQ(layout.linesPerPage(), 5);
    // bodyTop is where the first item of a page is placed, as the wrapped-item test's first top of
    // 32 confirms.
    EXPECT_EQ(layout.bodyTop(), 32);
}

TEST_F(PageLayoutTest, PagesHoldTheirBudgetAndAnExactFillStartsNoFurtherPage)
{
    struct Case {
        int items;
        size_t pages;
    } cases[] = { { 0, 0 }, { 3, 1 }, { 5, 1 }, { 6, 2 }, { 10, 2 }, { 11, 3 } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.items);
        std::vector<PrintPage> pages = layout.paginate(text(numbered(c.items)));
        ASSERT_EQ(pages.size(), c.pages);
        if (!pages.empty()) {
            // The last page must hold something, so an exact fill never leaves a trailing empty
            // page.
            EXPECT_FALSE(pages.back().items.empty());
        }
    }
}

TEST_F(PageLayoutTest, WrappedItemsUseTheirLinesOfTheBudgetAndNothingIsDropped)
{
    // 400 units hold 40 characters: the second item takes two lines.
    const std::string longLine = std::string(30, 'a') + " " + std::string(30, 'b');
    Lines input = { "one", longLine, "three", "four", "five", "six" };
    std::vector<PrintPage> pages = layout.paginate(text(input));
    // "one", the two wrapped lines, "three" and "four" use the five lines of page one, leaving
    // "five" and "six" for page two.
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(drawn(pages),
        (std::vector<Lines> {
            { "one", std::string(30, 'a'), std::string(30, 'b'), "three", "four" },
            { "five", "six" },
        }));
    // Single lines are a pitch apart; the wrapped item pushes the next one
    // down by a line height for its second line.
    const std::vector<PlacedItem>& first = pages[0].items;
    // The top values are 32, then 32 + 10, then 42 + 10 + 8 for the item after the two-line one.
    EXPECT_EQ(first[0].top, 32);
    EXPECT_EQ(first[1].top, 42);
    EXPECT_EQ(first[2].top, 42 + 10 + 8);
}

TEST_F(PageLayoutTest, AnItemLongerThanAPageGoesOnOverWholePages)
{
    // 12 lines of 40 characters: a page and a half on a fresh page each.
    std::string huge;
    // There are twelve words of 40 letters, a to l, one blank apart, and each fills a 40-character
    // line exactly.
    for (int i = 0; i < 12; ++i)
        huge += (i ? " " : "") + std::string(40, static_cast<char>('a' + i));
    std::vector<PrintPage> pages = layout.paginate(text({ "before", huge, "after" }));
    std::vector<Lines> lines = drawn(pages);
    // "before" takes page one, but the item starts on a fresh page instead of joining it. Pages
    // two and three take five lines each. Page four gets the last two words, k and l, and then
    // "after".
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], Lines { "before" });
    EXPECT_EQ(lines[1].size(), 5u);
    EXPECT_EQ(lines[2].size(), 5u);
    EXPECT_EQ(lines[3], (Lines { std::string(40, 'k'), std::string(40, 'l'), "after" }));
    EXPECT_EQ(lines[1][0], std::string(40, 'a'));
}

TEST_F(PageLayoutTest, RowsTakeTheLinesOfTheirTallestCell)
{
    Printout rows;
    rows.shape = Printout::Shape::kRows;
    // The name column is 400 / 3 - 10 = 123 units: 12 characters.
    rows.items.push_back(PrintItem { "name that wraps once", "HTTP", "http://a.test/", 0 });
    rows.items.push_back(PrintItem { "short", "HTTP", "http://b.test/", 0 });
    std::vector<PrintPage> pages = layout.paginate(rows);
    ASSERT_EQ(pages.size(), 1u);
    const std::vector<PlacedItem>& items = pages[0].items;
    ASSERT_EQ(items[0].cells.size(), 3u);
    // "name that wraps" is 15 characters, over the 12 that fit, so the break falls at the blank
    // after "that".
    EXPECT_EQ(items[0].cells[0].lines, (Lines { "name that", "wraps once" }));
    EXPECT_EQ(items[0].cells[0].left, 0);
    // The second column starts at 400 / 3 = 133 and the third column 66 further on.
    EXPECT_EQ(items[0].cells[1].left, 133);
    EXPECT_EQ(items[0].cells[2].left, 133 + 66);
    // The row is as tall as its two-line name cell: a pitch plus a line height.
    EXPECT_EQ(items[1].top, items[0].top + 10 + 8);
}

TEST_F(PageLayoutTest, TreeItemsAreIndentedByDepth)
{
    Printout tree;
    tree.items = { { "root", {}, {}, 0 }, { "child", {}, {}, 1 }, { "deep", {}, {}, 50 } };
    std::vector<PrintPage> pages = layout.paginate(tree);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0].items[0].cells[0].left, 0);
    // Depth 1 indents 20 units. Depth 50 would reach 1000, so the indent is capped at half the
    // width, 200, which leaves 200 for the text.
    EXPECT_EQ(pages[0].items[1].cells[0].left, 20);
    // However deep, half the width stays for the text.
    EXPECT_EQ(pages[0].items[2].cells[0].left, kWidth / 2);
    EXPECT_EQ(pages[0].items[2].cells[0].width, kWidth / 2);
}

TEST_F(PageLayoutTest, MarginsThatLeaveNoRoomForALineAreRefused)
{
    struct Case {
        int width;
        int height;
        bool room;
    } cases[] = { { kWidth, 80, true }, { kWidth, 79, false }, { kWidth, 0, false },
        { 30, kFiveLines, false }, { -10, -10, false } };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        PageLayout small(measurer, c.width, c.height, 100);
        EXPECT_EQ(small.hasRoom(), c.room);
        // paginate gives no pages whenever hasRoom is false, so an unusable layout never produces
        // empty pages.
        EXPECT_EQ(small.paginate(text({ "a" })).empty(), !c.room);
    }
}

} // namespace
