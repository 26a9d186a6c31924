// The status bar's words about an exploration: live counts of this
// exploration's pages with a rate once a second has passed, and a summary
// that stays until the next exploration starts.
#include "core/app/ExplorationStatus.h"

#include <gtest/gtest.h>

namespace {

using Counts = ExplorationStatus::Counts;

// Counts are given as done, waiting and failed pages; only the first two tests below rely on that
// order through their worked numbers.
TEST(ExplorationStatus, LiveCountsAreOfThisExplorationWithARateAfterASecond)
{
    ExplorationStatus status;
    // Before any start, text() returns an empty string whatever counts it is given.
    EXPECT_EQ(status.text({ 40, 0, 3 }, 0), "") << "nothing before the first exploration";

    // start() keeps these counts as a baseline. Later done and failed figures are shown minus the
    // baseline, but waiting is shown as given.
    status.start({ 40, 1, 3 }, 10000); // a second site beside 40 finished pages
    EXPECT_TRUE(status.running());
    EXPECT_EQ(status.text({ 40, 1, 3 }, 10000), "0 done, 1 waiting, 0 failed");
    // At 10900 ms only 0.9 s has passed since the start at 10000, so no rate is added. The figures
    // are 52 - 40 = 12 done and 4 - 3 = 1 failed.
    EXPECT_EQ(status.text({ 52, 30, 4 }, 10900), "12 done, 30 waiting, 1 failed");
    // After 2000 ms the rate is 12 pages / 2 s = 6.0 pages/s, shown with one decimal at this size.
    EXPECT_EQ(status.text({ 52, 30, 4 }, 12000), "12 done, 30 waiting, 1 failed, 6.0 pages/s");
    // 2040 - 40 = 2000 pages in 2 s gives 1000 pages/s, with no decimal. Counts are grouped with
    // commas through grouped().
    EXPECT_EQ(status.text({ 2040, 1500, 4 }, 12000), "2,000 done, 1,500 waiting, 1 failed, 1000 pages/s");
}

TEST(ExplorationStatus, SummaryNamesPagesTimeAndFailuresUntilTheNextStart)
{
    ExplorationStatus status;
    status.start({ 0, 1, 0 }, 0);
    // finish() turns the run into a summary. 1936 - 0 pages in 1400 ms reads "1.4 s", and 12 - 0
    // failures are named.
    status.finish({ 1936, 0, 12 }, 1400);
    EXPECT_FALSE(status.running());
    // Once finished, the text ignores both the counts and the time passed in.
    EXPECT_EQ(status.text({ 1936, 0, 12 }, 99999), "Explored 1,936 pages in 1.4 s, 12 failed");

    status.start({ 1936, 1, 12 }, 100000);
    EXPECT_EQ(status.text({ 1936, 1, 12 }, 100000), "0 done, 1 waiting, 0 failed") << "the summary went";
    status.finish({ 1937, 0, 12 }, 100260);
    // 1937 - 1936 = 1 gives the singular "page", and 260 ms rounds to "0.3 s". With zero new
    // failures the failure clause is left out.
    EXPECT_EQ(status.text({}, 0), "Explored 1 page in 0.3 s") << "no failures, no failure count";

    status.start({ 1937, 5, 12 }, 200000);
    status.stopRequested();
    status.finish({ 1940, 0, 12 }, 265000);
    // A stop request changes the summary's wording to "Stopped after". Here 1940 - 1937 = 3 pages
    // in 65000 ms, which reads "1 min 5 s".
    EXPECT_EQ(status.text({}, 0), "Stopped after 3 pages in 1 min 5 s");
    status.finish({ 2000, 0, 12 }, 300000);
    EXPECT_EQ(status.text({}, 0), "Stopped after 3 pages in 1 min 5 s") << "only a running one finishes";
}

// Stop shows at once, before the workers have halted.
TEST(ExplorationStatus, StoppingShowsUntilTheExplorationEnds)
{
    ExplorationStatus status;
    status.start({ 0, 1, 0 }, 0);
    status.stopRequested();
    // While stopping, the counts passed in are not shown at all.
    EXPECT_EQ(status.text({ 10, 30, 0 }, 500), "Stopping\u2026");
    status.finish({ 12, 0, 0 }, 1600);
    EXPECT_EQ(status.text({}, 0), "Stopped after 12 pages in 1.6 s");
}

// Each site keeps the summary of its own last exploration; a site explored
// now shows the live counts, one never explored shows nothing.
TEST(ExplorationStatus, EachSiteKeepsItsOwnSummary)
{
    ExplorationStatus status;
    status.start({ 0, 1, 0 }, 0);
    // addSite() ties a site to the exploration now running; siteText() for that site then gives
    // the live counts.
    status.addSite("http://a.test/");
    EXPECT_EQ(status.siteText("http://a.test/", { 3, 4, 0 }, 100), "3 done, 4 waiting, 0 failed");
    EXPECT_EQ(status.siteText("http://b.test/", { 3, 4, 0 }, 100), "");
    status.finish({ 527, 0, 0 }, 1400);

    status.start({ 527, 1, 0 }, 2000);
    status.addSite("http://b.test/");
    // Adding the same site twice has no visible effect.
    status.addSite("http://b.test/");
    status.finish({ 537, 0, 1 }, 2500);
    EXPECT_EQ(status.siteText("http://a.test/", {}, 0), "Explored 527 pages in 1.4 s");
    // Site b's summary comes from the second run only: 537 - 527 = 10 pages and 1 - 0 = 1 failure
    // in 500 ms.
    EXPECT_EQ(status.siteText("http://b.test/", {}, 0), "Explored 10 pages in 0.5 s, 1 failed");
    EXPECT_EQ(status.text({}, 0), "Explored 10 pages in 0.5 s, 1 failed") << "the root: the last run";
    EXPECT_EQ(status.siteText("http://c.test/", {}, 0), "");
}

// The title carries the counts only while pages wait.
TEST(ExplorationStatus, WindowTitleCountsOnlyWhilePagesWait)
{
    EXPECT_EQ(ExplorationStatus::windowTitle("0 pages (0 waiting)", { 0, 0, 0 }), "Trellisway");
    // With no pages waiting, the bare title is returned even when pages are done or failed.
    EXPECT_EQ(ExplorationStatus::windowTitle("527 pages (0 waiting)", { 527, 0, 2 }), "Trellisway");
    EXPECT_EQ(ExplorationStatus::windowTitle("12 pages (30 waiting)", { 12, 30, 0 }),
        "Trellisway [12 pages (30 waiting)]");
}

TEST(ExplorationStatus, NumbersAndDurationsAsPeopleReadThem)
{
    const std::pair<int, const char*> numbers[]
        = { { 0, "0" }, { 999, "999" }, { 1000, "1,000" }, { 1234567, "1,234,567" }, { -4200, "-4,200" } };
    for (const auto& [number, text] : numbers)
        EXPECT_EQ(ExplorationStatus::grouped(number), text);
    // Under 100 ms, and for negative values, the text is "under 0.1 s". Under 10 s it shows
    // tenths, so 1449 gives 1.4 and 9949 gives 9.9. Then whole seconds, then minutes and seconds,
    // then hours and minutes. For example, 5430000 ms is 90.5 min, which reads "1 h 31 min".
    const std::pair<long long, const char*> durations[] = { { 0, "under 0.1 s" }, { 99, "under 0.1 s" },
        { 100, "0.1 s" }, { 1449, "1.4 s" }, { 9949, "9.9 s" }, { 10000, "10 s" }, { 59499, "59 s" },
        { 60000, "1 min 0 s" }, { 125000, "2 min 5 s" }, { 3600000, "1 h 0 min" }, { 5430000, "1 h 31 min" },
        { -5, "under 0.1 s" } };
    for (const auto& [ms, text] : durations)
        EXPECT_EQ(ExplorationStatus::duration(ms), text) << ms;
}

} // namespace
