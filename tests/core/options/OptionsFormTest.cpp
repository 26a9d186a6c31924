/*
 * Tests the Options sheet: reading the global settings into a form, validating one page of it, and
 * applying it back. runCase drives the table tests in that order: read, edit, validate and, only
 * when no problem is expected, apply and check the settings. The fixture tests run applyOptions
 * against a started Application, where the shown-page flags choose which pages are applied and a
 * failure leaves the settings, the crawl and the store as they were.
 */
#include "support/TempDir.h"

#include "core/app/Application.h"
#include "core/options/OptionsApply.h"
#include "core/options/OptionsForm.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

namespace {

// Default settings with a fixed cache folder, so the cache-folder cases compare against a known
// path.
GlobalSettings startingSettings()
{
    GlobalSettings s;
    s.cacheDir = "/var/cache/tw/VNCache/";
    return s;
}

// One table row: the page to validate and apply, an edit to the form, the expected problem, and a
// check run on the settings when the page applies; check stays null for rows that expect a
// problem.
struct Case {
    const char* name;
    int page;
    std::function<void(OptionsForm&)> edit;
    const char* problem; // empty: the page applies
    std::function<void(const GlobalSettings&)> check;
};

void runCase(const Case& c)
{
    SCOPED_TRACE(c.name);
    GlobalSettings settings = startingSettings();
    // The form starts from the settings, so the row's edit is its only difference from what read
    // shows.
    OptionsForm form = OptionsForm::read(settings);
    c.edit(form);
    // Validation comes first; apply is reached only when the expected problem is empty, since a
    // rejected page must not be applied.
    ASSERT_EQ(Options::validate(form, c.page), c.problem);
    // A row that expects a problem has a null check, so it must stop here.
    if (*c.problem != '\0')
        return;
    // apply fills effects too; these rows look only at the settings.
    OptionsEffects effects;
    Options::apply(form, c.page, settings, effects);
    c.check(settings);
}

} // namespace

// A default GlobalSettings read into a form: numbers become the text the fields show, flags become
// booleans.
TEST(OptionsForm, ReadShowsTheSettingsAsThePagesOpen)
{
    GlobalSettings s = startingSettings();
    s.proxyPort = 0;
    s.numDomains = 7;
    s.ignorePathCase = 1;
    OptionsForm form = OptionsForm::read(s);
    EXPECT_EQ(form.foregroundAgents, "1");
    EXPECT_EQ(form.backgroundAgents, "4");
    EXPECT_EQ(form.levels, "3");
    EXPECT_EQ(form.pages, "1000");
    EXPECT_EQ(form.proxyPort, "80"); // a stored 0 shows as 80
    EXPECT_EQ(form.scope, 0); // an unknown scope shows the first entry
    EXPECT_EQ(form.browser, "Use Default");
    EXPECT_EQ(form.userAgent, "Trellisway/2.0");
    EXPECT_FALSE(form.obeyRobots);
    EXPECT_TRUE(form.keepConnections);
    EXPECT_TRUE(form.ignorePathCase);
}

TEST(OptionsForm, NetworkPageRangesAndStoredValues)
{
    const Case cases[] = {
        { "agents stored", kOptionsNetwork,
            [](OptionsForm& f) {
                f.foregroundAgents = "0";
                f.backgroundAgents = "9";
                f.scope = 2;
                f.htmlByType = true;
                f.ignorePathCase = true;
            },
            "",
            [](const GlobalSettings& s) {
                EXPECT_EQ(s.numFGAgents, 0);
                EXPECT_EQ(s.numBGAgents, 9);
                // The scope entry is stored by its index as numDomains.
                EXPECT_EQ(s.numDomains, 2);
                EXPECT_EQ(s.htmlByType, 1);
                EXPECT_EQ(s.ignorePathCase, 1);
            } },
        { "ten agents", kOptionsNetwork, [](OptionsForm& f) { f.backgroundAgents = "10"; },
            "The number of background agents must be a whole number from 0 to 9.", nullptr },
        { "agents as text", kOptionsNetwork, [](OptionsForm& f) { f.foregroundAgents = std::string(1, 'x'); },
            "The number of foreground agents must be a whole number from 0 to 9.", nullptr },
        { "empty agent field", kOptionsNetwork, [](OptionsForm& f) { f.foregroundAgents = ""; },
            "The number of foreground agents must be a whole number from 0 to 9.", nullptr },
        { "no agent at all", kOptionsNetwork,
            [](OptionsForm& f) {
                // Each count alone is in range, but two zeros break the rule that some agent must
                // run.
                f.foregroundAgents = "0";
                f.backgroundAgents = "0";
            },
            "At least one agent, foreground or background, is needed to explore.", nullptr },
        { "level limit 0", kOptionsNetwork,
            [](OptionsForm& f) {
                f.limitLevels = true;
                // Levels run from 1 to 9, so 0 lies just below the range.
                f.levels = "0";
            },
            "The number of levels must be a whole number from 1 to 9.", nullptr },
        { "page limit 10000", kOptionsNetwork,
            [](OptionsForm& f) {
                f.limitPages = true;
                f.pages = "10000";
            },
            "The number of pages must be a whole number from 1 to 9999.", nullptr },
        { "page limit with separator", kOptionsNetwork,
            [](OptionsForm& f) {
                f.limitPages = true;
                // A thousands separator makes the text no whole number, so 1,000 fails like a
                // value out of range.
                f.pages = "1,000";
            },
            "The number of pages must be a whole number from 1 to 9999.", nullptr },
        { "limits stored when on", kOptionsNetwork,
            [](OptionsForm& f) {
                // The top values 9 and 9999 pass and are stored with their limits switched on.
                f.limitLevels = true;
                f.levels = "9";
                f.limitPages = true;
                f.pages = "9999";
            },
            "",
            [](const GlobalSettings& s) {
                EXPECT_EQ(s.limitLevels, 1);
                EXPECT_EQ(s.numLevels, 9);
                EXPECT_EQ(s.limitPages, 1);
                EXPECT_EQ(s.numPages, 9999);
            } },
        { "a limit that is off is not read", kOptionsNetwork,
            [](OptionsForm& f) { f.levels = std::string(1, 'x'); }, "",
            [](const GlobalSettings& s) {
                // With the level limit off, the field text x is not validated and the stored 3
                // stays.
                EXPECT_EQ(s.limitLevels, 0);
                EXPECT_EQ(s.numLevels, 3);
            } },
    };
    for (const Case& c : cases)
        runCase(c);
}

TEST(OptionsForm, AdvancedPageProxyUserAgentRobotsAndTrust)
{
    const Case cases[] = {
        { "proxy with http:// prefix", kOptionsAdvanced,
            [](OptionsForm& f) {
                f.useProxy = true;
                f.proxyServer = "HTTP://proxy.example";
                // The scheme prefix is stripped whatever its letter case, and 65535, the top port,
                // passes.
                f.proxyPort = "65535";
            },
            "",
            [](const GlobalSettings& s) {
                EXPECT_EQ(s.useProxy, 1);
                EXPECT_EQ(s.proxyServer, Str("proxy.example"));
                EXPECT_EQ(s.proxyPort, 65535);
            } },
        { "port 0", kOptionsAdvanced,
            [](OptionsForm& f) {
                f.useProxy = true;
                f.proxyServer = "proxy";
                // Ports run from 1 to 65535; 0 and 65536 lie just outside.
                f.proxyPort = "0";
            },
            "The proxy port must be a whole number from 1 to 65535.", nullptr },
        { "port 65536", kOptionsAdvanced,
            [](OptionsForm& f) {
                f.useProxy = true;
                f.proxyServer = "proxy";
                f.proxyPort = "65536";
            },
            "The proxy port must be a whole number from 1 to 65535.", nullptr },
        { "proxy off keeps server and port", kOptionsAdvanced,
            [](OptionsForm& f) {
                // With the proxy off, server and port are neither validated nor stored: x is
                // accepted, and the settings keep an empty server and port 80.
                f.proxyServer = "elsewhere";
                f.proxyPort = "x";
            },
            "",
            [](const GlobalSettings& s) {
                EXPECT_EQ(s.useProxy, 0);
                EXPECT_EQ(s.proxyServer, Str(""));
                EXPECT_EQ(s.proxyPort, 80);
            } },
        { "proxy with a line break", kOptionsAdvanced,
            [](OptionsForm& f) {
                f.useProxy = true;
                // Control characters are rejected in the server just as in the User-Agent.
                f.proxyServer = "proxy\nHost: x";
            },
            "The proxy server cannot contain control characters (such as tabs or line breaks).", nullptr },
        { "agent with a tab", kOptionsAdvanced, [](OptionsForm& f) { f.userAgent = "Bot\t1"; },
            "The User-Agent cannot contain control characters (such as tabs or line breaks).", nullptr },
        { "agent of 51 characters", kOptionsAdvanced,
            [](OptionsForm& f) { f.userAgent = std::string(51, 'a'); },
            "The User-Agent can be at most 50 characters long.", nullptr },
        { "emptied agent", kOptionsAdvanced, [](OptionsForm& f) { f.userAgent = ""; }, "",
            [](const GlobalSettings& s) { EXPECT_EQ(s.userAgent, Str("Trellisway/2.0")); } },
        { "robots box", kOptionsAdvanced, [](OptionsForm& f) { f.obeyRobots = true; }, "",
            [](const GlobalSettings& s) { EXPECT_EQ(s.obeyRobots, 1); } },
        { "keep-connections box cleared", kOptionsAdvanced, [](OptionsForm& f) { f.keepConnections = false; },
            "", [](const GlobalSettings& s) { EXPECT_EQ(s.reuseConnections, 0); } },
        { "outside links box", kOptionsAdvanced, [](OptionsForm& f) { f.checkExternal = true; }, "",
            [](const GlobalSettings& s) { EXPECT_EQ(s.checkExternal, 1); } },
        { "missing CA file", kOptionsAdvanced, [](OptionsForm& f) { f.caFile = "/nonexistent/ca.pem"; },
            "The CA certificate file cannot be used: ", nullptr },
    };
    for (const Case& c : cases) {
        // The missing CA file's message ends with a reason from the TLS library, so this row
        // checks only that the problem starts with the expected text and skips runCase.
        if (std::string(c.name) == "missing CA file") {
            // The reason comes from the TLS library; the start is ours.
            OptionsForm form = OptionsForm::read(startingSettings());
            c.edit(form);
            // rfind from position 0 can match only at the start, so 0 means the problem begins
            // with the expected text.
            EXPECT_EQ(Options::validate(form, c.page).rfind(c.problem, 0), 0u);
            continue;
        }
        runCase(c);
    }
}

TEST(OptionsForm, GeneralCacheFontsAndBrowserPages)
{
    const Case cases[] = {
        { "general switches", kOptionsGeneral,
            [](OptionsForm& f) {
                // Each switch is flipped from its default and stored as 1 or 0.
                f.autoExpand = true;
                f.dupChildren = true;
                f.autoLaunch = false;
                f.doneBeep = false;
            },
            "",
            [](const GlobalSettings& s) {
                EXPECT_EQ(s.autoExpand, 1);
                EXPECT_EQ(s.dupChildren, 1);
                EXPECT_EQ(s.autoLaunch, 0);
                EXPECT_EQ(s.doneBeep, 0);
            } },
        { "folder without slash gets one", kOptionsCache, [](OptionsForm& f) { f.cacheDir = "/tmp/Other"; },
            "", [](const GlobalSettings& s) { EXPECT_EQ(s.cacheDir, Str("/tmp/Other/")); } },
        { "folder in another case is another folder", kOptionsCache,
            [](OptionsForm& f) { f.cacheDir = "/var/cache/tw/vncache/"; }, "",
            [](const GlobalSettings& s) { EXPECT_EQ(s.cacheDir, Str("/var/cache/tw/vncache/")); } },
        { "empty folder", kOptionsCache, [](OptionsForm& f) { f.cacheDir = ""; },
            "The cache directory cannot be empty.", nullptr },
        { "folder too long", kOptionsCache, [](OptionsForm& f) { f.cacheDir = "/" + std::string(230, 'a'); },
            "The cache directory can be at most 230 characters long.", nullptr },
        { "size 4", kOptionsCache, [](OptionsForm& f) { f.cacheSize = 4; },
            "The cache size must be from 5 to 2,047 MB.", nullptr },
        { "size 2048", kOptionsCache, [](OptionsForm& f) { f.cacheSize = 2048; },
            "The cache size must be from 5 to 2,047 MB.", nullptr },
        { "size 2047", kOptionsCache, [](OptionsForm& f) { f.cacheSize = 2047; }, "",
            [](const GlobalSettings& s) { EXPECT_EQ(s.cacheSize, 2047); } },
        { "size and switches", kOptionsCache,
            [](OptionsForm& f) {
                // Sizes run from 5 to 2047 MB: 4 and 2048 are rejected, 2047 is accepted.
                f.cacheSize = 20;
                // keepCache is stored as persistantCache.
                f.keepCache = false;
                f.smartCache = true;
            },
            "",
            [](const GlobalSettings& s) {
                EXPECT_EQ(s.cacheSize, 20);
                EXPECT_EQ(s.persistantCache, 0);
                EXPECT_EQ(s.smartCache, 1);
            } },
        { "fonts", kOptionsFonts,
            [](OptionsForm& f) {
                // Only face, size and italic are checked after applying.
                f.listFont = { "Serif", 14, 700, 1 };
            },
            "",
            [](const GlobalSettings& s) {
                EXPECT_EQ(s.listFont.face, Str("Serif"));
                EXPECT_EQ(s.listFont.size, 14);
                EXPECT_EQ(s.listFont.italic, 1);
            } },
        { "browser that is no program", kOptionsBrowser,
            [](OptionsForm& f) { f.browser = "/nonexistent/browser"; },
            "The web browser must be a program that can be run: /nonexistent/browser", nullptr },
        { "browser program", kOptionsBrowser, [](OptionsForm& f) { f.browser = "/bin/sh"; }, "",
            [](const GlobalSettings& s) { EXPECT_EQ(s.defaultWebBrowser, Str("/bin/sh")); } },
        { "use default", kOptionsBrowser, [](OptionsForm& f) { f.browser = "USE DEFAULT"; }, "",
            [](const GlobalSettings& s) { EXPECT_EQ(s.defaultWebBrowser, Str("")); } },
    };
    // The rows also show a trailing slash added to a cache folder that lacks one, the folder's
    // letter case kept as typed, a 231-character folder rejected against the 230 limit, and USE
    // DEFAULT in any case stored as an empty browser.
    for (const Case& c : cases)
        runCase(c);
}

TEST(OptionsForm, CacheFoldersCompareAsPaths)
{
    // Trailing and doubled slashes don't make a different folder, but letter case does, as in the
    // cache rows.
    EXPECT_TRUE(Options::sameFolder("/a/VNCache", "/a/VNCache/"));
    EXPECT_TRUE(Options::sameFolder("/a//VNCache/", "/a/VNCache/"));
    EXPECT_FALSE(Options::sameFolder("/a/VNCache/", "/a/vncache/"));
}

// Applying the sheet to a running program, with its settings file.
class OptionsApplyTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Points the XDG base-directory variables into the temporary home, so lookups that follow
        // them stay inside it.
        for (const char* variable : { "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR" })
            setenv(variable, m_home.file(variable).c_str(), 1);
        Application::Setup setup;
        // The settings store is a file in the temporary home, so each test starts with no saved
        // settings.
        setup.registryFile = m_home.file("trellisway.conf");
        m_app = std::make_unique<Application>(setup);
        m_app->start();
    }
    // Pairs with start in SetUp; the test that swaps the application shuts its first one down
    // itself, so only the current one is shut down here.
    void TearDown() override { m_app->shutdown(); }

    // Page flags for applyOptions with just one page marked shown, as if only that page had been
    // opened.
    std::vector<bool> only(int page) const
    {
        std::vector<bool> shown(kOptionsPageCount, false);
        shown[page] = true;
        return shown;
    }

    TempDir m_home { "tw-options" };
    std::unique_ptr<Application> m_app;
};

// With every page shown, one apply reaches the explorer, the agents' settings and the saved
// settings: page limit 25, robots on, connection reuse off.
TEST_F(OptionsApplyTest, AppliedPagesAreWrittenAndHandedToTheCrawl)
{
    OptionsForm form = OptionsForm::read(m_app->settings());
    form.obeyRobots = true;
    form.keepConnections = false;
    form.limitPages = true;
    form.pages = "25";
    std::vector<bool> shown(kOptionsPageCount, true);
    OptionsEffects effects;
    ASSERT_EQ(Options::applyOptions(*m_app, form, shown, effects).text, "");
    EXPECT_EQ(m_app->explorer().obeyRobots, 1);
    EXPECT_EQ(m_app->explorer().maxPages, 25);
    EXPECT_EQ(m_app->session().agents().settings().values().reuseConnections, 0);
    GlobalSettings stored;
    ASSERT_TRUE(Settings::loadGlobal(m_app->store(), stored));
    EXPECT_EQ(stored.obeyRobots, 1);
    EXPECT_EQ(stored.reuseConnections, 0);
    EXPECT_EQ(stored.numPages, 25);
}

// Edits on a page that was not shown are dropped: only doneBeep from General changes, and robots
// stays off in both the settings and the explorer.
TEST_F(OptionsApplyTest, APageNeverShownKeepsItsSettings)
{
    OptionsForm form = OptionsForm::read(m_app->settings());
    form.obeyRobots = true; // Advanced, not shown
    form.doneBeep = false;
    OptionsEffects effects;
    ASSERT_EQ(Options::applyOptions(*m_app, form, only(kOptionsGeneral), effects).text, "");
    EXPECT_EQ(m_app->settings().doneBeep, 0);
    EXPECT_EQ(m_app->settings().obeyRobots, 0);
    EXPECT_EQ(m_app->explorer().obeyRobots, 0);
}

TEST_F(OptionsApplyTest, ACacheFolderThatCannotBeMadeKeepsTheOldOne)
{
    // A plain file named blocker stands where the new cache folder's parent would be, so the
    // folder cannot be created.
    ASSERT_TRUE(m_home.write("blocker", "a file where a folder should go"));
    Str before = m_app->settings().cacheDir;
    OptionsForm form = OptionsForm::read(m_app->settings());
    form.cacheDir = m_home.file("blocker/VNCache");
    OptionsEffects effects;
    Options::Problem problem = Options::applyOptions(*m_app, form, only(kOptionsCache), effects);
    // The problem names the Cache page and the folder with its added trailing slash.
    EXPECT_EQ(problem.page, kOptionsCache);
    EXPECT_EQ(problem.text,
        "The cache directory " + m_home.file("blocker/VNCache/")
            + " cannot be created. The cache stays where it is.");
    EXPECT_EQ(m_app->settings().cacheDir, before);
    // Loading the global settings from the store fails, so the failed apply saved nothing.
    EXPECT_FALSE(Settings::loadGlobal(m_app->store(), *std::make_unique<GlobalSettings>()));
}

TEST_F(OptionsApplyTest, ANewCacheFolderIsCreatedAndUsed)
{
    OptionsForm form = OptionsForm::read(m_app->settings());
    form.cacheDir = m_home.file("Moved");
    OptionsEffects effects;
    ASSERT_EQ(Options::applyOptions(*m_app, form, only(kOptionsCache), effects).text, "");
    // cacheFolderChanged reports the move; the folder is made on disk and stored with a trailing
    // slash.
    EXPECT_TRUE(effects.cacheFolderChanged);
    EXPECT_TRUE(std::filesystem::is_directory(m_home.file("Moved")));
    EXPECT_EQ(m_app->settings().cacheDir, Str((m_home.file("Moved") + "/").c_str()));
}

TEST_F(OptionsApplyTest, AFailedWriteChangesNothing)
{
    // The settings file would go below a plain file: no write can succeed.
    ASSERT_TRUE(m_home.write("blocker", "a file where a folder should go"));
    Application::Setup setup;
    setup.registryFile = m_home.file("blocker/trellisway.conf");
    // The first application is shut down before the pointer replaces it, so the new one runs
    // alone.
    m_app->shutdown();
    m_app = std::make_unique<Application>(setup);
    m_app->start();
    OptionsForm form = OptionsForm::read(m_app->settings());
    form.doneBeep = false;
    form.obeyRobots = true;
    OptionsEffects effects;
    // All pages are shown and the edits pass validation, yet the failed save leaves doneBeep at 1
    // and robots off: neither the settings nor the explorer take the edits.
    Options::Problem problem
        = Options::applyOptions(*m_app, form, std::vector<bool>(kOptionsPageCount, true), effects);
    EXPECT_EQ(problem.text, "The settings could not be saved; nothing was changed.");
    EXPECT_EQ(m_app->settings().doneBeep, 1);
    EXPECT_EQ(m_app->explorer().obeyRobots, 0);
}
