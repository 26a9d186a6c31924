// The site tree's items as the window shows them, how page changes and site
// map pages reach the tree, selection, expansion and the small commands.
#include "support/SiteTreeFixture.h"

#include "core/app/PageChangeDispatcher.h"
#include "site/SiteExplorerFixture.h"

#include "cache/Cache.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using SiteTree = SiteTreeFixture;

// A violation test that flags every page: a finished site item then shows the violating image,
// while a second opening keeps the duplicate image.
bool violatesAlways(const WebPage&)
{
    return true;
}

TEST_F(SiteTree, ItemTextAndImageFollowThePageState)
{
    graph("a>b b!");
    URL withFragment;
    // The fragment is dropped from the item's text, which shows the bare address until the page
    // has a title.
    withFragment.setURL(Str("http://g.test/a.html#top"));
    TreeItem* item = model.openSite(withFragment);
    ASSERT_NE(item, nullptr);
    WebPage* a = page("a");
    EXPECT_STREQ(model.itemText(item), "http://g.test/a.html");
    EXPECT_EQ(model.itemImage(item), SiteTreeModel::kImageWaiting);
    // The image is read from the page state each time it is asked for, so setting the state by
    // hand changes it at once.
    a->state = WebPage::kFetching;
    EXPECT_EQ(model.itemImage(item), SiteTreeModel::kImageInProgress);
    a->state = WebPage::kWaiting;
    crawl();
    EXPECT_STREQ(model.itemText(item), "Page a");
    EXPECT_EQ(model.itemImage(item), SiteTreeModel::kImageDone);
    // b failed, so it keeps showing its address rather than a title, with the failed image.
    TreeItem* failed = item->children.at(0);
    EXPECT_STREQ(model.itemText(failed), "http://g.test/b.html");
    EXPECT_EQ(model.itemImage(failed), SiteTreeModel::kImageFailed);
    TreeItem* again = open("a");
    EXPECT_EQ(model.itemImage(again), SiteTreeModel::kImageDuplicate);
    model.setViolationTest(violatesAlways);
    EXPECT_EQ(model.itemImage(item), SiteTreeModel::kImageViolating);
    EXPECT_EQ(model.itemImage(again), SiteTreeModel::kImageDuplicate);
    EXPECT_STREQ(model.itemText(model.root()), "Trellisway");
    EXPECT_EQ(model.itemImage(model.root()), SiteTreeModel::kImageRoot);
}

TEST_F(SiteTree, OpeningASiteSelectsItAndExpandsTheRootOnlyTheFirstTime)
{
    URL query;
    query.setURL(Str("http://g.test/a.html?x=1"));
    // An address with a query is refused: openSite returns null and the tree keeps only its root,
    // an item count of 1.
    EXPECT_EQ(model.openSite(query), nullptr);
    EXPECT_EQ(model.itemCount(), 1u);
    EXPECT_FALSE(model.root()->expanded);

    TreeItem* a = open("a");
    EXPECT_TRUE(model.root()->expanded);
    EXPECT_EQ(model.selected(), a);
    model.setExpanded(model.root(), false);
    TreeItem* b = open("b");
    EXPECT_EQ(model.selected(), b);
    // Selecting the new item shows it, which opens the root again.
    EXPECT_TRUE(model.root()->expanded);
    // The root is closed and nothing selected before the tree is emptied, so its being open after
    // c shows that opening into an emptied tree opens the root again.
    model.select(nullptr);
    model.setExpanded(model.root(), false);
    model.removeAll();
    open("c");
    EXPECT_TRUE(model.root()->expanded);
    expectConsistent();
}

TEST_F(SiteTree, ChildrenArriveAsOneRangeAndOnlyOnce)
{
    graph("a>b,c,d");
    TreeItem* a = open("a");
    int before = mirror.inserts;
    // crawl(1) finishes a, and its three links reach the observer as a single insert.
    crawl(1);
    EXPECT_EQ(mirror.inserts, before + 1);
    EXPECT_EQ(a->children.size(), 3u);
    // A second report of the finished page adds nothing.
    model.onPageChanged(page("a"), 1);
    EXPECT_EQ(tree(), "a\n b~\n c~\n d~\n");
    expectConsistent();
}

TEST_F(SiteTree, AutoExpandOpensAFinishedPageWithChildren)
{
    graph("a>b c");
    // The loop runs with autoExpand 0 and then 1; removeAll at the top clears the previous round's
    // sites.
    for (int autoExpand : { 0, 1 }) {
        model.removeAll();
        model.setAutoExpand(autoExpand);
        TreeItem* a = open("a");
        TreeItem* c = open("c");
        crawl();
        EXPECT_EQ(a->expanded, autoExpand == 1);
        EXPECT_FALSE(c->expanded) << "a page without children stays as it is";
    }
}

// Pages as a site map brings them: finished, linked by hand, then announced
// one by one in map order.
struct MapCase {
    const char* name;
    bool dupChildren;
    const char* tree;
};

class SiteTreeMap : public SiteTreeFixture, public ::testing::WithParamInterface<MapCase> {
protected:
    // Builds a finished page outside any crawl and hands it to the explorer, which must accept it
    // with 0.
    WebPage* mapPage(const std::string& name)
    {
        WebPage* p = new WebPage(pageUrl(name));
        p->state = WebPage::kDone;
        p->text = ("Page " + name).c_str();
        EXPECT_EQ(explorer.adoptFinishedPage(p), 0);
        return p;
    }
    // Links are set on both sides, the referrer's children and the target's referrers.
    static void link(WebPage* from, WebPage* to)
    {
        from->children.add(to);
        to->referrers.add(from);
    }
};

TEST_P(SiteTreeMap, PagesGoBelowTheirReferrers)
{
    model.setDupChildren(GetParam().dupChildren);
    WebPage* m = mapPage("m");
    WebPage* p = mapPage("p");
    WebPage* q = mapPage("q");
    link(m, p);
    link(m, q);
    link(p, q);
    for (WebPage* announced : { m, p, q })
        model.onPageChanged(announced, -1);
    EXPECT_EQ(tree(), GetParam().tree);
    EXPECT_TRUE(model.root()->expanded);
    expectConsistent();
}

// With dup on q is shown once, below m; with dup off, p's link to q also gives the leaf q' below
// p, printed before m's own q because p comes first under m.
const MapCase kMapCases[] = {
    { "DupOn", true, "m\n p\n q\n" },
    { "DupOff", false, "m\n p\n  q'\n q\n" },
};

INSTANTIATE_TEST_SUITE_P(Map, SiteTreeMap, ::testing::ValuesIn(kMapCases),
    [](const auto& info) { return std::string(info.param.name); });

// Once the first model is gone the explorer's change callback is null and the page keeps no
// handles, so the notifyChanged that follows reaches no model; a second model on the same explorer
// must still get reports, seen as c arriving below b.
TEST(SiteTreeDispatch, AModelThatIsGoneHearsNothing)
{
    SiteExplorer explorer;
    DirectEngineControl engine(explorer, nullptr);
    WebPage* a = nullptr;
    {
        SiteTreeModel first(explorer, engine);
        first.openSite(pageUrl("a"));
        a = explorer.findPage(pageUrl("a"), 1, 1);
        EXPECT_EQ(a->viewItems.size(), 1u);
    }
    EXPECT_EQ(explorer.onPageChanged, nullptr);
    EXPECT_TRUE(a->viewItems.empty()) << "no handle may outlive its item";
    explorer.notifyChanged(a);

    SiteTreeModel second(explorer, engine);
    TreeItem* item = second.openSite(pageUrl("b"));
    // A raw response with one link is fed in; the new model must put its single child c below b.
    explorer.takeResponse(explorer.findPage(pageUrl("b"), 1, 1),
        "HTTP/1.1 200 OK\r\n\r\n<title>B</title><a href=\"c.html\">c</a>");
    ASSERT_EQ(item->children.size(), 1u);
}

TEST_F(SiteTree, SelectingShowsTheItemAndLevelsCountFromTheSites)
{
    graph("a>b b>c");
    TreeItem* a = open("a");
    crawl();
    TreeItem* c = a->children.at(0)->children.at(0);
    // Levels count from the sites: the root is -1, a site 0 and c, two links below a, is 2; pageOf
    // gives null for the root and for null.
    EXPECT_EQ(SiteTreeModel::levelOf(model.root()), -1);
    EXPECT_EQ(SiteTreeModel::levelOf(a), 0);
    EXPECT_EQ(SiteTreeModel::levelOf(c), 2);
    EXPECT_EQ(SiteTreeModel::pageOf(model.root()), nullptr);
    EXPECT_EQ(SiteTreeModel::pageOf(nullptr), nullptr);
    // With everything collapsed, selecting c opens each of its ancestors but leaves c itself
    // closed.
    model.collapseAll(model.root());
    model.select(c);
    EXPECT_TRUE(a->expanded);
    EXPECT_TRUE(a->children.at(0)->expanded);
    EXPECT_FALSE(c->expanded);
    expectConsistent();
}

TEST_F(SiteTree, SelectPageByUrlPicksThePrimaryItem)
{
    graph("a>b");
    open("a");
    crawl();
    // b is shown under a by the crawl and also opened as a site of its own; selectPageByUrl
    // returns 0 and goes to the primary item below a, not to the selected second opening.
    TreeItem* again = open("b");
    model.select(again);
    EXPECT_EQ(model.selectPageByUrl(pageUrl("b")), 0);
    EXPECT_EQ(model.selected(), site(0)->children.at(0));
    // Unknown, and known to the engine but not shown: nothing changes.
    explorer.findOrCreate(pageUrl("hidden"), 3);
    // Both an unknown address and a page the engine holds but the tree does not show return 1 and
    // leave the selection where it was.
    for (const char* name : { "nowhere", "hidden" }) {
        EXPECT_EQ(model.selectPageByUrl(pageUrl(name)), 1) << name;
        EXPECT_EQ(model.selected(), site(0)->children.at(0)) << name;
    }
    model.select(again);
    model.jumpToOriginal(again);
    EXPECT_EQ(model.selected(), site(0)->children.at(0));
}

// Logs each expansion change as + or - followed by the page's name.
struct ExpansionRecorder : TreeObserver {
    void expansionChanged(const TreeItem* item, bool expanded) override
    {
        log += expanded ? '+' : '-';
        log += nameOf(item->page);
        log += ' ';
    }
    std::string log;
};

TEST_F(SiteTree, ExpandAllGoesDeepestFirstCollapseAllTopFirst)
{
    graph("a>b,c b>d c>e");
    TreeItem* a = open("a");
    crawl();
    ExpansionRecorder recorder;
    model.setObserver(&recorder);
    // For a with children b and c, expandAll reports c, then b, then a; collapseAll reports a
    // first.
    model.expandAll(a);
    EXPECT_EQ(recorder.log, "+c +b +a ");
    recorder.log.clear();
    model.collapseAll(a);
    EXPECT_EQ(recorder.log, "-a -b -c ");
    recorder.log.clear();
    model.expandAll(a->children.at(0)->children.at(0));
    model.collapseAll(a->children.at(0)->children.at(0));
    EXPECT_EQ(recorder.log, "") << "an item without children is left alone";
    // The recorder is a local, so the mirror is put back before it goes out of scope.
    model.setObserver(&mirror);
}

TEST_F(SiteTree, GetNowMakesTheItemPrimaryAndFetchesThePage)
{
    // a's response is saved in the cache before getNow, and a is checked as done right after
    // getNow returns, with no work loop run.
    ensureTestCache();
    graph("a>b");
    URL address;
    address.setURL(Str(("http://" + uniqueHost() + "/a.html").c_str()));
    TreeItem* first = model.openSite(address);
    TreeItem* second = model.openSite(address);
    WebPage* a = SiteTreeModel::pageOf(first);
    ASSERT_EQ(CacheSavePage(address, "", Str(responseFor("a").c_str())), 0);

    EXPECT_EQ(model.getNow(second), 0);
    // getNow moves the second opening's handle to the front of a's list, making it the primary
    // item, so the child b goes below it and the first opening gets none.
    EXPECT_EQ(a->viewItems.front(), SiteTreeModel::handleOf(second));
    EXPECT_EQ(a->state, WebPage::kDone);
    EXPECT_FALSE(first->hasChildren());
    EXPECT_EQ(second->children.size(), 1u);
    // A second getNow returns 1 because a is no longer waiting.
    EXPECT_EQ(model.getNow(second), 1) << "only a waiting page can be fetched now";
    expectConsistent();
}

} // namespace
