#include "ratings/LabelEvaluation.h"
#include "ratings/RatingSystem.h"
#include "ratings/RatingsSnapshot.h"
#include "site/WebPage.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

RatingSystem limits(std::initializer_list<std::pair<const char*, int>> entries)
{
    RatingSystem out;
    for (const auto& [transmit, level] : entries) {
        RatingCategory category;
        category.transmitName = transmit;
        category.name = transmit;
        category.level = level;
        out.categories.push_back(category);
    }
    return out;
}

struct EvaluationCase {
    const char* labels;
    int verdict;
};

TEST(LabelEvaluation, VerdictTable)
{
    const RatingSystem vs = limits({ { "v", 1 }, { "s", 0 } });
    const EvaluationCase cases[] = {
        { "(v 0 s 0)", 1 },
        { "(v 1 s 0)", 1 },
        { "(v 2 s 0)", 0 },
        { "(v 0 s 1)", 0 },
        { "(x 5)", -1 },
        { "(V 3)", 0 }, // case is ignored
        { "(vv 3)", -1 }, // whole words only
        { "(v 0)\t(v 3)", 0 },
        { "(v 3)\t(v 0)", 0 }, // a violation is never undone by a later group
        { "(x 1)\t(v 0)", 1 },
        { "(s)", 1 }, // a name without a number counts as 0
        { "(v 1 s)", 1 }, // ... not as the number of the name before it
        { "(v 2 s)", 0 },
        { "(v abc)", 1 }, // text that is no number is 0
        { "(v -4)", 1 },
        { "no group at all", -1 },
        { "(v 3", 0 }, // a group cut off at the end still counts
        { "pics-1.1 \"http://r/\" l r (v 3 s 0))", 0 },
    };
    for (const EvaluationCase& c : cases) {
        SCOPED_TRACE(c.labels);
        RatingResult result = LabelEvaluation::evaluate(vs, c.labels);
        EXPECT_EQ(result.rated, 1);
        EXPECT_EQ(result.verdict, c.verdict);
    }
}

TEST(LabelEvaluation, CategoriesWithoutLimitOrTransmitNameTakeNoPart)
{
    EXPECT_EQ(LabelEvaluation::evaluate(limits({}), "(v 9)").verdict, -1);
    EXPECT_EQ(LabelEvaluation::evaluate(limits({ { "", 0 } }), "(v 9)").verdict, -1);
}

TEST(LabelEvaluation, ViolatesAndIsMarked)
{
    struct Case {
        int rated;
        int verdict;
        bool blockUnrated;
        bool violates;
    };
    const Case cases[] = {
        { 1, 0, false, true }, { 1, 1, false, false }, { 1, -1, false, false },
        { 1, -1, true, false }, // a rated page without a known category never violates
        { 0, 0, false, false }, { 0, 0, true, true }, // unrated pages shown as violating
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rated << " " << c.verdict << " " << c.blockUnrated);
        WebPage page;
        page.rated = c.rated;
        page.ratingVerdict = c.verdict;
        RatingSwitches switches;
        switches.blockUnrated = c.blockUnrated;
        EXPECT_EQ(LabelEvaluation::violates(page, switches), c.violates);
        EXPECT_FALSE(LabelEvaluation::isMarked(page, switches)); // ratings off
        switches.ratingsOn = true;
        EXPECT_FALSE(LabelEvaluation::isMarked(page, switches)); // marking off
        switches.markPages = true;
        EXPECT_EQ(LabelEvaluation::isMarked(page, switches), c.violates);
    }
}

std::shared_ptr<RatingsSnapshot> snapshotWith(bool on, int level)
{
    auto snapshot = std::make_shared<RatingsSnapshot>();
    snapshot->switches.ratingsOn = on;
    snapshot->limits = limits({ { "v", level } });
    return snapshot;
}

TEST(RatingsSnapshot, TheHookEvaluatesOnlyWhileRatingsAreOn)
{
    int rated = 0;
    int verdict = 0;
    RatingsSnapshot::publish(snapshotWith(false, 0));
    RatingsSnapshot::ratePage("(v 3)", rated, verdict);
    EXPECT_EQ(rated, 0);
    EXPECT_EQ(verdict, 0);
    RatingsSnapshot::publish(snapshotWith(true, 0));
    RatingsSnapshot::ratePage("(v 3)", rated, verdict);
    EXPECT_EQ(rated, 1);
    EXPECT_EQ(verdict, 0);
    RatingsSnapshot::publish(nullptr);
    EXPECT_FALSE(RatingsSnapshot::current()->switches.ratingsOn);
}

// Parse threads evaluate while the settings replace the limits: each
// evaluation sees one whole snapshot (level 0 or level 5), never a mixture
// or a released one (the sanitizers watch the latter).
TEST(RatingsSnapshot, LimitsReplacedWhileThreadsEvaluate)
{
    RatingsSnapshot::publish(snapshotWith(true, 0));
    std::atomic<bool> stop { false };
    std::atomic<int> evaluations { 0 };
    std::vector<std::thread> threads;
    for (int t = 0; t < 3; ++t)
        threads.emplace_back([&] {
            while (!stop) {
                int rated = 0;
                int verdict = 0;
                RatingsSnapshot::ratePage("(v 3)", rated, verdict);
                EXPECT_EQ(rated, 1);
                ++evaluations;
            }
        });
    for (int i = 0; i < 2000; ++i)
        RatingsSnapshot::publish(snapshotWith(true, i % 2 == 0 ? 0 : 5));
    while (evaluations < 1000)
        std::this_thread::yield();
    stop = true;
    for (std::thread& thread : threads)
        thread.join();
    RatingsSnapshot::publish(nullptr);
}

} // namespace
