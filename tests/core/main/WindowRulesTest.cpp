// The window's rules that need no display: the command table, which commands
// are enabled, the Open Location history, when the idle step runs, and how an
// address reaches the web browser.
#include "support/TempDir.h"

#include "core/app/IdleCycle.h"
#include "core/app/Settings.h"
#include "core/app/SiteMapRequest.h"
#include "core/find/FindCommands.h"
#include "core/main/BrowserLaunch.h"
#include "core/main/CommandTable.h"
#include "core/main/MenuEnabling.h"
#include "core/main/OpenLocationHistory.h"
#include "core/tree/TreeCommands.h"
#include "platform/Registry.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

using Selection = MenuEnabling::Selection;

// Each command id appears once in the table, with non-empty menu text and help text.
TEST(CommandTable, EveryCommandOnceWithItsHelpText)
{
    std::set<int> ids;
    for (const CommandSpec& spec : CommandTable::commands()) {
        SCOPED_TRACE(spec.id);
        // insert reports false in second when the id is already in the set.
        EXPECT_TRUE(ids.insert(spec.id).second) << "listed twice";
        EXPECT_STRNE(spec.helpText, "");
        EXPECT_STRNE(spec.text, "");
    }
    // The menus' 36 commands and the 11 that only context menus send.
    EXPECT_EQ(ids.size(), 47u);
}

TEST(CommandTable, ToolbarOrderWithSeparators)
{
    // Zero entries are separators between button groups.
    const std::vector<int> expected = { kCmdOpenSite, kCmdOpenMap, kCmdPrint, 0, kCmdCopy, kCmdProperties, 0,
        kCmdLargeIcons, kCmdSmallIcons, kCmdList, kCmdDetails, kCmdHtmlSource, kCmdPages, 0, kCmdFind,
        kCmdFindWizard, kCmdScheduler, 0, kCmdStop };
    EXPECT_EQ(CommandTable::toolbar(), expected);
}

TEST(CommandTable, AcceleratorsAndTexts)
{
    // Each row gives the key as the table spells it, the menu text and the status help; an empty
    // shortcut means the command has no key.
    struct Case {
        int id;
        const char* shortcut;
        const char* text;
        const char* help;
    } cases[] = {
        { kCmdSelectAll, "Ctrl+A", "Select &All", "Selects all text" },
        { kCmdCopy, "Ctrl+C", "&Copy", "Copy" },
        { kCmdFind, "Ctrl+F", "&Find...", "Find" },
        { kCmdGoToPage, "Ctrl+G", "&Go To Page...", "Go to a specific page title" },
        { kCmdOpenSite, "Ctrl+O", "&Open Site...", "Open New URL" },
        { kCmdPrint, "Ctrl+P", "&Print...", "Print" },
        { kCmdScheduler, "Ctrl+Shift+S", "&Scheduler...", "Scheduler" },
        { kCmdFindWizard, "Ctrl+Shift+F", "Find &Wizard...", "Find Wizard" },
        { kCmdSaveMap, "Ctrl+S", "&Save Map...", "Save SiteMap" },
        { kCmdExit, "Ctrl+Q", "E&xit", "Quit Trellisway" },
        { kCmdStop, "Esc", "S&top", "Stop" },
        { kCmdHelpTopics, "F1", "&Help Topics", "Displays the help table of contents" },
        { kCmdSaveAs, "", "Save &As...", "Save current tree as..." },
        { kCmdGetNow, "", "&Get Now!", "Get selected item now" },
        { kCmdAbout, "", "&About Trellisway", "About Trellisway" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        const CommandSpec* spec = CommandTable::find(c.id);
        // ASSERT ends this row before spec is dereferenced when the id is missing.
        ASSERT_NE(spec, nullptr);
        EXPECT_STREQ(spec->shortcut, c.shortcut);
        EXPECT_STREQ(spec->text, c.text);
        EXPECT_STREQ(spec->helpText, c.help);
    }
    // An id not in the table gives nullptr.
    EXPECT_EQ(CommandTable::find(12345), nullptr);
}

// No two commands share a key, and the desktop's key for closing a window
// (which closes Find and Broken Links) is left free.
TEST(CommandTable, KeysDoNotClash)
{
    std::set<std::string> keys;
    for (const CommandSpec& spec : CommandTable::commands()) {
        // Commands without a key have an empty shortcut; skipping them keeps the empty string from
        // counting as a clash.
        if (!*spec.shortcut)
            continue;
        EXPECT_TRUE(keys.insert(spec.shortcut).second) << spec.shortcut;
        EXPECT_STRNE(spec.shortcut, "Ctrl+W");
    }
}

// The same command has the same name in the main window and in Find.
TEST(CommandTable, OneNamePerThingAcrossWindows)
{
    // Searches every entry of every Find menu; an id that Find lacks yields an empty string, so
    // the comparison fails instead of the lookup.
    auto findText = [](int id) -> std::string {
        for (const FindMenu& menu : FindCommands::menuBar()) {
            for (const FindMenuEntry& entry : menu.entries) {
                if (entry.id == id)
                    return entry.text;
            }
        }
        return "";
    };
    auto mainText = [](int id) { return std::string(CommandTable::find(id)->text); };
    // Pairs of a main-window command and the Find command that must carry the same text.
    const std::pair<int, int> same[] = { { kCmdSortByLink, kFindByLink }, { kCmdSortByType, kFindByType },
        { kCmdSortByUrl, kFindByUrl }, { kCmdDetails, kFindDetails }, { kCmdList, kFindList },
        { kCmdLargeIcons, kFindLargeIcons }, { kCmdSmallIcons, kFindSmallIcons } };
    for (const auto& [main, find] : same)
        EXPECT_EQ(mainText(main), findText(find));
    // Both commands that open a page in the browser share one menu text.
    EXPECT_EQ(mainText(kCmdOpenInBrowser), mainText(kCmdOpenLinkInBrowser));
    for (const CommandSpec& spec : CommandTable::commands()) {
        const std::string words = std::string(spec.text) + " " + spec.helpText;
        EXPECT_EQ(words.find("nvestigat"), std::string::npos) << words << ": sites are explored";
    }
}

TEST(CommandTable, MenusHoldEveryMenuCommandAndOnlyViewModesAreChecked)
{
    // Collects the ids from all five menus, separators included as 0.
    std::set<int> inMenus;
    for (CommandMenu menu : { CommandMenu::kFile, CommandMenu::kEdit, CommandMenu::kView, CommandMenu::kTools,
             CommandMenu::kHelp }) {
        std::vector<int> items = CommandTable::menu(menu);
        ASSERT_FALSE(items.empty());
        EXPECT_NE(items.front(), 0) << "a menu starts with a separator";
        EXPECT_NE(items.back(), 0);
        inMenus.insert(items.begin(), items.end());
    }
    // Separators are removed before counting, so the 36 counts commands only, the menu share of
    // the table's 47.
    inMenus.erase(0);
    EXPECT_EQ(inMenus.size(), 36u);
    // A command shows a check mark exactly when it is a view mode.
    for (const CommandSpec& spec : CommandTable::commands())
        EXPECT_EQ(spec.checkable, CommandTable::isViewMode(spec.id)) << spec.id;
}

TEST(MenuEnabling, CommandsFollowSelectionSitesAndExploration)
{
    // As the case names read, the three flags after the selection are: sites are open, an
    // exploration runs, the source view is shown. Ids left out of a row are not checked for it,
    // and an empty list checks nothing.
    struct Case {
        const char* name;
        MenuEnabling::State state;
        std::vector<int> enabled;
        std::vector<int> disabled;
    } cases[] = {
        { "idle, root without sites", { Selection::kRoot, false, false, false }, { kCmdOpenSite, kCmdSaveAs },
            { kCmdStop, kCmdSaveMap, kCmdRemoveAll, kCmdExpandAll, kCmdCollapseAll, kCmdRemoveSite,
                kCmdReloadSite, kCmdHtmlSource, kCmdPrint, kCmdCopy, kCmdSelectAll } },
        { "root with sites", { Selection::kRoot, true, false, false },
            { kCmdSaveMap, kCmdRemoveAll, kCmdExpandAll, kCmdCollapseAll },
            { kCmdRemoveSite, kCmdReloadSite, kCmdHtmlSource } },
        { "root with sites while exploring", { Selection::kRoot, true, true, false },
            { kCmdSaveMap, kCmdStop }, {} },
        { "site while exploring", { Selection::kSite, true, true, false },
            { kCmdStop, kCmdRemoveSite, kCmdReloadSite, kCmdHtmlSource, kCmdPrint }, { kCmdSaveMap } },
        { "site, idle", { Selection::kSite, true, false, false }, { kCmdSaveMap }, { kCmdStop } },
        { "deeper page", { Selection::kPage, true, false, false }, { kCmdHtmlSource, kCmdPrint, kCmdSaveMap },
            { kCmdRemoveSite, kCmdReloadSite } },
        { "deeper page while exploring", { Selection::kPage, true, true, false }, {}, { kCmdSaveMap } },
        { "source view shown", { Selection::kPage, true, false, true }, { kCmdCopy, kCmdSelectAll }, {} },
        { "nothing selected", { Selection::kNothing, true, false, false }, { kCmdRemoveAll },
            { kCmdSaveMap, kCmdHtmlSource, kCmdRemoveSite } },
    };
    // Save Map follows the selection: at the root it stays enabled while exploring, on a site or a
    // deeper page it is disabled while exploring, and with nothing selected it is disabled even
    // with sites open.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int id : c.enabled)
            EXPECT_TRUE(MenuEnabling::enabled(id, c.state)) << id;
        for (int id : c.disabled)
            EXPECT_FALSE(MenuEnabling::enabled(id, c.state)) << id;
    }
}

// Save Map's status tip says what it saves or why it is disabled.
TEST(MenuEnabling, SaveMapTipSaysWhyItIsDisabled)
{
    // Each state gets one tip: a reason for each way Save Map is disabled, or what it would save,
    // the selected site or, at the root, every site.
    struct Case {
        MenuEnabling::State state;
        const char* tip;
    } cases[] = {
        { { Selection::kRoot, false, false, false }, "Save Map is disabled: open a site first" },
        { { Selection::kNothing, true, false, false }, "Save Map is disabled: select a site in the tree" },
        { { Selection::kPage, true, true, false }, "Save Map is disabled while the site is being explored" },
        { { Selection::kPage, true, false, false }, "Save the selected site as a site map" },
        { { Selection::kRoot, true, true, false }, "Save every site as a site map" },
    };
    for (const Case& c : cases)
        EXPECT_STREQ(MenuEnabling::saveMapTip(c.state), c.tip);
}

TEST(IdleCycle, BusyFromPendingWorkUntilAFinalStepFindsNone)
{
    using Next = IdleCycle::Next;
    IdleCycle cycle;
    // workArrived reports true only when it turns the cycle busy: with no pending work, or while
    // already busy, it returns false.
    EXPECT_FALSE(cycle.workArrived(false));
    EXPECT_FALSE(cycle.busy());
    EXPECT_TRUE(cycle.workArrived(true));
    EXPECT_FALSE(cycle.workArrived(true)) << "already busy";
    // afterStep chooses the next move from two flags: another step, a wait for the worker, or
    // completion.
    EXPECT_EQ(cycle.afterStep(true, true), Next::kStep);
    EXPECT_EQ(cycle.afterStep(false, true), Next::kWaitForWorker);
    // The work seems done: one more step, which here brings new pages.
    EXPECT_EQ(cycle.afterStep(true, false), Next::kStep);
    EXPECT_EQ(cycle.afterStep(true, true), Next::kStep);
    EXPECT_TRUE(cycle.busy());
    // Completion takes two steps in a row with both flags false: the first still asks for one more
    // step, only the second completes and clears busy.
    EXPECT_EQ(cycle.afterStep(false, false), Next::kStep);
    EXPECT_EQ(cycle.afterStep(false, false), Next::kCompleted);
    EXPECT_FALSE(cycle.busy());
    // After completion the cycle can turn busy again.
    EXPECT_TRUE(cycle.workArrived(true)) << "the next exploration";
}

// Each test gets a fresh settings file in a temporary folder, and stored() reads the history back
// from that store, so the checks see what was saved rather than the object's memory.
class OpenLocationHistoryTest : public ::testing::Test {
protected:
    TempDir m_dir { "tw-history" };
    Registry m_store { m_dir.file("trellisway.conf") };
    OpenLocationHistory m_history { m_store };

    std::vector<std::string> stored() const
    {
        std::vector<std::string> out;
        for (const Str& entry : Settings::loadHistory(m_store))
            out.emplace_back(static_cast<const char*>(entry));
        return out;
    }
};

TEST_F(OpenLocationHistoryTest, NewestFirstWithoutDuplicatesAndAtMostFive)
{
    for (const char* address :
        { "http://a/", "http://b/", "http://c/", "http://d/", "http://e/", "http://f/" })
        m_history.accept(address);
    EXPECT_EQ(stored(),
        (std::vector<std::string> { "http://f/", "http://e/", "http://d/", "http://c/", "http://b/" }));
    // Entered again in other letter case, it moves to the top in its new form.
    EXPECT_STREQ(m_history.accept("HTTP://D/"), "HTTP://D/");
    EXPECT_EQ(stored(),
        (std::vector<std::string> { "HTTP://D/", "http://f/", "http://e/", "http://c/", "http://b/" }));
}

TEST_F(OpenLocationHistoryTest, EmptyTextChangesNothingAndLongTextIsCut)
{
    m_history.accept("http://a/");
    // An empty address comes back empty and leaves the stored list as it was.
    EXPECT_EQ(m_history.accept("").len(), 0);
    EXPECT_EQ(stored(), (std::vector<std::string> { "http://a/" }));
    // 19 + 200 + 5 = 224 characters; the returned Str and the first stored entry are both its
    // first kMaxAddress characters.
    std::string longAddress = "http://example.org/" + std::string(200, 'x') + ".html";
    Str taken = m_history.accept(longAddress);
    EXPECT_EQ(taken.len(), OpenLocationHistory::kMaxAddress);
    EXPECT_EQ(stored().front(), longAddress.substr(0, OpenLocationHistory::kMaxAddress));
}

TEST(SiteMapRequest, WebIsAppendedUnlessTheNameEndsInIt)
{
    struct Case {
        const char* name;
        const char* path;
    } cases[] = {
        { "site", "site.web" },
        { "site.web", "site.web" },
        { "site.WEB", "site.WEB.web" },
        { "site.web.bak", "site.web.bak.web" },
        { "/tmp/x/.web", "/tmp/x/.web" },
    };
    for (const Case& c : cases) {
        SiteMapRequest request;
        request.fileName = c.name;
        EXPECT_EQ(request.mapPath(), c.path) << c.name;
    }
}

TEST(SiteMapRequest, ARelativeNameIsInTheRequestsFolder)
{
    struct Case {
        const char* folder;
        const char* name;
        const char* path;
    } cases[] = {
        { "/home/ann", "club", "/home/ann/club.web" },
        { "/home/ann/", "club.web", "/home/ann/club.web" },
        { "/home/ann", "maps/club", "/home/ann/maps/club.web" },
        { "/home/ann", "/tmp/club", "/tmp/club.web" },
        { "", "club", "club.web" },
    };
    for (const Case& c : cases) {
        SiteMapRequest request;
        request.folder = c.folder;
        request.fileName = c.name;
        EXPECT_EQ(request.mapPath(), c.path) << c.folder << " " << c.name;
    }
    // folderOf drops the last path component and its slash.
    EXPECT_EQ(SiteMapRequest::folderOf("/home/ann/maps/club.web"), "/home/ann/maps");
}

TEST(BrowserLaunch, CustomBrowserOrDesktopHandler)
{
    // plan fills command: with no program given it leaves custom false for the desktop's handler;
    // with a program it is custom and keeps the path whole, space included.
    BrowserCommand command;
    ASSERT_TRUE(BrowserLaunch::plan("http://a/b.html#x", nullptr, "", command));
    EXPECT_FALSE(command.custom);
    EXPECT_EQ(command.address, "http://a/b.html#x");
    ASSERT_TRUE(BrowserLaunch::plan("http://a/; rm -rf ~", nullptr, "/usr/bin/my browser", command));
    EXPECT_TRUE(command.custom);
    EXPECT_EQ(command.program, "/usr/bin/my browser");
    // The address is carried as one argument, shell characters and all.
    EXPECT_EQ(command.address, "http://a/; rm -rf ~") << "one argument, as typed";
    // An empty address makes plan return false.
    EXPECT_FALSE(BrowserLaunch::plan("", nullptr, "", command));
    EXPECT_TRUE(BrowserLaunch::ratingAllows(nullptr));
}

} // namespace
