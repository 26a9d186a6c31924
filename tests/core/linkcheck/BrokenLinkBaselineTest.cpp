// The baseline a CI job compares a check with: the JSON report read back
// (also with hostile names and unknown members), breakage added, fixed and
// unchanged between two runs, and reports that cannot be a baseline, each
// refused with the reason.
#include "support/TempDir.h"

#include "core/linkcheck/BrokenLinkBaseline.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

// All targets made here share one status, so only the address and the links tell them apart.
BrokenTarget target(const std::string& address, std::vector<BrokenLink> links)
{
    return { address, "Not Found (404)", std::move(links) };
}

BrokenLink from(const std::string& page, const std::string& name)
{
    return { page, name, "" };
}

// size counts each link, and a target without links counts once, so before holds 0 + 2 + 1 links
// and one bare target, giving 4. A link with a known page but a new name counts as added, and a
// bare target added now counts one added link, so addedLinks is 2 + 1 + 1.
TEST(BrokenLinkBaseline, ComparesWithTheReportOfAnEarlierRun)
{
    const std::vector<BrokenTarget> before = {
        { "http://r.test/", "Could not connect to host", {} },
        target(
            "http://r.test/a.png", { from("http://r.test/", "logo"), from("http://r.test/b.html", "logo") }),
        target("http://r.test/fixed.html", { from("http://r.test/", "fixed") }),
    };
    BrokenLinkBaseline baseline;
    ASSERT_EQ(baseline.parse(BrokenLinkReport::json(before)), "");
    EXPECT_EQ(baseline.size(), 4u);

    const std::vector<BrokenTarget> now = {
        target("http://r.test/a.png",
            { from("http://r.test/", "logo"), from("http://r.test/b.html", "logo"),
                from("http://r.test/c.html", "logo"), from("http://r.test/", "renamed") }),
        target("http://r.test/new.html", { from("http://r.test/b.html", "new") }),
        { "http://r.test/start.html", "Gone (410)", {} },
    };
    const BrokenLinkBaseline::Comparison change = baseline.compare(now);
    ASSERT_EQ(change.added.size(), 3u);
    EXPECT_EQ(change.added[0].target, "http://r.test/a.png");
    ASSERT_EQ(change.added[0].links.size(), 2u);
    EXPECT_EQ(change.added[0].links[0].from, "http://r.test/c.html");
    EXPECT_EQ(change.added[0].links[1].name, "renamed");
    EXPECT_EQ(change.added[1].target, "http://r.test/new.html");
    EXPECT_EQ(change.added[2].target, "http://r.test/start.html");
    EXPECT_EQ(change.addedLinks, 4u);
    EXPECT_EQ(change.unchanged, 2u);
    EXPECT_EQ(change.fixed, 2u); // the start page, fixed.html

    EXPECT_TRUE(baseline.compare({}).added.empty());
    // Against an empty run every entry of the baseline counts as fixed, and against the same run
    // every entry is unchanged.
    EXPECT_EQ(baseline.compare({}).fixed, 4u);
    EXPECT_EQ(baseline.compare(before).added.size(), 0u);
    EXPECT_EQ(baseline.compare(before).unchanged, 4u);
}

// The report writes names made fit for display; the names of this run are
// compared as they would be written, so a hostile name is not new forever.
TEST(BrokenLinkBaseline, HostileNamesMatchThemselves)
{
    const std::vector<BrokenTarget> broken = {
        target(
            "http://r.test/x.png", { from("http://r.test/", "x\x1b[2J\xFF \"<q>\"\t\\ \xF0\x9F\x98\x80") }),
    };
    BrokenLinkBaseline baseline;
    ASSERT_EQ(baseline.parse(BrokenLinkReport::json(broken)), "");
    EXPECT_TRUE(baseline.compare(broken).added.empty());
    EXPECT_EQ(baseline.compare(broken).unchanged, 1u);

    // Escapes a hand-edited file may hold; members it does not know are skipped.
    ASSERT_EQ(baseline.parse("{\"version\":[1,{\"a\":null}],\"broken\":[{\"status\":true,\"target\":"
                             "\"http://r.test/\\u00e9\\/\",\"links\":[{\"name\":\"\\ud83d\\ude00\\ud800\","
                             "\"from\":\"p\",\"line\":-1.5e3}]}]}"),
        "");
    EXPECT_TRUE(
        baseline.compare({ target("http://r.test/\xC3\xA9/", { from("p", "\xF0\x9F\x98\x80\xEF\xBF\xBD") }) })
            .added.empty());
}

// Each refusal starts with the same sentence and then names what went wrong. Where the parser
// stopped mid-text it gives the byte offset: in {"broken":{}} the second '{' is byte 10, and in
// the target case the 7 is byte 21.
TEST(BrokenLinkBaseline, RefusesWhatIsNotAReport)
{
    const struct {
        std::string text;
        const char* problem;
    } cases[] = {
        { "", "at byte 0: expected '{'" },
        { "[]", "at byte 0: expected '{'" },
        { "{}", "no \"broken\" list" },
        { "{\"broken\":{}}", "at byte 10: expected '['" },
        { "{\"broken\":[{\"links\":[]}]}", "a broken target without \"target\"" },
        { "{\"broken\":[{\"target\":\"t\",\"links\":[{\"from\":\"p\"}]}]}",
            "a link without \"from\" or \"name\"" },
        { "{\"broken\":[{\"target\":7}]}", "at byte 21: expected '\"'" },
        { "{\"broken\":[]} x", "text after the report" },
        { "{\"broken\":[{\"target\":\"a\nb\"}]}", "control character in a string" },
        { "{\"broken\":[{\"target\":\"\\x\"}]}", "unknown escape" },
        { "{\"broken\":[{\"target\":\"\\u12G4\"}]}", "expected a hex digit" },
        { "{\"broken\":[{\"target\":\"open", "unfinished string" },
        { "{\"broken\":[],\"x\":nope}", "expected a value" },
        { "{\"x\":" + std::string(100, '[') + std::string(100, ']') + ",\"broken\":[]}",
            "nested too deeply" },
    };
    for (const auto& c : cases) {
        BrokenLinkBaseline baseline;
        const std::string problem = baseline.parse(c.text);
        EXPECT_EQ(problem.rfind("it is not a report of check --format json (", 0), 0u) << c.text;
        EXPECT_NE(problem.find(c.problem), std::string::npos) << c.text << ": " << problem;
    }
}

TEST(BrokenLinkBaseline, LoadsAFileOrSaysWhyNot)
{
    TempDir dir("tw-baseline");
    BrokenLinkBaseline baseline;
    // A missing file gives the system's error text, and a folder is refused with some message.
    EXPECT_EQ(baseline.load(dir.file("missing.json")), "No such file or directory");
    EXPECT_EQ(baseline.load(dir.path()).empty(), false); // a folder
    std::ofstream(dir.file("base.json")) << BrokenLinkReport::json({ target("http://r.test/x", {}) });
    EXPECT_EQ(baseline.load(dir.file("base.json")), "");
    EXPECT_EQ(baseline.size(), 1u);
    // A file past the size limit is refused before it is read whole.
    const size_t size = BrokenLinkReport::json({ target("http://r.test/x", {}) }).size();
    // A file exactly at the limit loads. One byte under the limit refuses it with a message that
    // names the limit.
    EXPECT_EQ(baseline.load(dir.file("base.json"), size), "");
    EXPECT_EQ(baseline.load(dir.file("base.json"), size - 1),
        "it is larger than " + std::to_string(size - 1) + " bytes");
}

} // namespace
