// The Broken Links list's rows: one per broken target with its links below
// it, sorting the targets by each column in both directions with a stable
// tie order, and the summary line's counts and wording.
#include "core/linkcheck/BrokenLinkRows.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<BrokenTarget> targets()
{
    return {
        { "http://s/b.png", "Not Found (404)",
            { { "http://s/", "logo", "http://s/b.png" }, { "http://s/x.html", "again", "http://s/b.png#top" },
                { "http://s/x.html", "twice", "http://s/b.png" } } },
        { "http://s/a.html", "Gone (410)", { { "http://s/x.html", "old", "http://s/a.html#part" } } },
        { "http://s/", "Could not connect to host", {} },
    };
}

// Joins the Target cell of each target row with '|', giving the displayed order as one string.
std::string order(const BrokenLinkRows& rows)
{
    std::string out;
    for (int i = 0; i < rows.count(); ++i)
        out += rows.text(i, BrokenLinkRows::kTargetRow, BrokenLinkRows::kTarget) + "|";
    return out;
}

TEST(BrokenLinkRows, OneRowPerTargetWithItsLinksBelowIt)
{
    BrokenLinkRows rows;
    rows.set(targets());
    ASSERT_EQ(rows.count(), 3);
    const int row = BrokenLinkRows::kTargetRow;
    EXPECT_EQ(rows.text(0, row, BrokenLinkRows::kStatus), "Not Found (404)");
    // Counts distinct pages, not links: three links from two pages give "2 pages".
    EXPECT_EQ(rows.text(0, row, BrokenLinkRows::kLinkedFrom), "2 pages") << "two links from one page";
    // A target row shows the name of its first link.
    EXPECT_EQ(rows.text(0, row, BrokenLinkRows::kLinkName), "logo");
    EXPECT_EQ(rows.text(1, row, BrokenLinkRows::kLinkedFrom), "1 page");
    EXPECT_EQ(rows.text(2, row, BrokenLinkRows::kLinkedFrom), "");
    ASSERT_EQ(rows.linkCount(0), 3);
    // Each link keeps its own address, fragment included.
    EXPECT_EQ(rows.text(0, 1, BrokenLinkRows::kTarget), "http://s/b.png#top");
    EXPECT_EQ(rows.text(0, 1, BrokenLinkRows::kLinkedFrom), "http://s/x.html");
    EXPECT_EQ(rows.text(0, 1, BrokenLinkRows::kLinkName), "again");
    EXPECT_EQ(rows.address(0, 1), "http://s/b.png#top");
    // A link row jumps to the page that holds the link; a target row, to its first link's page.
    EXPECT_EQ(rows.jumpTarget(0, 1), "http://s/x.html");
    EXPECT_EQ(rows.jumpTarget(0, row), "http://s/");
    // A target without links jumps to its own address.
    EXPECT_EQ(rows.jumpTarget(2, row), "http://s/") << "a failed start page: itself";
    EXPECT_STREQ(BrokenLinkRows::heading(BrokenLinkRows::kLinkedFrom), "Linked from");
}

TEST(BrokenLinkRows, TargetsSortByEachColumn)
{
    BrokenLinkRows rows;
    rows.set(targets());
    struct SortCase {
        BrokenLinkRows::Column column;
        bool ascending;
        const char* targets; // in the resulting order
    } cases[] = {
        { BrokenLinkRows::kTarget, true, "http://s/|http://s/a.html|http://s/b.png|" },
        { BrokenLinkRows::kTarget, false, "http://s/b.png|http://s/a.html|http://s/|" },
        { BrokenLinkRows::kStatus, true, "http://s/|http://s/a.html|http://s/b.png|" },
        { BrokenLinkRows::kLinkedFrom, true, "http://s/|http://s/a.html|http://s/b.png|" },
        { BrokenLinkRows::kLinkedFrom, false, "http://s/b.png|http://s/a.html|http://s/|" },
        { BrokenLinkRows::kLinkName, true, "http://s/|http://s/b.png|http://s/a.html|" },
    };
    // Sorting reorders the same rows in place. Linked-from sorts by page count (0, 1, 2). Status
    // sorts by text: "Could…", then "Gone…", then "Not Found…". Link name sorts by the first
    // link's name: "", then "logo", then "old".
    for (const SortCase& c : cases) {
        rows.sort(c.column, c.ascending);
        EXPECT_EQ(order(rows), c.targets) << c.column << " " << c.ascending;
    }
    EXPECT_EQ(rows.targets().size(), 3u);
    // Sorting changes only the view; targets() keeps the order given to set().
    EXPECT_EQ(rows.targets()[0].target, "http://s/b.png") << "the report keeps its own order";
}

TEST(BrokenLinkRows, TheSummaryCountsTargetsLinksAndPagesInWords)
{
    struct Case {
        std::vector<BrokenTarget> targets;
        const char* summary;
    } cases[] = {
        { {}, "No broken links" },
        { { { "http://s/a.png", "Not Found (404)", { { "http://s/", "a", "http://s/a.png" } } } },
            "1 broken target linked 1 time from 1 page" },
        { targets(), "3 broken targets linked 4 times from 2 pages" },
    };
    for (const Case& c : cases) {
        BrokenLinkRows rows;
        rows.set(c.targets);
        EXPECT_EQ(rows.summary(), c.summary);
    }
    std::vector<BrokenTarget> many { { "http://s/gone.html", "Not Found (404)", {} } };
    // 1,449 distinct linking pages, enough to need a thousands separator.
    for (int page = 0; page < 1449; ++page)
        many[0].links.push_back(
            { "http://s/p" + std::to_string(page) + ".html", "gone", "http://s/gone.html" });
    BrokenLinkRows rows;
    rows.set(many);
    EXPECT_EQ(rows.count(), 1);
    EXPECT_EQ(rows.text(0, BrokenLinkRows::kTargetRow, BrokenLinkRows::kLinkedFrom), "1,449 pages");
    EXPECT_EQ(rows.summary(), "1 broken target linked 1,449 times from 1,449 pages");
}

} // namespace
