// trellisway-cli ratings, and the rating column of crawl against nginx
// serving labelled pages.
#include "support/LabelledSite.h"
#include "support/NginxServer.h"
#include "support/TempDir.h"

#include "CliRunner.h"

#include "platform/Registry.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

// This is the settings key the crawl reads ratings from. Below it, a path with one more level per
// rating system and per category holds each limit, as the crawl test writes them.
const char* const kRatingsKey = "Software\\Corvenhall\\Trellisway\\CurrentRatings";

class RatingsCommandTest : public testing::Test {
protected:
    TempDir m_home { "tw-cli-ratings" };
    // This runner starts the ratings subcommand by default.
    CliRunner m_cli { m_home, "ratings" };

    // This is the settings file under the temporary home; the crawl test writes its ratings
    // settings here.
    std::string settingsFile() const { return m_home.file("config/trellisway/trellisway.conf"); }
};

struct VerdictCase {
    std::vector<std::string> args;
    std::string verdict;
};

TEST_F(RatingsCommandTest, PrintsTheVerdictForALabelText)
{
    const std::string rat = m_home.file("small.rat");
    // A two-category rating system. Speech has no min or max of its own.
    std::ofstream(rat)
        << "((name \"Small\") (category (transmit-as \"v\") (name \"Violence\") (min 0) (max 3))"
           " (category (transmit-as \"s\") (name \"Speech\")))";
    // A limit can name a category by its transmit-as letter or by its full name. For example, with
    // v=1 the label (v 2) violates, because 2 > 1. An unknown category (x) gives "unmatched". The
    // capital V is still matched. Of two labels separated by a tab, the one at 3 makes the whole
    // text violate.
    const VerdictCase cases[] = {
        { { "--rat", rat, "--limit", "v=1", "--labels", "(v 0 s 0)" }, "within" },
        { { "--rat", rat, "--limit", "Violence=1", "--labels", "(v 2 s 0)" }, "violates" },
        { { "--rat", rat, "--limit", "v=1", "--labels", "(x 5)" }, "unmatched" },
        { { "--rat", rat, "--limit", "v=1", "--labels", "(V 3)" }, "violates" },
        { { "--rat", rat, "--limit", "v=1", "--labels", "(v 0)\t(v 3)" }, "violates" },
        // Unlimited categories are held at their lowest level.
        { { "--rat", rat, "--labels", "(s 1)" }, "violates" },
        // Without --rat: the shipped rating system.
        { { "--limit", "Conflict=2", "--labels", "(c 2 w 0)" }, "within" },
    };
    // Only the verdict on the first line is compared here; the lines after it are checked once
    // below.
    for (const VerdictCase& c : cases) {
        CliResult run = m_cli.run(c.args);
        ASSERT_EQ(run.status, 0) << run.err;
        std::vector<std::string> out = lines(run.out);
        ASSERT_FALSE(out.empty());
        EXPECT_EQ(out[0], c.verdict) << c.args.back();
    }
    CliResult limits = m_cli.run({ "--rat", rat, "--limit", "v=2", "--labels", "(v 1)" });
    // After the verdict comes one line per category: name, letter, limit. Speech got no limit, so
    // it is shown held at 0.
    EXPECT_EQ(limits.out, "within\nViolence\tv\t2\nSpeech\ts\t0\n");
}

TEST_F(RatingsCommandTest, UnusableArgumentsAreRefused)
{
    // In order: no arguments, --labels without a value, a limit without "=", a limit that is not a
    // number, an unknown category, a missing .rat file, and an unknown option. Each must fail with
    // status 2 and print nothing to standard output.
    const std::vector<std::vector<std::string>> cases = {
        {},
        { "--labels" },
        { "--limit", "nothing", "--labels", "(v 1)" },
        { "--limit", "Conflict=high", "--labels", "(v 1)" },
        { "--limit", "Nope=1", "--labels", "(v 1)" },
        { "--rat", m_home.file("missing.rat"), "--labels", "(v 1)" },
        { "--bogus" },
    };
    for (const std::vector<std::string>& args : cases) {
        CliResult run = m_cli.run(args);
        EXPECT_EQ(run.status, 2) << (args.empty() ? "" : args[0]);
        EXPECT_NE(run.err.find("trellisway-cli ratings:"), std::string::npos);
        EXPECT_EQ(run.out, "");
    }
}

// With ratings on and a Conflict limit of 1, crawling the labelled site
// prints each page's rating in a column of its own; with ratings off the
// column is not there.
TEST_F(RatingsCommandTest, CrawlPrintsEachPagesRating)
{
    if (!NginxServer::available())
        GTEST_SKIP() << "nginx is not installed";
    NginxServer nginx;
    ASSERT_TRUE(LabelledSite::write(nginx));
    ASSERT_TRUE(nginx.start()) << nginx.errorLog();
    // This runner has no subcommand, so it crawls. It shares m_home, and with it the settings file
    // written below.
    CliRunner crawl(m_home);

    CliResult off = crawl.run({ nginx.url("/index.html") });
    ASSERT_EQ(off.status, 0) << off.err;
    for (const std::string& line : lines(off.out))
        EXPECT_EQ(fields(line).size(), 5u) << line;

    {
        // The store is scoped so it is flushed and closed before the second crawl reads the file.
        Registry store(settingsFile());
        store.setDword(kRatingsKey, "RatingsOn", 1);
        // The Conflict category of the "Brambledon Family Ratings" system gets the limit of 1.
        store.setDword(
            (std::string(kRatingsKey) + "\\Brambledon Family Ratings\\Conflict").c_str(), "Value", 1);
        ASSERT_EQ(store.flush(), 0);
    }
    CliResult on = crawl.run({ nginx.url("/index.html") });
    ASSERT_EQ(on.status, 0) << on.err;
    std::map<std::string, std::string> ratingOf;
    for (const std::string& line : lines(on.out)) {
        std::vector<std::string> row = fields(line);
        ASSERT_EQ(row.size(), 6u) << line;
        // The key is the page's file name, taken from the address in field 5 after its last slash;
        // the rating is field 3.
        ratingOf[row[5].substr(row[5].rfind('/') + 1)] = row[3];
    }
    EXPECT_EQ(ratingOf,
        (std::map<std::string, std::string> { { "index.html", "within" }, { "calm.html", "within" },
            { "rough.html", "violates" }, { "long.html", "violates" }, { "foreign.html", "unmatched" },
            { "plain.html", "unrated" } }));
}

} // namespace
