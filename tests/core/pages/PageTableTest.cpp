/*
 * Checks PageTable, which holds rows keyed by address and shows those that pass its filter, in its
 * sort order. Each put adds or replaces a row and returns a Change. None means nothing shown
 * moved. Inserted and Updated give one shown row. Reset means the shown list must be read again.
 * Duplicate-title flags are worked out again on every put. putMany and setLinksIn apply several
 * changes and report one Change. cellText formats cells, and PageColumns converts column lists to
 * and from settings text.
 */
#include "core/pages/PageTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace {

PageRow page(const std::string& name, std::int64_t timeMs, const std::string& title = "")
{
    PageRow row;
    row.address = "http://example.test/" + name;
    row.title = title.empty() ? name : title;
    row.hasTitle = true;
    row.status = 200;
    row.mediaType = "text/html";
    row.timeMs = timeMs;
    return row;
}

std::vector<std::string> shownNames(const PageTable& table)
{
    std::vector<std::string> names;
    for (int i = 0; i < table.shownCount(); ++i)
        names.push_back(table.shownRow(i).address.substr(20));
    return names;
}

TEST(PageTableTest, LivePutsInsertWhereTheSortPutsThem)
{
    PageTable table;
    table.sortBy(PageColumn::Time, true);
    // b at 50 goes into the empty table at row 0, and a at 900 follows at row 1. c at 100 lands
    // between them at row 1.
    EXPECT_EQ(table.put(page("b", 50)).row, 0);
    EXPECT_EQ(table.put(page("a", 900)).row, 1);
    const PageTable::Change mid = table.put(page("c", 100));
    EXPECT_EQ(mid.kind, PageTable::Change::Kind::Inserted);
    EXPECT_EQ(mid.row, 1);
    EXPECT_EQ(shownNames(table), (std::vector<std::string> { "b", "c", "a" }));
    // Numbers sort by value, not as text; unknown times come first.
    table.put(page("d", 1000));
    // A time of -1 is unknown. It sorts before every known time going up and after them going
    // down.
    table.put(page("e", -1));
    EXPECT_EQ(shownNames(table), (std::vector<std::string> { "e", "b", "c", "a", "d" }));
    table.sortBy(PageColumn::Time, false);
    EXPECT_EQ(shownNames(table), (std::vector<std::string> { "d", "a", "c", "b", "e" }));
    table.sortBy(PageColumn::Address, true);
    EXPECT_EQ(shownNames(table), (std::vector<std::string> { "a", "b", "c", "d", "e" }));
}

TEST(PageTableTest, AnUpdateStaysInPlaceOrRedoesTheOrder)
{
    PageTable table;
    table.sortBy(PageColumn::Time, true);
    table.put(page("a", 10));
    table.put(page("b", 20));
    table.put(page("c", 30));
    // Moving b from 20 to 25 keeps it between a at 10 and c at 30, so it is updated in place at
    // row 1. 99 must pass c, which is reported as Reset.
    PageTable::Change change = table.put(page("b", 25));
    EXPECT_EQ(change.kind, PageTable::Change::Kind::Updated);
    EXPECT_EQ(change.row, 1);
    EXPECT_EQ(table.totalCount(), 3);
    change = table.put(page("b", 99));
    EXPECT_EQ(change.kind, PageTable::Change::Kind::Reset);
    EXPECT_EQ(shownNames(table), (std::vector<std::string> { "a", "c", "b" }));
    EXPECT_EQ(table.shownIndexOf("http://example.test/b"), 2);
}

TEST(PageTableTest, TheFilterIsKeptWhilePagesArrive)
{
    PageTable table;
    table.setFilter(PageFilter::parse("time:>100"));
    // A row the filter refuses reports None but is still kept: clearing the filter later shows
    // both rows.
    EXPECT_EQ(table.put(page("fast", 5)).kind, PageTable::Change::Kind::None);
    EXPECT_EQ(table.put(page("slow", 500)).kind, PageTable::Change::Kind::Inserted);
    EXPECT_EQ(table.shownIndexOf("http://example.test/fast"), -1);
    // A page that becomes slow enters; one that becomes fast leaves.
    EXPECT_EQ(table.put(page("fast", 200)).kind, PageTable::Change::Kind::Reset);
    EXPECT_EQ(table.put(page("slow", 1)).kind, PageTable::Change::Kind::Reset);
    EXPECT_EQ(shownNames(table), (std::vector<std::string> { "fast" }));
    // A filter that fails to parse shows no rows.
    table.setFilter(PageFilter::parse("status:oops"));
    EXPECT_EQ(table.shownCount(), 0);
    table.setFilter(PageFilter::parse(""));
    EXPECT_EQ(table.shownCount(), 2);
}

TEST(PageTableTest, DuplicateTitlesFollowEveryPut)
{
    PageTable table;
    table.setFilter(PageFilter::parse("is:duplicate-title"));
    table.put(page("a", 1, "Same"));
    EXPECT_EQ(table.shownCount(), 0);
    // The second "Same" makes both rows duplicates. Hidden a now shows as well, so the change is
    // Reset.
    EXPECT_EQ(table.put(page("b", 1, "Same")).kind, PageTable::Change::Kind::Reset);
    EXPECT_EQ(shownNames(table), (std::vector<std::string> { "a", "b" }));
    // Renaming b clears a's flag, and a leaves the shown list.
    table.put(page("b", 1, "Other")); // a is alone again
    EXPECT_EQ(table.shownCount(), 0);
    table.put(page("c", 1, "Same"));
    table.put(page("d", 1, "Same"));
    EXPECT_EQ(shownNames(table), (std::vector<std::string> { "a", "c", "d" }));
    table.put(page("c", 2, "Same")); // the same title again changes nothing
    EXPECT_EQ(shownNames(table), (std::vector<std::string> { "a", "c", "d" }));
}

// Pages arriving in any order end in the order a full sort gives.
TEST(PageTableTest, ManyLivePutsMatchOneSort)
{
    // The seed is fixed. Names come from only 3000 choices, so many of the 5000 puts replace an
    // earlier row.
    std::mt19937 random(7);
    PageTable live;
    live.sortBy(PageColumn::Time, false);
    live.setFilter(PageFilter::parse("-time:<100"));
    std::vector<PageRow> rows;
    for (int i = 0; i < 5000; ++i) {
        rows.push_back(page("p" + std::to_string(random() % 3000), random() % 2000));
        live.put(rows.back());
    }
    PageTable whole;
    for (const PageRow& row : rows)
        whole.put(row);
    whole.setFilter(PageFilter::parse("-time:<100"));
    whole.sortBy(PageColumn::Time, false);
    EXPECT_EQ(shownNames(live), shownNames(whole));
    EXPECT_EQ(live.totalCount(), whole.totalCount());
    // shownIndexOf must agree with every shown position.
    for (int i = 0; i < live.shownCount(); ++i)
        ASSERT_EQ(live.shownIndexOf(live.shownRow(i).address), i);
}

// A batch of puts (updates, new rows, a title that becomes a duplicate)
// leaves the table as the same puts one at a time.
TEST(PageTableTest, PutManyMatchesPutsOneByOne)
{
    std::vector<PageRow> batch
        = { page("c", 30, "Same"), page("a", 5), page("b", 700, "Same"), page("d", 90) };
    PageTable single;
    PageTable many;
    for (PageTable* table : { &single, &many }) {
        table->setFilter(PageFilter::parse("is:duplicate-title"));
        table->sortBy(PageColumn::Time, true);
        // The batch puts a again at 5 ms with the title "a", so a drops out. c at 30 and b at 700
        // share "Same" and show in rising time order. The table holds four addresses in all.
        table->put(page("a", 50, "Same"));
    }
    for (const PageRow& row : batch)
        single.put(row);
    EXPECT_EQ(many.putMany(batch).kind, PageTable::Change::Kind::Reset);
    EXPECT_EQ(shownNames(many), shownNames(single));
    EXPECT_EQ(shownNames(many), (std::vector<std::string> { "c", "b" }));
    EXPECT_EQ(many.totalCount(), 4);
    // An empty batch changes nothing.
    EXPECT_EQ(many.putMany({}).kind, PageTable::Change::Kind::None);
}

// Counts of linking pages change in place while the order and the filter
// do not depend on them, and move rows when they do.
TEST(PageTableTest, LinkCountsMoveRowsOnlyWhenTheyMatter)
{
    using Kind = PageTable::Change::Kind;
    PageTable table;
    table.putMany({ page("a", 1), page("b", 2), page("c", 3) });
    // The address sort and the empty filter ignore linksIn, so c changes in place. An unknown
    // address is skipped.
    EXPECT_EQ(table.setLinksIn({ { "http://example.test/c", 9 }, { "http://example.test/gone", 1 } }).kind,
        Kind::Updated);
    EXPECT_EQ(shownNames(table), (std::vector<std::string> { "a", "b", "c" }));
    EXPECT_EQ(table.shownRow(2).linksIn, 9);
    EXPECT_EQ(table.setLinksIn({ { "http://example.test/gone", 1 } }).kind, Kind::None);

    table.sortBy(PageColumn::LinksIn, false);
    // Sorted by linksIn going down, a at 20 must pass c at 9, which is reported as Reset.
    EXPECT_EQ(table.setLinksIn({ { "http://example.test/a", 20 } }).kind, Kind::Reset);
    EXPECT_EQ(shownNames(table), (std::vector<std::string> { "a", "c", "b" }));
    table.sortBy(PageColumn::Address, true);
    table.setFilter(PageFilter::parse("in:>5"));
    // With in:>5, b rising to 6 joins a at 20 and c at 9 in the shown list.
    EXPECT_EQ(table.setLinksIn({ { "http://example.test/b", 6 } }).kind, Kind::Reset);
    EXPECT_EQ(shownNames(table), (std::vector<std::string> { "a", "b", "c" }));
}

TEST(PageTableTest, CellTexts)
{
    PageRow row = page("x", 42);
    row.size = 1536;
    row.depth = 3;
    EXPECT_EQ(PageTable::cellText(row, PageColumn::Status), "200");
    // 1536 bytes shows as "1.5 KB".
    EXPECT_EQ(PageTable::cellText(row, PageColumn::Size), "1.5 KB");
    EXPECT_EQ(PageTable::cellText(row, PageColumn::Time), "42");
    EXPECT_EQ(PageTable::cellText(row, PageColumn::Depth), "3");
    row.failed = true;
    row.size = row.timeMs = -1;
    row.depth = -1;
    // A failed row shows "failed" for its status, and -1 size, time and depth show as empty cells.
    EXPECT_EQ(PageTable::cellText(row, PageColumn::Status), "failed");
    EXPECT_EQ(PageTable::cellText(row, PageColumn::Size), "");
    EXPECT_EQ(PageTable::cellText(row, PageColumn::Time), "");
    EXPECT_EQ(PageTable::cellText(row, PageColumn::Depth), "");
}

TEST(PageTableTest, ColumnsFromTheSettings)
{
    using C = PageColumn;
    EXPECT_EQ(PageColumns::fromText(""), PageColumns::all());
    // Text naming no known column gives every column.
    EXPECT_EQ(PageColumns::fromText("bogus,,"), PageColumns::all());
    EXPECT_EQ(
        PageColumns::fromText("title,address,time"), (std::vector<C> { C::Title, C::Address, C::Time }));
    // Repeats collapse, and Address is put first even when the text leaves it out.
    EXPECT_EQ(
        PageColumns::fromText("status,status,size"), (std::vector<C> { C::Address, C::Status, C::Size }));
    const std::vector<C> chosen = { C::Address, C::RedirectTarget, C::LinksIn };
    // RedirectTarget is written as "redirect" and LinksIn as "in", and reading the text back gives
    // the same list.
    EXPECT_EQ(PageColumns::toText(chosen), "address,redirect,in");
    EXPECT_EQ(PageColumns::fromText(PageColumns::toText(chosen)), chosen);
}

} // namespace
