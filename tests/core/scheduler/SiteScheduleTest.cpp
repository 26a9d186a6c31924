// The schedule kept beside the application: read from the store at start
// whenever it is attached, and the check that opens a due site.
#include "support/ScopedEnv.h"
#include "support/TempDir.h"

#include "core/app/Application.h"
#include "core/scheduler/ScheduleStore.h"
#include "core/scheduler/SiteSchedule.h"
#include "core/tree/TreeItem.h"
#include "platform/Registry.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Entry = ScheduledSites::Entry;

// A fixed instant fed through setClock, so whether a site is due does not depend on the real time.
constexpr std::time_t kNow = 1790000000;

class SiteScheduleTest : public ::testing::Test {
protected:
    // The application's store file lives in the temporary home, so each test starts with no stored
    // schedule.
    SiteScheduleTest() { m_setup.registryFile = m_home.file("trellisway.conf"); }

    TempDir m_home { "tw-site-schedule" };
    // The XDG directories point into the temporary home, so the application's other files stay
    // inside it too.
    ScopedEnv m_config { "XDG_CONFIG_HOME", m_home.file("config").c_str() };
    ScopedEnv m_cache { "XDG_CACHE_HOME", m_home.file("cache").c_str() };
    ScopedEnv m_runtime { "XDG_RUNTIME_DIR", m_home.file("runtime").c_str() };
    Application::Setup m_setup;
};

TEST_F(SiteScheduleTest, StartReadsTheStoredSchedule)
{
    const std::vector<Entry> entries { { "http://example.org/index.html", 1790000000 } };
    {
        Application first(m_setup);
        first.start();
        SiteSchedule::of(first).sites().replace(entries);
        // The first application is destroyed at the end of this block; the schedule has to come
        // from the file, not from memory.
        ASSERT_TRUE(SiteSchedule::of(first).save());
    }
    for (const bool attachFirst : { true, false }) {
        Application next(m_setup);
        // Covers both orders: the schedule part attached before start, or created by of() after
        // it; both must end up with the stored entries.
        if (attachFirst)
            SiteSchedule::of(next);
        next.start();
        EXPECT_EQ(SiteSchedule::of(next).sites().entries(), entries) << "attached first: " << attachFirst;
        EXPECT_EQ(&SiteSchedule::of(next), next.part<SiteSchedule>()) << "one schedule per application";
    }
}

TEST_F(SiteScheduleTest, TheCheckOpensTheFirstDueSiteAndStoresTheRest)
{
    Application app(m_setup);
    app.start();
    SiteSchedule& schedule = SiteSchedule::of(app);
    schedule.setClock([] { return kNow; });
    // Due one second after the clock, so nothing opens.
    schedule.sites().replace({ { "http://127.0.0.1:1/later.html", kNow + 1 } });
    EXPECT_FALSE(schedule.openDueSite()) << "nothing due";

    schedule.sites().replace(
        { { "http://127.0.0.1:1/later.html", kNow + 1 }, { "http://127.0.0.1:1/due.html", kNow } });
    EXPECT_TRUE(schedule.openDueSite());
    // Opening the site adds one child under the tree's root.
    EXPECT_EQ(app.tree().root()->children.size(), 1u);
    const std::vector<Entry> rest { { "http://127.0.0.1:1/later.html", kNow + 1 } };
    EXPECT_EQ(schedule.sites().entries(), rest);
    // The remaining entry has already been written to the file by the time openDueSite returns.
    EXPECT_EQ(ScheduleStore::load(Registry(app.store().file())), rest);
}

} // namespace
