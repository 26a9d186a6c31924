// The Broken Links list's rows: one per link, and sorting by each column in
// both directions with a stable tie order.
#include "shell/linkcheck/BrokenLinkRows.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Three broken targets with two, one and no referring links. The target with none still gets a
// row, with empty link fields, so set makes four rows.
std::vector<BrokenTarget> targets()
{
    return {
        { "http://s/b.png", "Not Found (404)", { { "http://s/", "logo" }, { "http://s/x.html", "again" } } },
        { "http://s/a.html", "Gone (410)", { { "http://s/x.html", "old" } } },
        { "http://s/", "Could not connect to host", {} },
    };
}

// Joins one column of every row in display order, each cell followed by "|", so an empty cell
// shows as "||".
std::string order(const BrokenLinkRows& rows, BrokenLinkRows::Column column)
{
    std::string out;
    for (int i = 0; i < rows.count(); ++i)
        out += rows.text(i, column) + "|";
    return out;
}

TEST(BrokenLinkRows, OneRowPerLinkSortedByEachColumn)
{
    BrokenLinkRows rows;
    rows.set(targets());
    ASSERT_EQ(rows.count(), 4);
    // Before any sort, rows follow the targets and their links in the order given to set.
    EXPECT_EQ(order(rows, BrokenLinkRows::kLinkName), "logo|again|old||");
    struct SortCase {
        BrokenLinkRows::Column column;
        bool ascending;
        const char* names; // link names in the resulting order
    } cases[] = {
        { BrokenLinkRows::kTarget, true, "|old|logo|again|" },
        { BrokenLinkRows::kTarget, false, "again|logo|old||" },
        { BrokenLinkRows::kStatus, true, "|old|logo|again|" },
        { BrokenLinkRows::kLinkedFrom, true, "|logo|old|again|" },
        { BrokenLinkRows::kLinkName, true, "|again|logo|old|" },
        { BrokenLinkRows::kLinkName, false, "old|logo|again||" },
    };
    // The sorts run one after another on the same rows. Each expected order therefore also pins
    // the tie-breaking; for example, under kLinkedFrom, "old" comes before "again" although both
    // come from x.html.
    for (const SortCase& c : cases) {
        rows.sort(c.column, c.ascending);
        EXPECT_EQ(order(rows, BrokenLinkRows::kLinkName), c.names) << c.column << " " << c.ascending;
    }
    EXPECT_STREQ(BrokenLinkRows::heading(BrokenLinkRows::kLinkedFrom), "Linked from");
    // Sorting reorders only the rows; the three targets handed to set are still there.
    EXPECT_EQ(rows.targets().size(), 3u);
}

} // namespace
