// What the Pages view and the Issues summary keep in the settings: the
// thresholds the Options sheet accepts, and the columns kept as text.
#include "support/TempDir.h"

#include "core/pages/IssueSettings.h"
#include "core/pages/PageViewSettings.h"
#include "platform/Registry.h"

#include <gtest/gtest.h>

namespace {

TEST(PageSettingsTest, ThresholdsOutOfRangeAreRefusedWithTheirField)
{
    // An empty mentions means the thresholds must be accepted. Otherwise the problem text must
    // contain it.
    struct Case {
        IssueThresholds limits;
        const char* mentions; // empty: accepted
    };
    // largeKb is multiplied by 1024 to fill largeBytes.
    auto with = [](std::int64_t slow, std::int64_t largeKb, int deep, int title) {
        IssueThresholds limits;
        limits.slowMs = slow;
        limits.largeBytes = largeKb * 1024;
        limits.deepLinks = deep;
        limits.longTitle = title;
        return limits;
    };
    // Both edges are tried. slow runs 1 to 99999, large 1 to 99999 KB, deep 0 to 1000 and title 1
    // to 10000. One step past any of them is refused, and the message names the field's label.
    const Case cases[] = {
        { IssueThresholds(), "" },
        { with(1, 1, 0, 1), "" },
        { with(99999, 99999, 1000, 10000), "" },
        { with(0, 1024, 5, 70), "Slower than (ms)\" takes a number from 1 to 99999" },
        { with(1000, 0, 5, 70), "Larger than (KB)" },
        { with(1000, 1024, -1, 70), "Deeper than (links)\" takes a number from 0 to 1000" },
        { with(1000, 1024, 5, 10001), "Titles longer than" },
    };
    for (const Case& c : cases) {
        const std::string problem = IssueSettings::problem(c.limits);
        if (*c.mentions == '\0')
            EXPECT_EQ(problem, "");
        else
            EXPECT_NE(problem.find(c.mentions), std::string::npos) << problem;
    }
}

TEST(PageSettingsTest, ThresholdsAndColumnsComeBackFromTheFile)
{
    // The first Registry is written inside its own scope. A second Registry on the same file must
    // read back every value, including deepLinks 0.
    TempDir dir("tw-pages-settings");
    {
        Registry store(dir.file("trellisway.conf"));
        EXPECT_EQ(PageViewSettings::columns(store), "") << "nothing kept yet";
        IssueThresholds limits;
        limits.slowMs = 250;
        limits.largeBytes = 300 * 1024;
        limits.deepLinks = 0;
        limits.longTitle = 40;
        // save and saveColumns return 0 on success.
        EXPECT_EQ(IssueSettings::save(store, limits), 0);
        EXPECT_EQ(PageViewSettings::saveColumns(store, "title,address,time"), 0);
    }
    Registry store(dir.file("trellisway.conf"));
    const IssueThresholds read = IssueSettings::load(store);
    EXPECT_EQ(read.slowMs, 250);
    EXPECT_EQ(read.largeBytes, 300 * 1024);
    EXPECT_EQ(read.deepLinks, 0);
    EXPECT_EQ(read.longTitle, 40);
    EXPECT_EQ(PageViewSettings::columns(store), "title,address,time");
}

} // namespace
