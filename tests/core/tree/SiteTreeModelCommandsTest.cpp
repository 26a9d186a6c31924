// Go To Page, the context menus, and the engine stop around tree surgery.
#include "support/SiteTreeFixture.h"

#include "core/tree/TreeCommands.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The tree a / b / d, a / c with titles that differ in words and case; c is
// still waiting, so it shows its address.
class GoToPage : public SiteTreeFixture {
protected:
    // After two crawl rounds d is finished by hand while c stays waiting; the texts set afterwards
    // are the titles Go To Page searches.
    GoToPage()
    {
        graph("a>b,c b>d");
        open("a");
        crawl(2);
        finish(page("d"));
        page("a")->text = "Alpha Home";
        page("b")->text = "beta homepage";
        page("d")->text = "Delta HOME";
    }
    // Empty name means no selection (nullptr), "root" the model's root, any other name the first
    // view item shown for that page.
    TreeItem* item(const std::string& name)
    {
        return name.empty()  ? nullptr
            : name == "root" ? model.root()
                             : SiteTreeModel::itemOf(page(name)->viewItems.at(0));
    }
};

struct GoToCase {
    const char* from; // "" for no selection
    const char* text;
    bool down;
    bool wholeWord;
    bool matchCase;
    const char* found; // "" for not found
};

// On tree order a, b, d, c: from a, "home" finds b ("homepage"), but as a whole word it skips to
// d, and with case as well nothing below a matches. The search starts after the selection and
// never wraps, so "Alpha" up from a or down from c finds nothing; going up from the root or with
// no selection starts at the bottom, reaching c or d first. c matches by its address, which a
// waiting page shows.
const GoToCase kGoToCases[] = {
    { "root", "home", true, false, false, "a" },
    { "a", "home", true, false, false, "b" },
    { "a", "home", true, true, false, "d" },
    { "a", "HOME", true, false, true, "d" },
    { "a", "home", true, true, true, "" },
    { "d", "g.test", true, false, false, "c" },
    { "c", "Alpha", true, false, false, "" },
    { "d", "Alpha", false, false, false, "a" },
    { "a", "Alpha", false, false, false, "" },
    { "c", "beta", false, false, false, "b" },
    { "", "Delta", false, false, false, "d" },
    { "root", "c.html", false, false, false, "c" },
    { "root", "", true, false, false, "" },
};

TEST_F(GoToPage, VisitsEveryPageItemInTreeOrderWithoutWrapping)
{
    EXPECT_EQ(tree(), "a\n b\n  d\n c~\n");
    for (const GoToCase& c : kGoToCases) {
        std::string label = std::string(c.from) + (c.down ? " down " : " up ") + c.text
            + (c.wholeWord ? " word" : "") + (c.matchCase ? " case" : "");
        model.select(item(c.from));
        GoToPageQuery query { c.text, c.down, c.wholeWord, c.matchCase };
        TreeItem* found = model.goToPage(query);
        EXPECT_EQ(found, item(c.found)) << label;
        // A miss leaves the selection where it was; a hit moves it to the match.
        EXPECT_EQ(model.selected(), *c.found ? item(c.found) : item(c.from)) << label;
    }
}

TEST_F(GoToPage, AMissSaysWhetherNothingMatchesOrNothingMoreInThatDirection)
{
    // missText tells three misses apart: no title anywhere contains the text under these options,
    // matches exist but none lies beyond the selection in that direction, or the query is empty.
    const struct {
        const char* from;
        GoToPageQuery query;
        const char* text;
    } misses[] = {
        { "a", { "home", true, true, true }, "Not found: no page title contains \"home\"." },
        { "root", { "zebra", false, false, false }, "Not found: no page title contains \"zebra\"." },
        { "c", { "Alpha", true, false, false }, "No more matches below." },
        { "a", { "Alpha", false, false, false }, "No more matches above." },
        { "root", { "", true, false, false }, "Type words of a page title to look for." },
    };
    for (const auto& miss : misses) {
        model.select(item(miss.from));
        EXPECT_EQ(model.goToPage(miss.query), nullptr) << miss.text;
        EXPECT_EQ(GoToPageSearch::missText(model, miss.query), miss.text);
    }
}

TEST_F(GoToPage, SearchesCollapsedBranchesAndShowsTheMatch)
{
    // The search reaches into collapsed branches and expands each ancestor of the match, here b
    // and a.
    model.collapseAll(model.root());
    model.select(model.root());
    TreeItem* found = model.goToPage({ "Delta", true, false, false });
    ASSERT_EQ(found, item("d"));
    EXPECT_TRUE(item("b")->expanded);
    EXPECT_TRUE(item("a")->expanded);
}

// Context menus, written as "text|text(x)|-": (x) marks a grey entry, "-" a
// separator.
std::string render(const MenuEntries& menu)
{
    std::string out;
    for (const MenuEntry& entry : menu) {
        if (!out.empty())
            out += "|";
        out += entry.isSeparator() ? "-" : entry.text + (entry.enabled ? "" : "(x)");
    }
    return out;
}

// Which item the context menu is opened on, and at what stage of the crawl.
enum class Clicked {
    kRootEmpty,
    kRootRunning,
    kRootFinished,
    kSite,
    kInnerDuplicate,
    kWaitingSite,
    kFailedSite
};

struct MenuCase {
    const char* name;
    Clicked clicked;
    const char* menu;
};

// clang-format off
const MenuCase kMenuCases[] = {
    { "RootWithoutSites", Clicked::kRootEmpty,
      "&Open Site...|Open &Map...|&Save Map...(x)|Save &As...|-|"
      "&Remove All(x)|-|&Expand All(x)|Co&llapse All(x)|-|&Options...|-|&Properties..." },
    { "RootWhileExploring", Clicked::kRootRunning,
      "&Open Site...|Open &Map...|&Save Map...(x)|Save &As...|-|"
      "&Remove All|-|&Expand All|Co&llapse All|-|&Options...|-|&Properties..." },
    { "RootWhenFinished", Clicked::kRootFinished,
      "&Open Site...|Open &Map...|&Save Map...|Save &As...|-|"
      "&Remove All|-|&Expand All|Co&llapse All|-|&Options...|-|&Properties..." },
    { "FinishedSite", Clicked::kSite,
      "&Open in Browser|&Save Map...|Save &As...|-|&Copy link path|-|"
      "&Remove Site|Rel&oad Site|-|&Expand All|Co&llapse All|-|"
      "Get Now!(x)|&Jump to Original(x)|-|&Properties..." },
    { "FurtherOccurrence", Clicked::kInnerDuplicate,
      "&Open in Browser|&Save Map...|Save &As...|-|&Copy link path|-|"
      "&Remove Site(x)|Rel&oad Site(x)|-|&Expand All(x)|Co&llapse All(x)|-|"
      "Get Now!(x)|&Jump to Original|-|&Properties..." },
    { "WaitingSite", Clicked::kWaitingSite,
      "&Open in Browser|&Save Map...(x)|Save &As...|-|&Copy link path|-|"
      "&Remove Site|Rel&oad Site(x)|-|&Expand All(x)|Co&llapse All(x)|-|"
      "&Get Now!|-|&Properties..." },
    { "FailedSite", Clicked::kFailedSite,
      "&Open in Browser|&Save Map...|Save &As...|-|&Copy link path|-|"
      "&Remove Site|Rel&oad Site|-|&Expand All(x)|Co&llapse All(x)|-|"
      "Get Now!(x)|-|&Properties..." },
};
// clang-format on

class ContextMenu : public SiteTreeFixture, public ::testing::WithParamInterface<MenuCase> {
protected:
    // The empty root returns before any site is opened, the waiting site and running root before
    // the first crawl, and the rest after a is crawled and x opened and crawled.
    const TreeItem* clicked(Clicked what)
    {
        graph("a>b,c b>c x!");
        if (what == Clicked::kRootEmpty)
            return model.root();
        TreeItem* a = open("a");
        if (what == Clicked::kWaitingSite || what == Clicked::kRootRunning)
            return what == Clicked::kRootRunning ? model.root() : a;
        crawl();
        TreeItem* x = open("x");
        crawl();
        switch (what) {
        case Clicked::kSite:
            return a;
        case Clicked::kInnerDuplicate:
            // The first child of a's first child; its menu enables Jump to Original, so it is a
            // further occurrence of a page shown elsewhere.
            return a->children.at(0)->children.at(0);
        case Clicked::kFailedSite:
            return x;
        default:
            return model.root();
        }
    }
};

TEST_P(ContextMenu, EntriesAndTheirStates)
{
    const TreeItem* item = clicked(GetParam().clicked);
    // Root entries are grey until there is something to act on, and Save Map stays grey until the
    // crawl is done; on a site Get Now! is live only while it waits, and a further occurrence
    // greys the site-wide entries but enables Jump to Original.
    EXPECT_EQ(render(model.contextMenu(item)), GetParam().menu);
}

INSTANTIATE_TEST_SUITE_P(Menus, ContextMenu, ::testing::ValuesIn(kMenuCases),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ContextMenuIds, CommandsCarryTheirIds)
{
    SiteExplorer explorer;
    DirectEngineControl engine(explorer, nullptr);
    SiteTreeModel model(explorer, engine);
    std::vector<int> ids;
    for (const MenuEntry& entry : model.contextMenu(model.root()))
        ids.push_back(entry.command);
    // Ids follow menu order with 0 at each separator; entries in both menus (Save Map, Save As,
    // Expand All, Collapse All, Properties) carry the same id in each.
    EXPECT_EQ(ids,
        (std::vector<int> { 40020, 40118, 40123, 40104, 0, 40032, 0, 40034, 40033, 0, 40016, 0, 40015 }));
    // The freshly opened site is still waiting, so its menu has the waiting shape: Get Now! and no
    // Jump to Original, fifteen entries.
    TreeItem* site = model.openSite(pageUrl("a"));
    ids.clear();
    for (const MenuEntry& entry : model.contextMenu(site))
        ids.push_back(entry.command);
    EXPECT_EQ(ids,
        (std::vector<int> {
            30001, 40123, 40104, 0, 40202, 0, 40200, 40041, 0, 40034, 40033, 0, 59393, 0, 40015 }));
    EXPECT_TRUE(model.contextMenu(nullptr).empty());
}

// Records the engine's stop and resume and every removal the tree reports,
// with whether the engine was stopped at that moment.
class RecordingEngine : public EngineControl {
public:
    // Stop and resume are forwarded to a DirectEngineControl so the explorer's stopped value
    // really changes, which RemovalLog reads.
    RecordingEngine(SiteExplorer& explorer, std::string& log)
        : m_direct(explorer, nullptr)
        , m_log(log)
    {
    }
    void stopWork() override
    {
        m_log += "stop ";
        m_direct.stopWork();
    }
    void resumeWork() override
    {
        // No trailing space, so each expected log ends in "resume".
        m_log += "resume";
        m_direct.resumeWork();
    }
    void forgetCredentials() override { m_log += "forget "; }

private:
    DirectEngineControl m_direct;
    std::string& m_log;
};

// Logs each removal or reset in lower case while the explorer is stopped and in capitals
// otherwise, so any capitals in a log mean surgery ran with the engine going.
struct RemovalLog : TreeObserver {
    RemovalLog(const SiteExplorer& explorer, std::string& log)
        : explorer(explorer)
        , log(log)
    {
    }
    void beginRemoveItems(const TreeItem*, int, int) override
    {
        log += explorer.stopped ? "remove " : "REMOVE ";
    }
    void beginResetTree() override { log += explorer.stopped ? "reset " : "RESET "; }
    const SiteExplorer& explorer;
    std::string& log;
};

struct EngineCase {
    const char* operation;
    const char* log;
};

// Every operation stops the engine first and resumes it last; reload forgets credentials after its
// removals, and Remove All resets the tree instead of removing items.
const EngineCase kEngineCases[] = {
    { "stop", "stop remove remove resume" },
    { "remove", "stop remove remove resume" },
    { "reload", "stop remove remove forget resume" },
    { "dup on", "stop remove resume" },
    { "removeall", "stop reset resume" },
};

TEST(SiteTreeEngine, SurgeryRunsWhileTheEngineIsStopped)
{
    for (const EngineCase& c : kEngineCases) {
        std::string log;
        SiteExplorer explorer;
        RecordingEngine engine(explorer, log);
        SiteTreeModel model(explorer, engine);
        // a (done) with b (done, also shown below itself as a further
        // occurrence) and c (waiting).
        TreeItem* a = model.openSite(pageUrl("a"));
        explorer.takeResponse(SiteTreeModel::pageOf(a),
            "HTTP/1.1 200 OK\r\n\r\n<title>A</title><a href=b.html>b</a><a href=c.html>c</a>");
        explorer.takeResponse(explorer.findPage(pageUrl("b"), 1, 1),
            "HTTP/1.1 200 OK\r\n\r\n<title>B</title><a href=b2.html>b</a><a href=a.html>a</a>");
        // The observer is attached after the tree is built, so the log holds only what the
        // operation under test does.
        RemovalLog observer(explorer, log);
        model.setObserver(&observer);
        std::string operation = c.operation;
        if (operation == "stop")
            model.stop();
        else if (operation == "remove")
            model.removeSite(a);
        else if (operation == "reload")
            model.reloadSite(a);
        else if (operation == "dup on")
            model.setDupChildren(true);
        else
            model.removeAll();
        EXPECT_EQ(log, c.log) << operation;
        // Each stop is matched by a resume, leaving the explorer's stopped value at 0.
        EXPECT_EQ(explorer.stopped, 0) << operation;
        // observer is declared after model and so is destroyed first; detaching it here keeps the
        // model from holding a pointer to it past that point.
        model.setObserver(nullptr);
    }
}

} // namespace
