// The robots.txt reader and matcher: which group applies, how patterns
// match, and what the reader does with awkward bytes.
#include "site/RobotsRules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Every case is parsed for the agent token "Trellisway", so groups naming that token apply and
// other named groups do not.
RobotsRules parsed(const std::string& text)
{
    RobotsRules rules;
    rules.parse(text, "Trellisway");
    return rules;
}

struct PathCase {
    const char* path;
    bool allowed;
};

// The label and path go into each failure message, because the table cases share one test.
void expectPaths(const RobotsRules& rules, const std::vector<PathCase>& cases, const std::string& label)
{
    for (const PathCase& c : cases)
        EXPECT_EQ(rules.allows(c.path), c.allowed) << label << ": " << c.path;
}

struct RobotsCase {
    const char* label;
    const char* text;
    std::vector<PathCase> paths;
};

TEST(RobotsRules, Tables)
{
    // Expected rules from the table: only groups naming our token apply, else the * group, and
    // several groups naming us merge into one. A rule before any agent line is ignored. The
    // longest matching pattern decides, and allow wins a tie of equal length whatever the order.
    // "*" matches any run of characters, and "$" anchors only at the end of a pattern. Patterns
    // and paths compare after percent-normalising, and /robots.txt stays allowed even under
    // "Disallow: /".
    const RobotsCase cases[] = {
        { "no rules", "", { { "/", true }, { "/a/b.html", true } } },
        { "disallow all for everyone", "User-agent: *\nDisallow: /\n",
            { { "/", false }, { "/x.html", false }, { "/robots.txt", true } } },
        { "empty disallow allows all", "User-agent: *\nDisallow:\n", { { "/", true }, { "/x.html", true } } },
        { "prefix match", "User-agent: *\nDisallow: /private\n",
            { { "/private", false }, { "/private/a.html", false }, { "/privateer.html", false },
                { "/pub/private", true }, { "/Private", true } } },
        { "own group wins over *",
            "User-agent: *\nDisallow: /\n\nUser-agent: Trellisway\nDisallow: /secret/\n",
            { { "/index.html", true }, { "/secret/a.html", false } } },
        { "own token matched without case and version", "User-agent: trellisWAY/2.0\nDisallow: /a\n",
            { { "/a.html", false }, { "/b.html", true } } },
        { "other agents' groups do not apply", "User-agent: OtherBot\nDisallow: /\n",
            { { "/x.html", true } } },
        { "a longer token is another agent", "User-agent: TrellisWayFast\nDisallow: /\n",
            { { "/x.html", true } } },
        { "several groups for us merge",
            "User-agent: Trellisway\nDisallow: /a/\n\nUser-agent: Other\nDisallow: /b/\n\n"
            "User-agent: Trellisway\nDisallow: /c/\n",
            { { "/a/1.html", false }, { "/b/1.html", true }, { "/c/1.html", false } } },
        { "agent lines in a row share one group", "User-agent: Other\nUser-agent: Trellisway\nDisallow: /x\n",
            { { "/x.html", false } } },
        { "a rule before any agent line belongs to no group", "Disallow: /\nUser-agent: *\nDisallow: /b\n",
            { { "/a.html", true }, { "/b.html", false } } },
        { "longest match wins", "User-agent: *\nDisallow: /docs/\nAllow: /docs/public/\n",
            { { "/docs/a.html", false }, { "/docs/public/a.html", true } } },
        { "longer disallow beats shorter allow", "User-agent: *\nAllow: /docs/\nDisallow: /docs/old/\n",
            { { "/docs/a.html", true }, { "/docs/old/a.html", false } } },
        { "allow wins over disallow of the same length", "User-agent: *\nDisallow: /page\nAllow: /page\n",
            { { "/page.html", true } } },
        { "same length, allow first", "User-agent: *\nAllow: /page\nDisallow: /page\n",
            { { "/page.html", true } } },
        { "wildcards", "User-agent: *\nDisallow: /*.pdf\nDisallow: /a*b*c\n",
            { { "/x/y.pdf", false }, { "/x/y.pdf.html", false }, { "/axxbyyc.html", false },
                { "/acb.html", true }, { "/x.html", true } } },
        { "end anchor", "User-agent: *\nDisallow: /*.gif$\nDisallow: /exact$\n",
            { { "/a.gif", false }, { "/a.gif?x=1", true }, { "/exact", false }, { "/exact/", true },
                { "/exactly", true } } },
        { "anchor after a wildcard must reach the end", "User-agent: *\nDisallow: /*a*b$\n",
            { { "/xaxb", false }, { "/xabx", true }, { "/ab", false } } },
        { "a dollar inside a pattern is literal", "User-agent: *\nDisallow: /a$b\n",
            { { "/a$b.html", false }, { "/a.html", true } } },
        { "query is part of the path", "User-agent: *\nDisallow: /*?sort=\n",
            { { "/list.html?sort=up", false }, { "/list.html", true } } },
        { "percent-encoding of unreserved characters is decoded", "User-agent: *\nDisallow: /%7Euser/\n",
            { { "/~user/a.html", false }, { "/%7euser/a.html", false } } },
        { "reserved escapes stay escaped", "User-agent: *\nDisallow: /a%2Fb\n",
            { { "/a%2fb", false }, { "/a/b", true } } },
        { "non-ASCII pattern matches the encoded path", "User-agent: *\nDisallow: /caf\xC3\xA9/\n",
            { { "/caf%C3%A9/menu.html", false }, { "/cafe/menu.html", true } } },
        { "keys and comments", "# site rules\nUSER-AGENT : * # everyone\nDISALLOW:/tmp/ # scratch\n",
            { { "/tmp/a.html", false }, { "/a.html", true } } },
        { "byte order mark", "\xEF\xBB\xBFUser-agent: *\nDisallow: /bom/\n", { { "/bom/a.html", false } } },
        { "CR, LF and CRLF line ends", "User-agent: *\rDisallow: /cr/\r\nDisallow: /crlf/\nDisallow: /lf/",
            { { "/cr/a", false }, { "/crlf/a", false }, { "/lf/a", false }, { "/other", true } } },
        { "lines without a colon and unknown keys are ignored",
            "User-agent: *\nthis is not a rule\nSitemap: http://x.test/map.xml\nFoo: /a\nDisallow: /b\n",
            { { "/a", true }, { "/b", false } } },
        { "no group for us and none for anyone", "User-agent: A\nDisallow: /\nUser-agent: B\nDisallow: /\n",
            { { "/", true } } },
    };
    // A fresh RobotsRules is parsed for each case, so no case sees another's rules.
    for (const RobotsCase& c : cases)
        expectPaths(parsed(c.text), c.paths, c.label);
}

TEST(RobotsRules, CrawlDelay)
{
    struct Case {
        const char* text;
        double delay;
    };
    // Values above the cap clamp to kMaxCrawlDelay, while words, negatives and "1.2.3" give 0. The
    // delay comes only from the group that applies, so our own 1 beats the * group's 5, and the
    // first of two delays in a group is kept.
    const Case cases[] = {
        { "User-agent: *\nCrawl-delay: 2\n", 2.0 },
        { "User-agent: *\nCrawl-delay: 0.3\n", 0.3 },
        { "User-agent: *\nCrawl-delay: .5\n", 0.5 },
        { "User-agent: *\nCrawl-delay: 86400\n", RobotsRules::kMaxCrawlDelay },
        { "User-agent: *\nCrawl-delay: soon\n", 0.0 },
        { "User-agent: *\nCrawl-delay: -1\n", 0.0 },
        { "User-agent: *\nCrawl-delay: 1.2.3\n", 0.0 },
        { "User-agent: Other\nCrawl-delay: 5\n", 0.0 },
        { "User-agent: *\nCrawl-delay: 5\nUser-agent: Trellisway\nCrawl-delay: 1\n", 1.0 },
        { "User-agent: *\nCrawl-delay: 4\nCrawl-delay: 9\n", 4.0 },
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(parsed(c.text).crawlDelay(), c.delay) << c.text;
}

TEST(RobotsRules, DisallowAllLeavesOnlyRobotsTxt)
{
    // As with a parsed "Disallow: /", robots.txt itself is still allowed.
    RobotsRules rules = RobotsRules::disallowAll();
    expectPaths(rules, { { "/", false }, { "/a.html", false }, { "/robots.txt", true } }, "disallowAll");
}

TEST(RobotsRules, Normalise)
{
    struct Case {
        const char* in;
        const char* out;
    };
    // Spaces and bytes above 0x7F get percent-encoded, and escapes of unreserved characters are
    // decoded. Reserved escapes stay but come out uppercase, a "%" without two hex digits becomes
    // "%25", and "*" and "$" pass unchanged.
    const Case cases[] = {
        { "/a b", "/a%20b" },
        { "/%41%7e%2d", "/A~-" },
        { "/%2f%3F", "/%2F%3F" },
        { "/%zz", "/%25zz" },
        { "/%4", "/%254" },
        { "/\xFF", "/%FF" },
        { "/a*b$", "/a*b$" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(RobotsRules::normalise(c.in), c.out) << c.in;
}

TEST(RobotsRules, ReadsOnlyTheFirst500KiB)
{
    // A rule beyond the cap is not read; the line the cap cuts is dropped
    // rather than read as a shorter rule.
    std::string text = "User-agent: *\nDisallow: /early/\n";
    // The text so far is 14 + 18 = 32 bytes, and the comment line adds 2 + (kMaxBytes - 49) + 1,
    // leaving 14 bytes to the cap. These are exactly "Disallow: /cut", so a reader that kept the
    // cut line would disallow "/cut/".
    text += "# " + std::string(RobotsRules::kMaxBytes - text.size() - 17, 'x') + "\n";
    text += "Disallow: /cut-in-two/\nDisallow: /late/\n";
    RobotsRules rules = parsed(text);
    expectPaths(rules, { { "/early/a", false }, { "/cut/", true }, { "/late/a", true } }, "cap");
}

TEST(RobotsRules, SkipsOverlongLines)
{
    std::string text
        = "User-agent: *\nDisallow: /" + std::string(RobotsRules::kMaxLineLength, 'a') + "\nDisallow: /b\n";
    RobotsRules rules = parsed(text);
    EXPECT_EQ(rules.ruleCount(), 1u);
    EXPECT_FALSE(rules.allows("/b"));
}

TEST(RobotsRules, ManyWildcardsDoNotBacktrack)
{
    // A pattern of many wildcards against a long path that almost matches:
    // a backtracking matcher would not finish this in any test's lifetime.
    std::string pattern = "/";
    // 2000 "a*" pieces plus an anchored "b" against 4000 a's: without the final b no match exists,
    // and a matcher that tried every split would take exponential time.
    for (int i = 0; i < 2000; ++i)
        pattern += "a*";
    pattern += "b$";
    RobotsRules rules = parsed("User-agent: *\nDisallow: " + pattern + "\n");
    std::string path = "/" + std::string(4000, 'a');
    EXPECT_TRUE(rules.allows(path));
    EXPECT_FALSE(rules.allows(path + "b"));
}

TEST(RobotsRules, ZeroBytesAndNoiseAreHarmless)
{
    std::string text;
    // 131 is odd, so each run of 256 values of i gives every byte value once, zero and bytes above
    // 0x7F included.
    for (int i = 0; i < 4096; ++i)
        text += static_cast<char>((i * 131 + 7) & 0xFF);
    // The explicit length keeps the zero byte inside "/a\0b", which C string rules would cut
    // short; the rule is expected to match the path "/a%00b".
    text += std::string("\nUser-agent: *\nDisallow: /a\0b\nDisallow: /c\n", 43);
    RobotsRules rules = parsed(text);
    EXPECT_TRUE(rules.allows("/robots.txt"));
    EXPECT_FALSE(rules.allows("/c"));
    EXPECT_FALSE(rules.allows("/a%00b"));
}

TEST(RobotsRules, ZeroByteInACommentEndsNeitherLineNorFile)
{
    // The length 61 keeps both zero bytes: one in the first comment and one in the comment after
    // "/x". Neither may end the line or the text, so both rules are read.
    const std::string text("# rules\0 # more\nUser-agent: *\nDisallow: /x # \0 \nDisallow: /y\n", 61);
    RobotsRules rules = parsed(text);
    EXPECT_EQ(rules.ruleCount(), 2u);
    EXPECT_FALSE(rules.allows("/x"));
    EXPECT_FALSE(rules.allows("/y"));
}

} // namespace
