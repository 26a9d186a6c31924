// Loading, defaults and saving of the user's settings, against a settings
// file in a temporary folder.
#include "core/app/Settings.h"
#include "platform/Registry.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

// Each test gets its own temporary folder. XDG_CACHE_HOME points into that folder, and the
// settings file lives under it, so no user settings or cache folders are touched.
class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp rewrites the Xs in place, so the pattern must be a writable array and not a
        // string literal.
        char pattern[] = "/tmp/tw-settings-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_dir = pattern;
        // The old value is kept together with whether it was set at all, so TearDown can tell an
        // unset variable from an empty one.
        const char* old = std::getenv("XDG_CACHE_HOME");
        m_hadCacheHome = old != nullptr;
        if (old)
            m_oldCacheHome = old;
        // The default cache folder is derived from this variable; the first-run test checks it
        // against m_dir + "/cache".
        setenv("XDG_CACHE_HOME", (m_dir + "/cache").c_str(), 1);
        m_store = std::make_unique<Registry>(m_dir + "/config/trellisway.conf");
    }
    void TearDown() override
    {
        // The store is released before its folder is deleted.
        m_store.reset();
        if (m_hadCacheHome)
            setenv("XDG_CACHE_HOME", m_oldCacheHome.c_str(), 1);
        else
            unsetenv("XDG_CACHE_HOME");
        std::filesystem::remove_all(m_dir);
    }

    // Saves `saved` and loads it back as at start-up.
    GlobalSettings saveAndLoad(const GlobalSettings& saved)
    {
        Settings::saveGlobal(*m_store, saved);
        GlobalSettings loaded;
        CacheSetup cache;
        // startupLoad fills both the settings and the cache setup from the store, using defaults
        // for anything absent.
        Settings::startupLoad(*m_store, loaded, cache);
        return loaded;
    }

    std::string m_dir;
    std::string m_oldCacheHome;
    bool m_hadCacheHome = false;
    std::unique_ptr<Registry> m_store;
};

TEST_F(SettingsTest, FirstRunUsesDefaultsAndWritesNothing)
{
    GlobalSettings settings;
    CacheSetup cache;
    // startupLoad returns true when nothing is stored yet, and false once saved settings are read
    // (see the next test).
    EXPECT_TRUE(Settings::startupLoad(*m_store, settings, cache));

    // The default folder ends in '/'.
    std::string folder = m_dir + "/cache/trellisway/VNCache/";
    EXPECT_STREQ(settings.cacheDir, folder.c_str());
    // The folder is made where the cache starts, so that a command given
    // another one leaves the default alone.
    EXPECT_FALSE(std::filesystem::exists(m_dir + "/cache"));
    EXPECT_EQ(cache.enable, 1);
    EXPECT_STREQ(cache.folder, folder.c_str());
    EXPECT_EQ(settings.cacheSize, 256);
    // cacheSize is in megabytes, so the cache limit is 256 × 1048576 bytes.
    EXPECT_EQ(cache.maxBytes, 256 * 1048576);
    EXPECT_EQ(cache.persistent, 1);

    EXPECT_EQ(settings.numFGAgents, 1);
    EXPECT_EQ(settings.numBGAgents, 4);
    EXPECT_EQ(settings.useUserAgent, 1);
    EXPECT_STREQ(settings.userAgent, "Trellisway/2.0");
    EXPECT_EQ(settings.numLevels, 3);
    EXPECT_EQ(settings.numPages, 1000);
    EXPECT_EQ(settings.reuseConnections, 1);
    // The defaults limit neither levels nor pages, so every limit here is 0 even though numLevels
    // is 3 and numPages is 1000.
    CrawlLimits limits = Settings::crawlLimits(settings);
    EXPECT_EQ(limits.scope, 0);
    EXPECT_EQ(limits.maxLevels, 0);
    EXPECT_EQ(limits.maxPages, 0);
    EXPECT_EQ(limits.checkForUpdates, 0);
    EXPECT_EQ(limits.htmlByType, 0);
    EXPECT_EQ(limits.obeyRobots, 0);

    // Nothing is stored until the options are applied: the next start is
    // again a first run.
    EXPECT_FALSE(std::filesystem::exists(m_store->file()));
    // A fresh store on the same path sees no file and again reports a first run.
    Registry again(m_store->file());
    EXPECT_TRUE(Settings::startupLoad(again, settings, cache));
}

TEST_F(SettingsTest, SavedSettingsComeBackAndMissingValuesTakeDefaults)
{
    GlobalSettings saved;
    saved.numDomains = 2;
    saved.numBGAgents = 7;
    saved.cacheSize = 20;
    saved.persistantCache = 0;
    // Loading appends the missing '/', as the check against m_dir + "/mine/" further down shows.
    saved.cacheDir = (m_dir + "/mine").c_str(); // no final '/'
    saved.defaultWebBrowser = "/usr/bin/browser";
    saved.treeFont.face = "DejaVu Sans";
    saved.treeFont.italic = 1;
    saved.proxyServer = "proxy.local";
    saved.htmlByType = 1;
    saved.obeyRobots = 1;
    saved.reuseConnections = 0;
    saved.checkExternal = 1;
    Settings::saveGlobal(*m_store, saved);

    {
        // Drop two values by hand: they take their defaults again.
        Registry edit(m_store->file());
        // This second store writes to the same file. flush() puts the change on disk before the
        // file is read as text below.
        edit.setDword(Settings::kGlobalKey, "NumFGAgents", 3);
        edit.flush();
    }
    std::string text;
    {
        std::ifstream in(m_store->file());
        std::stringstream all;
        all << in.rdbuf();
        text = all.str();
    }
    for (const char* drop : { "NumLevels=", "UserAgent=" }) {
        // In the file, a value's name follows a backslash. The whole line holding it is cut from
        // just after the previous newline through its own newline.
        size_t at = text.find(std::string("\\") + drop);
        ASSERT_NE(at, std::string::npos) << drop;
        size_t start = text.rfind('\n', at) + 1;
        text.erase(start, text.find('\n', at) + 1 - start);
    }
    // The edited text replaces the file, and a fresh store reads it back.
    std::ofstream(m_store->file(), std::ios::trunc) << text;

    Registry store(m_store->file());
    GlobalSettings loaded;
    CacheSetup cache;
    // False here means stored settings were found, although two values were missing.
    EXPECT_FALSE(Settings::startupLoad(store, loaded, cache));
    EXPECT_EQ(loaded.numDomains, 2);
    EXPECT_EQ(loaded.numFGAgents, 3);
    EXPECT_EQ(loaded.numBGAgents, 7);
    // The two removed lines come back as their defaults: 3 levels and the default user agent.
    EXPECT_EQ(loaded.numLevels, 3);
    EXPECT_STREQ(loaded.userAgent, "Trellisway/2.0");
    EXPECT_STREQ(loaded.defaultWebBrowser, "/usr/bin/browser");
    EXPECT_STREQ(loaded.treeFont.face, "DejaVu Sans");
    EXPECT_EQ(loaded.treeFont.italic, 1);
    EXPECT_STREQ(loaded.proxyServer, "proxy.local");
    EXPECT_EQ(loaded.htmlByType, 1);
    EXPECT_EQ(Settings::crawlLimits(loaded).htmlByType, 1);
    unsigned stored = 0;
    // getDword returns 0 when the value exists. The stored dword matches what was saved for each
    // switch.
    EXPECT_EQ(store.getDword(Settings::kGlobalKey, "HtmlByType", stored), 0);
    EXPECT_EQ(stored, 1u);
    EXPECT_EQ(loaded.obeyRobots, 1);
    EXPECT_EQ(Settings::crawlLimits(loaded).obeyRobots, 1);
    EXPECT_EQ(store.getDword(Settings::kGlobalKey, "ObeyRobots", stored), 0);
    EXPECT_EQ(stored, 1u);
    EXPECT_EQ(loaded.reuseConnections, 0);
    EXPECT_EQ(store.getDword(Settings::kGlobalKey, "ReuseConnections", stored), 0);
    EXPECT_EQ(stored, 0u);
    EXPECT_EQ(loaded.checkExternal, 1);
    EXPECT_EQ(store.getDword(Settings::kGlobalKey, "CheckExternal", stored), 0);
    EXPECT_EQ(stored, 1u);
    EXPECT_STREQ(cache.folder, (m_dir + "/mine/").c_str());
    // 20 << 20 is 20 MB in bytes.
    EXPECT_EQ(cache.maxBytes, 20 << 20);
    // persistantCache 0 becomes a cache that is not persistent.
    EXPECT_EQ(cache.persistent, 0);
}

TEST_F(SettingsTest, EmptyUserAgentFallsBackToTheDefaultSent)
{
    GlobalSettings saved;
    saved.useUserAgent = 0;
    saved.userAgent = "";
    Settings::saveGlobal(*m_store, saved);
    GlobalSettings loaded;
    CacheSetup cache;
    Settings::startupLoad(*m_store, loaded, cache);
    // A user agent that is both switched off and empty is turned back on with the default text.
    EXPECT_EQ(loaded.useUserAgent, 1);
    EXPECT_STREQ(loaded.userAgent, "Trellisway/2.0");
    // So does an empty cache folder: the default one is used.
    EXPECT_STREQ(cache.folder, Settings::defaultCacheFolder());

    // A user agent that is switched off but named stays off.
    saved.userAgent = "Custom/1";
    Settings::saveGlobal(*m_store, saved);
    // The same settings object is loaded into again, so these checks see values overwritten by the
    // second load.
    Settings::startupLoad(*m_store, loaded, cache);
    EXPECT_EQ(loaded.useUserAgent, 0);
    EXPECT_STREQ(loaded.userAgent, "Custom/1");
}

TEST_F(SettingsTest, StoredHeaderTextsWithControlBytesAreUnusable)
{
    // These cases are a CR LF pair, a lone LF, a tab and a DEL byte. Each one makes the stored
    // user agent fall back to the default and the proxy server come back empty.
    for (const char* bad : { "Custom/1\r\nX-Injected: 1", "Custom/1\n", "Custom\t1", "Custom\x7f" }) {
        SCOPED_TRACE(bad);
        GlobalSettings saved;
        saved.useUserAgent = 1;
        saved.userAgent = bad;
        saved.useProxy = 1;
        saved.proxyServer = bad;
        GlobalSettings loaded = saveAndLoad(saved);
        EXPECT_EQ(loaded.useUserAgent, 1);
        EXPECT_STREQ(loaded.userAgent, "Trellisway/2.0");
        EXPECT_STREQ(loaded.proxyServer, "");
        // address starts at 1 so the check shows resolveProxy writing 0. The result 1 means a
        // direct connection.
        unsigned address = 1;
        int port = 0;
        EXPECT_EQ(Settings::resolveProxy(loaded, address, port), 1);
        EXPECT_EQ(address, 0u);
    }
}

// A stored size is megabytes whatever the default is now: a 5 MB cache of an
// older version stays 5 MB, and the largest bound fits a 32-bit byte count.
TEST_F(SettingsTest, StoredCacheSizeKeepsItsMegabytes)
{
    // 2047 MB is 2146435072 bytes, still below 2147483647.
    for (const auto& [megabytes, bytes] : { std::pair { 5, 5242880 }, std::pair { 2047, 2146435072 } }) {
        GlobalSettings saved;
        saved.cacheSize = megabytes;
        Settings::saveGlobal(*m_store, saved);
        GlobalSettings loaded;
        CacheSetup cache;
        Settings::startupLoad(*m_store, loaded, cache);
        EXPECT_EQ(loaded.cacheSize, megabytes);
        EXPECT_EQ(cache.maxBytes, bytes);
    }
}

TEST_F(SettingsTest, OutOfRangeCacheSizeIsCappedNotWrapped)
{
    GlobalSettings saved;
    // 5000 × 1048576 = 5242880000, which is over 2147483647. The byte limit is capped at that
    // maximum instead of wrapping to a smaller or negative count.
    saved.cacheSize = 5000; // 5000 MB does not fit an int of bytes
    Settings::saveGlobal(*m_store, saved);
    GlobalSettings loaded;
    CacheSetup cache;
    Settings::startupLoad(*m_store, loaded, cache);
    // The megabyte figure itself is kept as stored; only the byte count is capped.
    EXPECT_EQ(loaded.cacheSize, 5000); // used as read
    EXPECT_EQ(cache.maxBytes, 2147483647);
}

TEST(SettingsLimits, LimitSwitchesGateTheLimits)
{
    struct Case {
        int limitLevels, numLevels, limitPages, numPages, smart;
        int maxLevels, maxPages;
    } cases[] = {
        { 0, 5, 0, 10, 0, 0, 0 },
        { 1, 5, 0, 10, 1, 5, 0 },
        { 0, 5, 1, 10, 0, 0, 10 },
        { 1, 9, 1, 9999, 1, 9, 9999 },
    };
    for (const Case& c : cases) {
        GlobalSettings settings;
        settings.limitLevels = c.limitLevels;
        settings.numLevels = c.numLevels;
        settings.limitPages = c.limitPages;
        settings.numPages = c.numPages;
        settings.smartCache = c.smart;
        settings.numDomains = 1;
        CrawlLimits limits = Settings::crawlLimits(settings);
        EXPECT_EQ(limits.maxLevels, c.maxLevels);
        EXPECT_EQ(limits.maxPages, c.maxPages);
        EXPECT_EQ(limits.checkForUpdates, c.smart);
        // With numDomains set to 1, scope is 1 in every row.
        EXPECT_EQ(limits.scope, 1);
    }
}

TEST(SettingsProxy, Resolution)
{
    struct Case {
        int useProxy;
        const char* server;
        int port;
        // A null address means the expected outcome is a direct connection: result 1, address 0
        // and port 80.
        const char* address; // nullptr: direct connection
        int expectedPort;
    } cases[] = {
        { 0, "10.1.2.3", 3128, nullptr, 80 },
        { 1, "10.1.2.3", 3128, "10.1.2.3", 3128 },
        { 1, "localhost", 8080, "127.0.0.1", 8080 },
        { 1, "no-such-host.invalid", 8080, nullptr, 80 },
        { 1, "", 8080, nullptr, 80 },
        { 2, "10.1.2.3", 3128, nullptr, 80 },
    };
    for (const Case& c : cases) {
        GlobalSettings settings;
        settings.useProxy = c.useProxy;
        settings.proxyServer = c.server;
        settings.proxyPort = c.port;
        // The address starts at a value no case expects, so each case must overwrite it.
        unsigned address = 12345;
        int port = 0;
        int result = Settings::resolveProxy(settings, address, port);
        EXPECT_EQ(result, c.address ? 0 : 1) << c.server;
        // inet_addr gives the address in network byte order, the form resolveProxy is compared in.
        EXPECT_EQ(address, c.address ? inet_addr(c.address) : 0u) << c.server;
        EXPECT_EQ(port, c.expectedPort) << c.server;
    }
}

TEST_F(SettingsTest, WindowPlacementAndWidthDefaults)
{
    WindowSettings window;
    // loadWindow returns false when no window settings were stored.
    EXPECT_FALSE(Settings::loadWindow(*m_store, window));

    WindowSettings saved;
    saved.mainTop = 10;
    saved.mainLeft = 20;
    saved.mainRight = 820;
    saved.mainBottom = 610;
    saved.treeWidth = 3000; // too wide: ignored
    saved.linkWidth = 0; // zero: not the user's, the view fits the column
    saved.typeWidth = 80;
    saved.urlWidth = 0;
    Settings::saveWindow(*m_store, saved);
    ASSERT_TRUE(Settings::loadWindow(*m_store, window));
    EXPECT_TRUE(window.hasPlacement);
    EXPECT_EQ(window.mainRight, 820);
    // A width of 3000 is dropped back to 0, the same as a zero width that the view fits itself.
    EXPECT_EQ(window.treeWidth, 0);
    EXPECT_EQ(window.linkWidth, 0);
    EXPECT_EQ(window.typeWidth, 80);
    EXPECT_EQ(window.urlWidth, 0);
}

TEST_F(SettingsTest, HistoryKeepsFiveMostRecentFirst)
{
    std::vector<Str> history;
    for (const char* address :
        { "http://a/", "http://b/", "http://c/", "http://d/", "http://e/", "http://f/" })
        Settings::rememberAddress(history, address);
    // Six addresses leave f, e, d, c, b, with a pushed out. Repeating d moves it to the front: d,
    // f, e, c, b.
    Settings::rememberAddress(history, "http://d/"); // again: moves to the front
    ASSERT_EQ(history.size(), 5u);
    EXPECT_STREQ(history[0], "http://d/");
    EXPECT_STREQ(history[1], "http://f/");

    // Six entries in the list: only five are saved.
    history.push_back("http://z/");
    Settings::saveHistory(*m_store, history);
    std::vector<Str> loaded = Settings::loadHistory(*m_store);
    ASSERT_EQ(loaded.size(), 5u);
    EXPECT_STREQ(loaded[0], "http://d/");
    EXPECT_STREQ(loaded[4], "http://b/");

    // A missing entry is skipped; an over-long one comes back cut.
    m_store->removeKey("Software\\Corvenhall\\Trellisway\\LastUrl");
    m_store->setString(Settings::kLastUrlKey, "LastUrl1", "http://one/");
    // 9 + 200 = 209 characters are stored; loading gives back the first 134.
    m_store->setString(Settings::kLastUrlKey, "LastUrl3", "http://h/" + std::string(200, 'x'));
    loaded = Settings::loadHistory(*m_store);
    ASSERT_EQ(loaded.size(), 2u);
    EXPECT_STREQ(loaded[0], "http://one/");
    EXPECT_EQ(loaded[1].len(), 134);
}

TEST_F(SettingsTest, FileAssociationIsWrittenOnce)
{
    std::string data = m_dir + "/data";
    // The program path holds a space, and the Exec line quotes it.
    EXPECT_EQ(Settings::writeFileAssociation("/opt/tw dir/trellisway", data), 0);
    std::ifstream package(data + "/mime/packages/trellisway.xml");
    std::stringstream xml;
    xml << package.rdbuf();
    EXPECT_NE(xml.str().find("type=\"application/trellisway\""), std::string::npos);
    EXPECT_NE(xml.str().find("<glob pattern=\"*.web\"/>"), std::string::npos);
    EXPECT_NE(xml.str().find("WWW SiteMap"), std::string::npos);
    std::ifstream entry(data + "/applications/trellisway.desktop");
    std::stringstream desktop;
    desktop << entry.rdbuf();
    EXPECT_NE(desktop.str().find("Exec=\"/opt/tw dir/trellisway\" %f\n"), std::string::npos);
    EXPECT_NE(desktop.str().find("MimeType=application/trellisway;\n"), std::string::npos);
    EXPECT_NE(desktop.str().find("Categories=Network;WebDevelopment;\n"), std::string::npos);
    EXPECT_NE(desktop.str().find("Comment=Explore a web site link by link and see it as a tree\n"),
        std::string::npos);

    // A second call with the same inputs returns 0 and leaves the desktop entry's modification
    // time unchanged.
    auto stamp = std::filesystem::last_write_time(data + "/applications/trellisway.desktop");
    EXPECT_EQ(Settings::writeFileAssociation("/opt/tw dir/trellisway", data), 0);
    EXPECT_EQ(std::filesystem::last_write_time(data + "/applications/trellisway.desktop"), stamp);

    // A data folder that cannot be created fails quietly.
    std::ofstream(m_dir + "/blocker") << "x";
    EXPECT_EQ(Settings::writeFileAssociation("/x", m_dir + "/blocker"), 1);
}

// Both desktop entries, the installed one and the one written at start,
// pass the freedesktop validator without errors or warnings.
TEST_F(SettingsTest, DesktopEntriesPassTheValidator)
{
    const std::string data = m_dir + "/data";
    ASSERT_EQ(Settings::writeFileAssociation("/opt/tw dir/trellisway", data), 0);
    // The first entry is the one in the source tree, found through TW_SOURCE_DIR; the second is
    // the one just written.
    for (const std::string& entry : { std::string(TW_SOURCE_DIR "/data/trellisway.desktop"),
             data + "/applications/trellisway.desktop" }) {
        // Both streams go to the pipe, so warnings as well as errors make the output non-empty.
        // The single quotes keep the path one argument.
        const std::string command = "desktop-file-validate '" + entry + "' 2>&1";
        FILE* pipe = popen(command.c_str(), "r");
        ASSERT_NE(pipe, nullptr);
        std::string output;
        char buffer[256];
        while (fgets(buffer, sizeof buffer, pipe))
            output += buffer;
        // pclose returns the command's wait status. It is 0 only when the validator exited with 0;
        // if the validator is not installed, the shell's failure shows here.
        const int status = pclose(pipe);
        EXPECT_EQ(status, 0) << entry << ": " << output;
        EXPECT_EQ(output, "") << entry;
    }
}

} // namespace
