/*
 * Checks Str::find and Str::findr against tables where each row gives a text, a pattern, a start
 * index, a case flag, a whole-word flag and the index expected. Every row runs twice, once with a
 * const char* pattern and once with a Str, so both overloads must agree. The rows cover empty
 * texts and patterns, starts that are negative or past the end, case folding that touches only
 * ASCII letters, and which characters count as word separators. Further tests cover
 * single-character search, a one-character pattern under the word rule, and the default arguments.
 */
#include "foundation/Str.h"

#include <gtest/gtest.h>

namespace {

// One search row: exact nonzero makes case matter, word nonzero asks for a whole-word match, and
// expected is the match index or -1 for none.
struct SearchCase {
    const char* text;
    const char* pat;
    int start;
    int exact;
    int word;
    int expected;
};

TEST(StrSearch, ForwardTextSearch)
{
    // A negative start is treated as 0, so the row with start -5 finds "bc" at 1. A start past the
    // end finds nothing. A start equal to a match position still finds it, so start 4 gives 4. An
    // empty pattern never matches.
    const SearchCase cases[] = {
        { "abc", "", 0, 1, 0, -1 },
        { "", "a", 0, 1, 0, -1 },
        { "abc", "abc", 0, 1, 0, 0 },
        { "abc", "abcd", 0, 1, 0, -1 },
        { "abcabc", "bc", 0, 1, 0, 1 },
        { "abcabc", "bc", 2, 1, 0, 4 },
        { "abcabc", "bc", 4, 1, 0, 4 },
        { "abcabc", "bc", 5, 1, 0, -1 },
        { "abcabc", "bc", 99, 1, 0, -1 },
        { "abcabc", "bc", -5, 1, 0, 1 },
        { "aab", "ab", 0, 1, 0, 1 },
        // Case rule.
        { "xa", "A", 0, 0, 0, 1 },
        { "xa", "A", 0, 1, 0, -1 },
        { "Hello World", "WORLD", 0, 0, 0, 6 },
        { "Hello World", "WORLD", 0, 1, 0, -1 },
        { "\xe4\xc4", "\xc4", 0, 0, 0, 1 }, // only ASCII letters fold
        { "[a", "{A", 0, 0, 0, -1 },
        // Whole words: a separator or the string's edge on both sides.
        { "ab", "b", 0, 1, 1, -1 },
        { "a,b", "b", 0, 1, 1, 2 },
        { "on.", "on", 0, 1, 1, 0 },
        { "onto", "on", 0, 1, 1, -1 },
        { "xon on", "on", 0, 1, 1, 4 },
        { "say \"hi\"", "hi", 0, 1, 1, 5 },
        { "a\tb\rc\nd", "c", 0, 1, 1, 4 },
        { "a?b!c:d;e", "d", 0, 1, 1, 6 },
        { "a-b", "b", 0, 1, 1, -1 },
        { "a(b)", "b", 0, 1, 1, -1 },
        { "The the", "THE", 0, 0, 1, 0 },
        { "The the", "THE", 1, 0, 1, 4 },
    };
    // The word rows show that space, comma, period, quote, tab, CR, LF, '?', '!', ':' and ';'
    // separate words, while '-' and '(' do not. So "a-b" has no whole word "b".
    for (const auto& c : cases) {
        const Str s(c.text);
        EXPECT_EQ(s.find(c.pat, c.start, c.exact, c.word), c.expected)
            << '"' << c.text << "\" find \"" << c.pat << "\" start " << c.start << " exact " << c.exact
            << " word " << c.word;
        // The same row again with a Str pattern, so the const char* and Str overloads give the
        // same answer.
        EXPECT_EQ(s.find(Str(c.pat), c.start, c.exact, c.word), c.expected) << c.text << " / " << c.pat;
    }
}

TEST(StrSearch, BackwardTextSearch)
{
    // For findr the start is the last index where a match may begin, and -1 or a value past the
    // end searches from the end. In "abcabc", start 3 rules out the "bc" at 4 and finds the one at
    // 1. Start 0 can still match "ab" at 0, but not "bc".
    const SearchCase cases[] = {
        { "abc", "", -1, 1, 0, -1 },
        { "", "ab", -1, 1, 0, -1 },
        { "ab", "abc", -1, 1, 0, -1 },
        { "abcabc", "bc", -1, 1, 0, 4 },
        { "abcabc", "bc", 99, 1, 0, 4 },
        { "abcabc", "bc", 5, 1, 0, 4 },
        { "abcabc", "bc", 4, 1, 0, 4 },
        { "abcabc", "bc", 3, 1, 0, 1 },
        { "abcabc", "bc", 0, 1, 0, -1 },
        { "abcabc", "ab", 0, 1, 0, 0 },
        { "xAbx", "ab", -1, 0, 0, 1 },
        { "xAbx", "ab", -1, 1, 0, -1 },
        { "on onto", "on", -1, 1, 1, 0 },
        { "onto on", "on", -1, 1, 1, 5 },
        { "ab", "b", -1, 1, 1, -1 },
        { "a,b", "b", -1, 1, 1, 2 },
    };
    for (const auto& c : cases) {
        const Str s(c.text);
        EXPECT_EQ(s.findr(c.pat, c.start, c.exact, c.word), c.expected)
            << '"' << c.text << "\" findr \"" << c.pat << "\" start " << c.start << " exact " << c.exact
            << " word " << c.word;
        EXPECT_EQ(s.findr(Str(c.pat), c.start, c.exact, c.word), c.expected) << c.text << " / " << c.pat;
    }
}

TEST(StrSearch, SingleCharacter)
{
    // One row checks both directions from the same start. With start -1, find scans from 0 and
    // finds the '/' at 1, while findr scans from the end and finds 3. Searching for '\0' never
    // matches the terminator.
    const struct {
        const char* text;
        char c;
        int start;
        int exact;
        int forward;
        int backward;
    } cases[] = {
        { "a/b/c", '/', -1, 1, 1, 3 },
        { "a/b/c", '/', 0, 1, 1, -1 },
        { "a/b/c", '/', 1, 1, 1, 1 },
        { "a/b/c", '/', 2, 1, 3, 1 },
        { "a/b/c", '/', 4, 1, -1, 3 },
        { "a/b/c", '/', 99, 1, -1, 3 },
        { "aAa", 'A', 0, 1, 1, -1 },
        { "aAa", 'A', 2, 1, -1, 1 },
        { "aAa", 'A', 0, 0, 0, 0 },
        { "aAa", 'a', 2, 0, 2, 2 },
        { "x[", '{', 0, 0, -1, -1 },
        { "", 'a', 0, 1, -1, -1 },
        { "abc", '\0', 0, 1, -1, -1 },
    };
    for (const auto& c : cases) {
        const Str s(c.text);
        EXPECT_EQ(s.find(c.c, c.start, c.exact), c.forward) << c.text << " '" << c.c << "' " << c.start;
        EXPECT_EQ(s.findr(c.c, c.start, c.exact), c.backward) << c.text << " '" << c.c << "' " << c.start;
    }
}

// In "ab b" the pattern "b" matches inside "ab" at 1 unless the word rule is on, and then only the
// lone "b" at 3 counts.
TEST(StrSearch, OneCharacterPatternUsesWordRuleOnlyWhenAsked)
{
    const Str s("ab b");
    EXPECT_EQ(s.find("b"), 1);
    EXPECT_EQ(s.find("b", 0, 1, 1), 3);
    EXPECT_EQ(s.findr("a", -1, 1, 0), 0);
    EXPECT_EQ(s.findr("B", -1, 0, 1), 3);
}

// Without extra arguments, find("BC") skips the lowercase "bc" at 1 and returns 4, so the defaults
// are case-exact and start at the text's edge.
TEST(StrSearch, DefaultsSearchWholeTextExactly)
{
    const Str s("abcABC");
    EXPECT_EQ(s.find("BC"), 4);
    EXPECT_EQ(s.findr("bc"), 1);
    EXPECT_EQ(s.find('C'), 5);
    EXPECT_EQ(s.findr('a'), 0);
}

} // namespace
