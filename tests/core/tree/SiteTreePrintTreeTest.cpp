// The tree printout copied out of the site tree model.
#include "core/tree/SiteTreePrintTree.h"

#include "printing/Printouts.h"
#include "support/SiteTreeFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

// The plain tree fixture under a name of its own for the printout tests.
class TreePrintoutTest : public SiteTreeFixture { };

// Reduces a printout to depth and text pairs so whole printouts compare in one check.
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
    // Every branch is collapsed, yet the printout still lists each item: the root at depth 0,
    // sites at 1, and d under b before c.
    model.collapseAll(model.root());
    Printout printout = Printouts::siteTree(SiteTreePrintTree(model), false);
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
    // With true each page label is followed by three spaces and its address in brackets; the root
    // has no address.
    Printout printout = Printouts::siteTree(SiteTreePrintTree(model), true);
    EXPECT_EQ(itemsOf(printout),
        (std::vector<std::pair<int, std::string>> { { 0, "Trellisway" },
            { 1, "Page a   (http://g.test/a.html)" }, { 2, "Page b   (http://g.test/b.html)" } }));
}

TEST_F(TreePrintoutTest, AnEmptyTreeHasNothingToPrint)
{
    // A tree holding only its root yields an empty printout.
    EXPECT_TRUE(Printouts::siteTree(SiteTreePrintTree(model), false).empty());
}

TEST_F(TreePrintoutTest, TheSnapshotStaysAsTakenWhileTheTreeChanges)
{
    graph("a>b b");
    open("a");
    crawl();
    Printout printout = Printouts::siteTree(SiteTreePrintTree(model), true);
    // Emptying the tree after the printout is taken leaves its three items and their text as they
    // were.
    model.removeAll();
    EXPECT_EQ(printout.items.size(), 3u);
    EXPECT_EQ(printout.items[2].text, "Page b   (http://g.test/b.html)");
}

} // namespace
