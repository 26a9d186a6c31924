// Operations that change the site tree on small page graphs: crawling with
// and without further occurrences of pages, changing that setting both ways,
// opening a site twice, stopping mid-crawl, removing and reloading sites.
// Each case checks the items, which item of a page is its primary one, the
// pages' item lists and which pages the engine dropped; the observer's copy
// of the tree must follow every change.
#include "support/SiteTreeFixture.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

// One scripted case: a page graph in the fixture's text form, the steps run in order, and the
// expected tree and page list as the fixture prints them.
struct SurgeryCase {
    const char* name;
    const char* graph;
    std::vector<const char*> steps;
    const char* tree;
    const char* pages;
};

class SiteTreeSurgery : public SiteTreeFixture, public ::testing::WithParamInterface<SurgeryCase> {
protected:
    // A step is a verb and an optional argument split on whitespace; crawl with no count passes 1
    // << 30 as its limit, and remove and reload take the index of a site under the root.
    void run(const std::string& step)
    {
        std::istringstream in(step);
        std::string verb, arg;
        in >> verb >> arg;
        // An ASSERT inside this helper ends only the helper, not the test, so a failed open is
        // reported and the later checks still run.
        if (verb == "open")
            ASSERT_NE(open(arg), nullptr) << arg;
        else if (verb == "crawl")
            crawl(arg.empty() ? 1 << 30 : std::stoi(arg));
        else if (verb == "dup")
            model.setDupChildren(arg == "on");
        else if (verb == "stop")
            model.stop();
        else if (verb == "remove")
            model.removeSite(site(std::stoi(arg)));
        else if (verb == "removeall")
            model.removeAll();
        else if (verb == "reload")
            model.reloadSite(site(std::stoi(arg)));
        else
            FAIL() << "unknown step " << step;
    }
};

// Consistency is checked after every step, so a step that leaves the observer's copy or the pages'
// item lists out of step fails at that step and not only at the end.
TEST_P(SiteTreeSurgery, LeavesTheTreeAndPagesInStep)
{
    const SurgeryCase& c = GetParam();
    graph(c.graph);
    for (const char* step : c.steps) {
        run(step);
        expectConsistent();
    }
    EXPECT_EQ(tree(), c.tree);
    EXPECT_EQ(pages(), c.pages);
    // Every case, including those that run stop, expects the explorer's stopped flag still 0 at
    // the end.
    EXPECT_EQ(explorer.stopped, 0);
}

const char kLoop[] = "a>b,c b>c,a c>a";
const char kShared[] = "a>s x>s s>t";
const char kHub[] = "s>y1,y2,y3,y4,y5,y6,y7,y8,y9,y10 "
                    "h>x1,y1,x2,y2,x3,y3,x4,y4,x5,y5,x6,y6,x7,y7,x8,y8,x9,y9,x10,y10";
// Leading spaces give an item's depth and ' marks a further occurrence, which stays a leaf: c is
// shown in full below a, and again as c' below b, while a' appears below each page that links back
// to it.
const char kLoopBelowEveryReferrer[] = "a\n b\n  c'\n  a'\n c\n  a'\n";

// In ManyRunsOfRemovedRowsUnderOneItem h's twenty links alternate x and y; the y pages were shown
// first under s, so turning dup on removes ten single rows scattered under h; page lists are in
// string order, hence x10 before x2.
const SurgeryCase kSurgeryCases[] = {
    { "DupOnShowsALinkedPageOnce", kLoop, { "dup on", "open a", "crawl" }, "a\n b\n c\n", "a b c" },
    { "DupOffShowsItBelowEveryReferrer", kLoop, { "open a", "crawl" }, kLoopBelowEveryReferrer, "a b c" },
    { "TurningDupOnDropsFurtherOccurrences", kLoop, { "open a", "crawl", "dup on" }, "a\n b\n c\n", "a b c" },
    { "TurningDupOffAddsThemBelowEveryReferrer", kLoop, { "dup on", "open a", "crawl", "dup off" },
        kLoopBelowEveryReferrer, "a b c" },
    { "TurningDupOnDropsASecondOpening", kLoop, { "open a", "crawl", "open a", "dup on" }, "a\n b\n c\n",
        "a b c" },
    { "SameSiteOpenedTwice", kLoop, { "dup on", "open a", "crawl", "open a" }, "a\n b\n c\na'\n", "a b c" },
    { "RemovingTheSecondOpeningKeepsTheSite", kLoop, { "dup on", "open a", "crawl", "open a", "remove 1" },
        "a\n b\n c\n", "a b c" },
    { "RemovingTheFirstOpeningRemovesBoth", kLoop, { "dup on", "open a", "crawl", "open a", "remove 0" }, "",
        "" },
    { "RemovingASiteTakesItsPagesFromOtherSites", kShared,
        { "open a", "crawl", "open x", "crawl", "remove 0" }, "x\n", "x" },
    { "RemovingASiteKeepsPagesShownFirstElsewhere", kShared,
        { "open a", "crawl", "open x", "crawl", "remove 1" }, "a\n s\n  t\n", "a s t" },
    { "SharedPageBelowTheSecondSiteWithDupOff", kShared, { "open a", "crawl", "open x", "crawl" },
        "a\n s\n  t\nx\n s'\n", "a s t x" },
    { "StopMidCrawlKeepsFinishedPages", "a>b,c b>d c>e", { "dup on", "open a", "crawl 2", "stop" }, "a\n b\n",
        "a b" },
    { "StopKeepsFailedPages", "a>b,c b! c>d", { "dup on", "open a", "crawl 2", "stop" }, "a\n b!\n", "a b" },
    { "StopDropsAStartPageOpenedTwice", kLoop, { "open a", "open a", "stop" }, "", "" },
    { "RemoveAll", kShared, { "open a", "crawl", "open x", "removeall" }, "", "" },
    { "ReloadDropsTheSubtreeAndRequeuesTheStartPage", "a>b,c b>d",
        { "dup on", "open a", "crawl", "reload 0" }, "a~\n", "a" },
    { "ReloadTakesItsPagesFromOtherSites", kShared, { "open a", "crawl", "open x", "crawl", "reload 0" },
        "a~\nx\n", "a x" },
    { "ReloadOfAFailedSite", "a!", { "open a", "crawl", "reload 0" }, "a~\n", "a" },
    { "ReloadOfASecondOpeningDoesNothing", kLoop, { "dup on", "open a", "crawl", "open a", "reload 1" },
        "a\n b\n c\na'\n", "a b c" },
    { "ManyRunsOfRemovedRowsUnderOneItem", kHub, { "open s", "crawl", "open h", "crawl", "dup on" },
        "s\n y1\n y2\n y3\n y4\n y5\n y6\n y7\n y8\n y9\n y10\n"
        "h\n x1\n x2\n x3\n x4\n x5\n x6\n x7\n x8\n x9\n x10\n",
        "h s x1 x10 x2 x3 x4 x5 x6 x7 x8 x9 y1 y10 y2 y3 y4 y5 y6 y7 y8 y9" },
};

// Stop keeps the selection on an item that survives it.
TEST_F(SiteTreeFixture, StopKeepsTheSelectedItemWhenItSurvives)
{
    graph("a>b,c b>d c>e");
    model.setDupChildren(true);
    open("a");
    crawl(2); // a and b finished; c and d waiting
    // A page's first view handle is turned back into its tree item; with dup on, b has just this
    // one.
    TreeItem* b = SiteTreeModel::itemOf(page("b")->viewItems.at(0));
    model.select(b);
    model.stop();
    EXPECT_EQ(model.selected(), b);

    // A second graph is added to the same fixture; after crawl(1) only p is finished and q and r
    // are still waiting, so stop removes the selected q and the selection falls back to the root.
    graph("p>q,r");
    open("p");
    crawl(1); // p finished; q and r waiting
    model.select(SiteTreeModel::itemOf(page("q")->viewItems.at(0)));
    model.stop();
    EXPECT_EQ(model.selected(), model.root()) << "q went";
    expectConsistent();
}

// Each instance is named after its case, so a failure names the scenario.
INSTANTIATE_TEST_SUITE_P(Graphs, SiteTreeSurgery, ::testing::ValuesIn(kSurgeryCases),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
