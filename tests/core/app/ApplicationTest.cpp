// The application object's start-up and shutdown: site maps registered with
// the desktop, the window settings written back, the page cache ended and
// every page gone; the parts features attach following both; and which
// command-line arguments name a site map.
#include "support/TempDir.h"

#include "cache/Cache.h"
#include "core/app/Application.h"
#include "core/app/Settings.h"
#include "site/SiteExplorer.h"
#include "url/URL.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

TEST(Application, SiteMapArgumentsEndInWebInAnyCase)
{
    struct Case {
        const char* argument;
        bool map;
    } cases[] = {
        { "club.web", true },
        { "/home/ann/Club.WEB", true },
        { "x.Web", true },
        { ".web", true },
        { "club.web.bak", false },
        { "club.webx", false },
        { "web", false },
        { "", false },
    };
    for (const Case& c : cases)
        EXPECT_EQ(Application::isSiteMapPath(c.argument), c.map) << c.argument;
}

class ApplicationLifeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Each XDG variable points to its own path under the temporary home, so the cache, the
        // runtime files and the settings stay out of the real home.
        for (const char* variable : { "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR" })
            setenv(variable, m_home.file(variable).c_str(), 1);
    }

    TempDir m_home { "tw-application" };
};

TEST_F(ApplicationLifeTest, StartRegistersMapsShutdownSavesTheWindowAndEndsTheCache)
{
    Application::Setup setup;
    setup.registryFile = m_home.file("trellisway.conf");
    setup.program = "/opt/trellisway/bin/trellisway";
    // The desktop entry and MIME package are written under dataHome.
    setup.dataHome = m_home.file("data");
    {
        Application app(setup);
        app.start();
        // Nothing has been saved yet, so there is no placement on the first run.
        EXPECT_FALSE(app.hasWindowPlacement());
        EXPECT_TRUE(std::filesystem::exists(m_home.file("data/applications/trellisway.desktop")));
        EXPECT_TRUE(std::filesystem::exists(m_home.file("data/mime/packages/trellisway.xml")));
        EXPECT_EQ(app.session().agents().backgroundCount(), 4) << "first-run settings applied";
        URL start;
        start.setURL("http://127.0.0.1:9/index.html");
        // Opening a site gives the explorer pages, so shutdown has pages to remove.
        app.tree().openSite(start);
        app.window().treeWidth = 321;
        app.shutdown();
        EXPECT_EQ(app.explorer().waiting.len() + app.explorer().pages.len(), 0);
        // By the message's account, CacheEnd returning 1 means the cache was ended already.
        EXPECT_EQ(CacheEnd(), 1) << "the cache has ended already";
        // A second shutdown must not end anything again.
        app.shutdown(); // once only
    }
    // The application has been destroyed by now, so this reads what its shutdown saved.
    Registry store(setup.registryFile);
    WindowSettings saved;
    ASSERT_TRUE(Settings::loadWindow(store, saved));
    EXPECT_EQ(saved.treeWidth, 321);

    Application again(setup);
    // A fresh application with the same setup restores the saved tree width.
    again.start();
    EXPECT_TRUE(again.hasWindowPlacement());
    EXPECT_EQ(again.window().treeWidth, 321);
}

// Parts a feature attaches start with the application, at once when it has
// started already, and shut down with it, once.
TEST_F(ApplicationLifeTest, AttachedPartsFollowStartAndShutdown)
{
    // Writes into a string owned by the test, which outlives the application.
    struct Recorder : ApplicationPart {
        explicit Recorder(std::string& log)
            : log(log)
        {
        }
        void start() override { log += "start "; }
        void shutdown() override { log += "shutdown "; }
        std::string& log;
    };
    Application::Setup setup;
    setup.registryFile = m_home.file("trellisway.conf");
    std::string early;
    std::string late;
    {
        Application app(setup);
        app.attach(std::make_unique<Recorder>(early));
        EXPECT_EQ(early, "") << "not before start";
        app.start();
        app.attach(std::make_unique<Recorder>(late));
        // A part attached after start is started at once.
        EXPECT_EQ(late, "start ") << "attached after start";
        // part<T>() looks up an attached part by its type.
        EXPECT_NE(app.part<Recorder>(), nullptr);
        app.shutdown();
    }
    // Each log holds one shutdown, so destroying the application after its shutdown did not shut
    // the parts down again.
    EXPECT_EQ(early, "start shutdown ");
    EXPECT_EQ(late, "start shutdown ");
}

} // namespace
