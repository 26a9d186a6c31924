/*
 * Tests the time and address rules of ScheduledSites. dueTime turns a 12-hour clock entry into the
 * next matching local instant at or after now, and timeText formats it back. takeDue releases due
 * entries one per call, and checkAddress returns the problem with an address, or an empty string.
 * The fixture sets TZ to Europe/Berlin, so the daylight-saving changes are exercised, and puts the
 * old value back after each test.
 */
#include "core/scheduler/ScheduledSites.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

namespace {

// A UTC instant, so that expectations do not lean on the code under test.
std::time_t utc(int year, int month, int day, int hour, int minute, int second)
{
    // The fields are zeroed first, and timegm reads them as UTC whatever TZ says, so the expected
    // instants do not pass through the local-time code under test.
    std::tm t {};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    return timegm(&t);
}

} // namespace

// Due times in Berlin, which changes to summer time on 29 March 2026 and
// back on 25 October 2026.
class ScheduledSitesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (const char* tz = std::getenv("TZ"))
            m_savedTz = tz;
        setenv("TZ", "Europe/Berlin", 1);
        // tzset makes the C library read TZ again; without it the change of zone might not take
        // effect.
        tzset();
    }
    void TearDown() override
    {
        // An empty saved value stands for "TZ was not set", so the variable is removed rather than
        // set.
        if (m_savedTz.empty())
            unsetenv("TZ");
        else
            setenv("TZ", m_savedTz.c_str(), 1);
        // Same rereading of TZ, so the tests that follow see the restored zone.
        tzset();
    }

private:
    std::string m_savedTz;
};

TEST_F(ScheduledSitesTest, DueTimesFollowTheCalendarAndTheClock)
{
    // Worked example for "later today": 08:00 UTC is 10:00 CEST, so 11:15 AM is 09:15 UTC. The
    // seconds of now carry into the due time, as in 14:05:30 becoming 14:00:30 the next day.
    struct Case {
        const char* name;
        std::time_t now;
        int hour;
        int minute;
        bool pm;
        std::time_t due;
        const char* text;
    } cases[] = {
        // 14:05:30 CET; 2:00 PM has passed: tomorrow 14:00:30 CEST, 23 h later less 5 min.
        { "passed before spring forward", utc(2026, 3, 28, 13, 5, 30), 2, 0, true,
            utc(2026, 3, 29, 12, 0, 30), "2:00 PM" },
        // 14:05:30 CEST; tomorrow 14:00:30 CET, 25 h later less 5 min.
        { "passed before fall back", utc(2026, 10, 24, 12, 5, 30), 2, 0, true, utc(2026, 10, 25, 13, 0, 30),
            "2:00 PM" },
        { "later today", utc(2026, 6, 10, 8, 0, 0), 11, 15, false, utc(2026, 6, 10, 9, 15, 0), "11:15 AM" },
        { "12:00 AM is midnight", utc(2026, 6, 10, 8, 0, 0), 12, 0, false, utc(2026, 6, 10, 22, 0, 0),
            "12:00 AM" },
        { "12:30 PM is after noon", utc(2026, 6, 10, 8, 0, 0), 12, 30, true, utc(2026, 6, 10, 10, 30, 0),
            "12:30 PM" },
        { "this very minute is today", utc(2026, 6, 10, 8, 0, 0), 10, 0, false, utc(2026, 6, 10, 8, 0, 0),
            "10:00 AM" },
        { "empty hour field is 12 AM", utc(2026, 1, 5, 12, 0, 0), 0, 0, false, utc(2026, 1, 5, 23, 0, 0),
            "12:00 AM" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // "12:00 AM" is the next local midnight, 22:00 UTC in June, and an hour of 0 is read the
        // same way; a time equal to now is due now, not tomorrow.
        std::time_t due = ScheduledSites::dueTime(c.hour, c.minute, c.pm, c.now);
        EXPECT_EQ(due, c.due);
        EXPECT_EQ(ScheduledSites::timeText(due), c.text);
    }
}

TEST_F(ScheduledSitesTest, SitesDueTogetherStartOnePerCheckInScheduleOrder)
{
    const std::time_t noon = utc(2026, 6, 10, 10, 0, 0);
    ScheduledSites schedule;
    schedule.add({ "http://later.example/", noon + 60 });
    schedule.add({ "http://first.example/", noon });
    schedule.add({ "http://second.example/", noon });
    // One second before noon nothing is due.
    EXPECT_FALSE(schedule.takeDue(noon - 1));
    EXPECT_EQ(schedule.takeDue(noon + 30)->address, "http://first.example/");
    // Both noon entries are due at noon+30, but each call yields only one, in the order they were
    // added.
    EXPECT_EQ(schedule.takeDue(noon + 30)->address, "http://second.example/");
    EXPECT_FALSE(schedule.takeDue(noon + 30));
    // The later entry comes only once its own minute is reached, leaving the list empty.
    EXPECT_EQ(schedule.takeDue(noon + 60)->address, "http://later.example/");
    EXPECT_TRUE(schedule.entries().empty());
}

TEST(ScheduledSitesAddress, OnlyAddressesTheExplorerStartsFromAreTaken)
{
    struct Case {
        const char* address;
        const char* problem;
    } cases[] = {
        { "http://www.example.com/", "" },
        { "https://www.example.com/a/page.html", "" },
        { "", "Enter the address of the site." },
        { "ftp://files.example.com/",
            "Only web pages (http or https addresses) can be scheduled: ftp://files.example.com/" },
        { "mailto:someone@example.com",
            "Only web pages (http or https addresses) can be scheduled: mailto:someone@example.com" },
        { "http://www.example.com/photo.jpg",
            "This address does not name an HTML page, so it cannot be explored: "
            "http://www.example.com/photo.jpg" },
        { "www.example.com:8080/", "" },
        { "HTTPS://www.example.com/", "" },
        { "http://www.example.com/search.html?q=1",
            "This address does not name an HTML page, so it cannot be explored: "
            "http://www.example.com/search.html?q=1" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        // Worked cases: an address with no scheme but a port is taken, an uppercase scheme is
        // taken, and a query string or an image suffix is refused as not an HTML page.
        EXPECT_EQ(ScheduledSites::checkAddress(c.address), c.problem);
    }
}
