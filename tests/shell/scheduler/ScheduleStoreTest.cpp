/*
 * Tests ScheduleStore's save and load of a ScheduledSites schedule, through a Registry over a
 * config file in a temporary directory. Saves are checked by opening a second Registry on the same
 * file, so only what reached the file counts. Loading is checked against a hand-written
 * [Scheduler] section with a Count key and numbered SiteN and DueN keys.
 */
#include "shell/scheduler/ScheduleStore.h"

#include "platform/Registry.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>

using Entry = ScheduledSites::Entry;

class ScheduleStoreTest : public ::testing::Test {
protected:
    // m_dir is declared before m_file, so the directory exists before the file name is taken from
    // it.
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
        Registry reader(m_file); // the file as it is now, not the writer's memory
        EXPECT_EQ(ScheduleStore::load(reader), schedule.entries());
    }
    // Removes the entry due at the first time, so the second save writes one entry over a file
    // that held two.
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
    {
        std::ofstream out(m_file);
        // Count says five, but only entry 0 is whole. Entry 1 is a mail address, entry 2 has a
        // non-numeric due time, entry 3 has no due key, and entry 4 is negative. Each bad entry is
        // skipped without stopping the rest.
        out << "[Scheduler]\nCount=5\n"
               "Site0=http://example.org/a.html\nDue0=1790000000\n"
               "Site1=mailto:someone@example.org\nDue1=1790000000\n"
               "Site2=http://example.org/c.html\nDue2=soon\n"
               "Site3=http://example.org/d.html\n"
               "Site4=http://example.org/e.html\nDue4=-5\n";
    }
    Registry store(m_file);
    EXPECT_EQ(
        ScheduleStore::load(store), (std::vector<Entry> { { "http://example.org/a.html", 1790000000 } }));
}

TEST_F(ScheduleStoreTest, NoScheduleStoredReadsEmpty)
{
    // The file has not been written yet, so loading yields an empty schedule rather than a
    // failure.
    Registry store(m_file);
    EXPECT_TRUE(ScheduleStore::load(store).empty());
}
