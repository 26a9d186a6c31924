/*
 * Checks Str's editing methods against tables of text, arguments and expected results. The methods
 * cover taking and cutting ranges, truncating, inserting, substituting single texts and lists,
 * stripping, quoting and splitting into lines. The shared kRanges table drives substr, extract in
 * both its keep and remove forms, and collapse, so all of them must agree on which ranges are
 * valid. Out-of-range arguments are expected to leave the text unchanged and give an empty piece,
 * not to fail.
 */
#include "foundation/ObjList.h"
#include "foundation/Str.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string text(const Str& s)
{
    return std::string(static_cast<const char*>(s));
}

// One row of kRanges, read by both SubstrAndExtract and Collapse.
struct RangeCase {
    const char* text;
    int off;
    int n; // -1: the form without a count (the rest of the text)
    const char* piece;
    const char* rest; // what removing the range leaves
};

// A range is valid when n >= 1, off >= 0 and off + n <= length.
const RangeCase kRanges[] = {
    { "abcd", 1, 2, "bc", "ad" },
    { "abcd", 0, 4, "abcd", "" },
    { "abcd", 3, 1, "d", "abc" },
    { "abcd", 3, 2, "", "abcd" },
    { "abcd", 0, 0, "", "abcd" },
    { "abcd", -1, 2, "", "abcd" },
    { "abcd", 1, -1, "bcd", "a" },
    { "abcd", 0, -1, "abcd", "" },
    { "abcd", 4, -1, "", "abcd" },
    { "abcd", 5, -1, "", "abcd" },
    { "abcd", -1, -1, "", "abcd" },
    { "", 0, -1, "", "" },
    { "abcd", 2, 2147483647, "", "abcd" },
};

TEST(StrEdit, SubstrAndExtract)
{
    // Each row runs three times: substr on a const text; extract with 0, which must leave the text
    // whole; and extract with 1, which must also cut the piece out. A count of INT_MAX from offset
    // 2 runs past length 4, so it gives an empty piece like any other invalid range.
    for (const auto& c : kRanges) {
        const Str s(c.text);
        // The output starts as stale so each case shows that the output is replaced, even by an
        // empty piece.
        Str out("stale");
        if (c.n < 0)
            s.substr(c.off, out);
        else
            s.substr(c.off, c.n, out);
        EXPECT_EQ(text(out), c.piece) << c.text << " substr " << c.off << "," << c.n;

        Str kept(c.text);
        out = "stale";
        if (c.n < 0)
            kept.extract(c.off, out, 0);
        else
            kept.extract(c.off, c.n, out, 0);
        EXPECT_EQ(text(out), c.piece) << c.text << " extract " << c.off << "," << c.n;
        EXPECT_EQ(text(kept), c.text);

        Str cut(c.text);
        out = "stale";
        if (c.n < 0)
            cut.extract(c.off, out, 1);
        else
            cut.extract(c.off, c.n, out, 1);
        EXPECT_EQ(text(out), c.piece) << c.text << " extract+remove " << c.off << "," << c.n;
        EXPECT_EQ(text(cut), c.rest) << c.text << " extract+remove " << c.off << "," << c.n;
        EXPECT_EQ(cut.len(), static_cast<int>(std::string(c.rest).size()));
    }
}

TEST(StrEdit, Collapse)
{
    // collapse removes the same ranges without returning them. Rows without a count are skipped
    // because collapse is called only with a count.
    for (const auto& c : kRanges) {
        if (c.n < 0)
            continue;
        Str s(c.text);
        s.collapse(c.off, c.n);
        EXPECT_EQ(text(s), c.rest) << c.text << " collapse " << c.off << "," << c.n;
    }
}

TEST(StrEdit, Truncate)
{
    const struct {
        const char* text;
        int n;
        const char* expected;
    } cases[] = {
        { "abc", 10, "abc" },
        { "abc", 3, "abc" },
        { "abc", 2, "ab" },
        { "abc", 1, "a" },
        { "abc", 0, "" },
        { "abc", -1, "abc" },
        { "", 0, "" },
        { "", 2, "" },
    };
    // truncate keeps the first n characters when 0 <= n < length, and a larger or negative n
    // changes nothing.
    for (const auto& c : cases) {
        Str s(c.text);
        s.truncate(c.n);
        EXPECT_EQ(text(s), c.expected) << c.text << " truncate " << c.n;
        EXPECT_EQ(s.len(), static_cast<int>(std::string(c.expected).size()));
    }
    // The text keeps working after a cut.
    Str s("abcdef");
    s.truncate(2);
    // The cut updated the length, so the append lands right after ab.
    s.cat("x");
    EXPECT_EQ(text(s), "abx");
}

TEST(StrEdit, Insert)
{
    const struct {
        const char* text;
        const char* ins;
        int pos;
        const char* expected;
    } cases[] = {
        { "abc", "x", 3, "abcx" },
        { "abc", "x", 4, "abc" },
        { "abc", "x", 0, "xabc" },
        { "abc", "xy", 1, "axybc" },
        { "abc", "x", -1, "abc" },
        { "abc", "", 1, "abc" },
        { "", "x", 0, "x" },
        { "", "x", 1, "" },
    };
    // Positions 0 to length are valid, and a position equal to the length appends. Any other
    // position, an empty insert or a null pointer changes nothing, and the C-string and Str
    // overloads must agree.
    for (const auto& c : cases) {
        Str s(c.text);
        s.insert(c.ins, c.pos);
        EXPECT_EQ(text(s), c.expected) << c.text << " insert " << c.ins << " at " << c.pos;
        Str t(c.text);
        t.insert(Str(c.ins), c.pos);
        EXPECT_EQ(text(t), c.expected) << c.text << " insert Str " << c.ins << " at " << c.pos;
    }
    Str s("abc");
    s.insert(static_cast<const char*>(nullptr), 0);
    EXPECT_EQ(text(s), "abc");
}

TEST(StrEdit, Substitute)
{
    const struct {
        const char* text;
        const char* from;
        const char* to;
        const char* expected;
    } cases[] = {
        // The search resumes at the start of the inserted text.
        { "abbb", "ab", "a", "a" },
        { "aaaa", "aa", "a", "a" },
        { "hello world", "o", "0", "hell0 w0rld" },
        { "abc", "b", "", "ac" },
        { "abc", "", "x", "abc" },
        { "xAbx", "ab", "y", "xAbx" },
        { "", "a", "b", "" },
        { "abc", "abc", "xyz", "xyz" },
        // A replacement containing what it replaces is not replaced again.
        { "aa", "a", "ba", "baba" },
        { "abab", "ab", "abab", "abababab" },
        { "a.b", ".", "..", "a..b" },
    };
    // substitute replaces every match, case-sensitively, and an empty pattern changes nothing.
    // When the replacement lacks the pattern, the search rescans from the replacement, so abbb
    // loses one b per pass: abb, ab, then a. When the replacement contains the pattern, as with a
    // -> ba, each original match is replaced once.
    for (const auto& c : cases) {
        Str s(c.text);
        s.substitute(Str(c.from), Str(c.to));
        EXPECT_EQ(text(s), c.expected) << c.text << ": " << c.from << " -> " << c.to;
    }
}

TEST(StrEdit, SubstituteLists)
{
    ObjList<Str> from;
    ObjList<Str> to;
    from.add("a");
    from.add("b");
    to.add("b");
    to.add("c");
    // In list order: a -> b first, then every b (old and new) -> c.
    Str s("ab");
    s.substitute(from, to);
    EXPECT_EQ(text(s), "cc");

    // With three replacements for two patterns the lists no longer pair up, and nothing is
    // replaced; empty lists change nothing either.
    to.add("d");
    Str t("ab");
    t.substitute(from, to);
    EXPECT_EQ(text(t), "ab");

    Str u("ab");
    u.substitute(ObjList<Str>(), ObjList<Str>());
    EXPECT_EQ(text(u), "ab");
}

TEST(StrEdit, Strip)
{
    const struct {
        const char* text;
        const char* expected;
    } cases[] = {
        { "", "" },
        { "x", "x" },
        { "  'a b'  ", "a b" },
        { "\"x", "\"x" },
        { "' '", "" },
        { "''", "" },
        { "'", "'" },
        { "\"a'", "\"a'" },
        { "\" a \"", "a" },
        { "''a''", "'a'" },
        { "a\tb", "a b" },
        { "a\r\nb", "a  b" },
        { " \t\r\n", "" },
        { "\t'x\ty'\n", "x y" },
        { "' \"a\" '", "\"a\"" },
        { "a'", "a'" },
    };
    // Tab, CR and LF each become a space, so a\r\nb keeps two spaces. Outer white space is removed
    // first, then one matching pair of single or double quotes at the ends, then the white space
    // inside them. A lone quote or a mismatched pair stays.
    for (const auto& c : cases) {
        Str s(c.text);
        s.strip();
        EXPECT_EQ(text(s), c.expected) << '[' << c.text << ']';
        EXPECT_EQ(s.len(), static_cast<int>(std::string(c.expected).size()));
    }
}

TEST(StrEdit, Quote)
{
    const struct {
        const char* text;
        const char* expected;
    } cases[] = {
        { "", "\"\"" },
        { "ab", "ab" },
        { "a b", "\"a b\"" },
        { "a\tb", "\"a\tb\"" },
        { "a\nb", "\"a\nb\"" },
        { "a\rb", "a\rb" },
        { "a'b", "\"a'b\"" },
        { "a\"b", "'a\"b'" },
        { "'a\" b", "''a\" b'" },
    };
    // Text that is empty or holds a space, tab, newline or single quote gets double quotes. A
    // double quote anywhere inside switches to single quotes, even when a single quote is also
    // present. A CR alone does not cause quoting.
    for (const auto& c : cases) {
        Str s(c.text);
        s.quote();
        EXPECT_EQ(text(s), c.expected) << '[' << c.text << ']';
    }
}

TEST(StrEdit, LineCount)
{
    const struct {
        const char* text;
        int lines;
    } cases[] = {
        { "", 1 },
        { "a", 1 },
        { "a\r\nb", 2 },
        { "a\n\rb", 3 },
        { "a\n", 2 },
        { "\r\n", 2 },
        { "\n\n", 3 },
        { "\r\r", 3 },
        { "a\rb", 2 },
        { "\r\n\r\n", 3 },
    };
    // The line count is the number of breaks plus one. CR LF is one break, while LF followed by CR
    // is two, as are any lone CR and lone LF, so a\n\rb has three lines and a trailing break adds
    // an empty last line.
    for (const auto& c : cases)
        EXPECT_EQ(Str(c.text).getnumlines(), c.lines) << '[' << c.text << ']';
}

TEST(StrEdit, GetLine)
{
    const struct {
        const char* text;
        int n;
        const char* expected;
    } cases[] = {
        { "a\r\nb", 0, "a" },
        { "a\r\nb", 1, "b" },
        { "a\r\nb", 2, "" },
        { "a\n", 0, "a" },
        { "a\n", 1, "" },
        { "a\n\rb", 1, "" },
        { "a\n\rb", 2, "b" },
        { "a\rb\nc", 2, "c" },
        { "\nb", 0, "" },
        { "\nb", 1, "b" },
        { "a", -1, "" },
        { "a", 1, "" },
        { "", 0, "" },
        { "one\ntwo\nthree", 1, "two" },
        { "one\ntwo\nthree", 2, "three" },
    };
    // Lines are numbered from 0, using the same breaks as getnumlines. A negative or too large
    // number gives an empty line, as does the empty line after a trailing break.
    for (const auto& c : cases) {
        const Str s(c.text);
        Str out("stale");
        s.getline(c.n, out);
        EXPECT_EQ(text(out), c.expected) << '[' << c.text << "] line " << c.n;
    }
}

} // namespace
