/*
 * Checks that ScheduleStore carries a ScheduledSites list through the Registry file and back. save
 * writes the entries under the scheduler key, load rebuilds them as Entry values, and entries that
 * cannot be read back are dropped. Each test uses its own temporary file.
 */
#include "core/scheduler/ScheduleStore.h"

#include "core/app/Settings.h"
#include "platform/Registry.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>

using Entry = ScheduledSites::Entry;

class ScheduleStoreTest : public ::testing::Test {
protected:
    TempDir m_dir { "tw-schedule" };
    std::string m_file = m_dir.file("trellisway.conf");
};

// Each save reaches the file at once: a program that dies afterwards without
// shutting down finds the schedule when it starts again.
TEST_F(ScheduleStoreTest, ASavedScheduleIsReadBackByTheNextProgram)
{
    ScheduledSites schedule;
    schedule.add({ "http://example.org/index.html", 1790000000 });
    schedule.add({ "https://example.org/b.html#part", 1790000060 });
    {
        Registry store(m_file);
        ASSERT_TRUE(ScheduleStore::save(store, schedule));
        // A second Registry reads the file itself, so the check sees what save wrote to disk and
        // not the writer's memory.
        Registry reader(m_file); // the file as it is now, not the writer's memory
        EXPECT_EQ(ScheduleStore::load(reader), schedule.entries());
    }
    // takeDue removes the entry due at that instant, leaving one entry to save.
    schedule.takeDue(1790000000);
    Registry store(m_file);
    ASSERT_TRUE(ScheduleStore::save(store, schedule));
    Registry reader(m_file);
    EXPECT_EQ(ScheduleStore::load(reader),
        (std::vector<Entry> { { "https://example.org/b.html#part", 1790000060 } }))
        << "a shorter schedule leaves no old entries behind";
}

TEST_F(ScheduleStoreTest, DamagedEntriesAreLeftOut)
{
    ScheduledSites schedule;
    // Five entries, the second with a mailto address; once saved, the stored values of entries
    // three to five are damaged below.
    schedule.replace({ { "http://example.org/a.html", 1790000000 }, { "mailto:someone@example.org", 1 },
        { "http://example.org/c.html", 2 }, { "http://example.org/d.html", 3 },
        { "http://example.org/e.html", 4 } });
    Registry store(m_file);
    ASSERT_TRUE(ScheduleStore::save(store, schedule));
    const std::string key = std::string(Settings::kMainKey) + "\\Scheduler";
    // DueN holds the due time of entry N counted from 0; a word, an empty value and a negative
    // number each make that entry unreadable.
    store.setString(key.c_str(), "Due2", "soon");
    store.setString(key.c_str(), "Due3", "");
    store.setString(key.c_str(), "Due4", "-5");
    // Only the first entry survives; the mailto entry at index 1 is absent from what loads as
    // well.
    EXPECT_EQ(
        ScheduleStore::load(store), (std::vector<Entry> { { "http://example.org/a.html", 1790000000 } }));
}

TEST_F(ScheduleStoreTest, NoScheduleStoredReadsEmpty)
{
    Registry store(m_file);
    EXPECT_TRUE(ScheduleStore::load(store).empty());
}
