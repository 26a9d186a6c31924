/*
 * Exercises Str as a value type: empty and null construction, independent copies and moves,
 * appending, assignment from char and int, atoi-style integer conversion that saturates, signed
 * indexing, bounded setchar, ASCII-only case change, three-way comparisons, and printf's length
 * limit. The last test covers operations whose argument aliases the string itself, whether by
 * reference or as a pointer into its own buffer. The text helper turns each result into
 * std::string so failures print readable values.
 */
#include "foundation/Str.h"

#include <gtest/gtest.h>

#include <climits>
#include <sstream>
#include <string>
#include <utility>

namespace {

// Copies through the const char* conversion so EXPECT_EQ can compare and print whole texts.
std::string text(const Str& s)
{
    return std::string(static_cast<const char*>(s));
}

TEST(Str, EmptyStringReadsAsEmptyText)
{
    Str s;
    EXPECT_EQ(s.len(), 0);
    EXPECT_STREQ(static_cast<const char*>(s), "");
    // Indexing an empty string at 0 reads the terminating zero.
    EXPECT_EQ(s[0], 0);
    // A null pointer builds an empty string rather than an invalid one.
    Str fromNull(static_cast<const char*>(nullptr));
    EXPECT_EQ(fromNull.len(), 0);
    Str filled("abc");
    filled.clear();
    EXPECT_EQ(filled.len(), 0);
    EXPECT_STREQ(static_cast<const char*>(filled), "");
}

TEST(Str, CopiesAreIndependent)
{
    Str a("abc");
    Str b(a);
    Str c;
    c = a;
    // Only a changes, which shows that b and c were given their own text by copy construction and
    // copy assignment.
    a.setchar(0, 'x');
    EXPECT_EQ(text(a), "xbc");
    EXPECT_EQ(text(b), "abc");
    EXPECT_EQ(text(c), "abc");
    Str moved(std::move(b));
    EXPECT_EQ(text(moved), "abc");
    c = std::move(moved);
    EXPECT_EQ(text(c), "abc");
    // cpy and cat return the string, so calls can be chained.
    c.cpy("de").cat("f");
    EXPECT_EQ(text(c), "def");
    c.cpy(a);
    EXPECT_EQ(text(c), "xbc");
}

TEST(Str, AppendingBuildsLongTexts)
{
    Str s;
    std::string expected;
    // Pieces of 1, 0 and 16 characters repeat for 2000 rounds, so the text grows through many
    // lengths. The null cat afterwards adds nothing.
    for (int i = 0; i < 2000; i++) {
        const char* piece = (i % 3 == 0) ? "x" : (i % 3 == 1) ? "" : "0123456789abcdef";
        s.cat(piece);
        expected += piece;
    }
    s.cat(static_cast<const char*>(nullptr));
    EXPECT_EQ(s.len(), static_cast<int>(expected.size()));
    EXPECT_EQ(text(s), expected);
}

TEST(Str, AssignCharAndInt)
{
    Str s("old");
    // Assigning a char gives a one-character text, and assigning '\0' gives an empty one.
    // Assigning an int writes it in decimal, including both extremes.
    s = 'x';
    EXPECT_EQ(text(s), "x");
    s = '\0';
    EXPECT_EQ(s.len(), 0);
    s = -42;
    EXPECT_EQ(text(s), "-42");
    s = 0;
    EXPECT_EQ(text(s), "0");
    s = INT_MIN;
    EXPECT_EQ(text(s), "-2147483648");
    s = INT_MAX;
    EXPECT_EQ(text(s), "2147483647");
}

// Conversion skips leading whitespace, reads an optional sign, then digits up to the first
// non-digit. A space after the sign stops it, so "- 5" gives 0. Values out of range clamp to
// INT_MAX or INT_MIN instead of wrapping.
TEST(Str, IntConversionFollowsAtoiAndSaturates)
{
    const struct {
        const char* text;
        int value;
    } cases[] = {
        { "  12ab", 12 },
        { "", 0 },
        { "abc", 0 },
        { "-42", -42 },
        { "+7", 7 },
        { "\t\n\v\f\r 5", 5 },
        { "- 5", 0 },
        { "12 34", 12 },
        { "007", 7 },
        { "2147483647", INT_MAX },
        { "-2147483648", INT_MIN },
        { "2147483648", INT_MAX },
        { "-2147483649", INT_MIN },
        { "99999999999999999999999999999999", INT_MAX },
        { "-99999999999999999999999999999999", INT_MIN },
    };
    for (const auto& c : cases) {
        const Str s(c.text);
        EXPECT_EQ(static_cast<int>(s), c.value) << '"' << c.text << '"';
    }
}

TEST(Str, IndexIsSignExtended)
{
    // operator[] returns the char as signed, so byte 0xE9 reads as -23.
    const Str s("a\xe9");
    EXPECT_EQ(s[0], 'a');
    EXPECT_EQ(s[1], -23);
}

TEST(Str, SetcharOverwritesOnlyInRange)
{
    // Indices below 0 or at len() and beyond are ignored, so only the write at 1 takes effect.
    Str s("abc");
    s.setchar(1, 'X');
    s.setchar(-1, 'Y');
    s.setchar(3, 'Z');
    EXPECT_EQ(text(s), "aXc");
    EXPECT_EQ(s.len(), 3);
    // A NUL written into the text ends it there, keeping the length honest.
    s.setchar(1, 0);
    EXPECT_EQ(s.len(), 1);
    s.cat("d");
    EXPECT_EQ(text(s), "ad");
}

TEST(Str, UpperAndLowerTouchOnlyAsciiLetters)
{
    // Only a-z and A-Z change. Digits, punctuation next to the letter ranges and the high bytes
    // stay as they are.
    Str s("aZ9_[`{@\xe9\xc9");
    EXPECT_EQ(text(s.upper()), "AZ9_[`{@\xe9\xc9");
    EXPECT_EQ(text(s.lower()), "az9_[`{@\xe9\xc9");
}

TEST(Str, Comparisons)
{
    // Results are exactly -1, 0 or 1. For example, "a" against "B" gives cmp 1 because 0x61 >
    // 0x42, but icmp -1 because 'a' < 'b'. A count of 0 compares nothing and gives 0.
    const struct {
        const char* a;
        const char* b;
        int n; // -1: whole text
        int cmp;
        int icmp;
    } cases[] = {
        { "a", "a", -1, 0, 0 },
        { "", "", -1, 0, 0 },
        { "a", "b", -1, -1, -1 },
        { "b", "a", -1, 1, 1 },
        { "", "a", -1, -1, -1 },
        { "ab", "a", -1, 1, 1 },
        { "ABC", "abc", -1, -1, 0 },
        { "a", "B", -1, 1, -1 },
        // Bytes are unsigned: 0xE9 sorts after every ASCII character.
        { "\xe9", "z", -1, 1, 1 },
        // Case folding goes to lower case, so '[' (0x5B) sorts before 'a'.
        { "[", "A", -1, 1, -1 },
        { "abcd", "abxx", 2, 0, 0 },
        { "abcd", "abxx", 3, -1, -1 },
        { "ABcd", "abXX", 2, -1, 0 },
        { "ab", "abc", 2, 0, 0 },
        { "ab", "abc", 3, -1, -1 },
        { "x", "y", 0, 0, 0 },
    };
    for (const auto& c : cases) {
        const Str a(c.a);
        const Str b(c.b);
        if (c.n < 0) {
            EXPECT_EQ(a.cmp(b), c.cmp) << c.a << " vs " << c.b;
            EXPECT_EQ(a.cmp(c.b), c.cmp) << c.a << " vs " << c.b;
            EXPECT_EQ(a.icmp(b), c.icmp) << c.a << " vs " << c.b;
            EXPECT_EQ(a.icmp(c.b), c.icmp) << c.a << " vs " << c.b;
        } else {
            EXPECT_EQ(a.ncmp(b, c.n), c.cmp) << c.a << " vs " << c.b << " n " << c.n;
            EXPECT_EQ(a.ncmp(c.b, c.n), c.cmp) << c.a << " vs " << c.b << " n " << c.n;
            EXPECT_EQ(a.nicmp(b, c.n), c.icmp) << c.a << " vs " << c.b << " n " << c.n;
            EXPECT_EQ(a.nicmp(c.b, c.n), c.icmp) << c.a << " vs " << c.b << " n " << c.n;
        }
    }
    // A null pointer compares equal to an empty text, and streaming an empty Str writes nothing.
    EXPECT_EQ(Str("").cmp(static_cast<const char*>(nullptr)), 0);
    EXPECT_TRUE(Str("ab") == "ab");
    EXPECT_FALSE(Str("ab") == Str("aB"));
    EXPECT_TRUE(Str("ab") != "aB");
    std::ostringstream os;
    os << Str("ab") << Str();
    EXPECT_EQ(os.str(), "ab");
}

// printf returns the length it stored. Output longer than 1023 characters is cut to 1023, so "<"
// plus 5000 'b's keeps "<" and 1022 'b's.
TEST(Str, PrintfFormatsAndCutsAt1023Characters)
{
    Str s("old");
    EXPECT_EQ(s.printf("%d-%s", 5, "x"), 3);
    EXPECT_EQ(text(s), "5-x");
    EXPECT_EQ(s.printf("%s", ""), 0);
    EXPECT_EQ(s.len(), 0);

    const std::string exact(1023, 'a');
    EXPECT_EQ(s.printf("%s", exact.c_str()), 1023);
    EXPECT_EQ(text(s), exact);

    const std::string longer(5000, 'b');
    EXPECT_EQ(s.printf("<%s>", longer.c_str()), 1023);
    EXPECT_EQ(text(s), "<" + std::string(1022, 'b'));
}

// Each call reads its argument from the string it changes, so the result must be as if the
// argument had been copied first. For example, insert(alias, 3) turns "abcabc" into "abc" +
// "abcabc" + "abc".
TEST(Str, OperationsOnItselfKeepTheText)
{
    Str s("abc");
    Str& alias = s;
    s = alias;
    EXPECT_EQ(text(s), "abc");
    s.cpy(alias);
    EXPECT_EQ(text(s), "abc");
    s.cat(alias);
    EXPECT_EQ(text(s), "abcabc");
    s.insert(alias, 3);
    EXPECT_EQ(text(s), "abcabcabcabc");

    // Pointers into the string's own text.
    s = "abcdef";
    // The pointer + 4 into "abcdef" is "ef". Then + 6 into "abcdefef" is also "ef", inserted at 0.
    // Assigning from + 2 drops the leading "ef".
    s.cat(static_cast<const char*>(s) + 4);
    EXPECT_EQ(text(s), "abcdefef");
    s.insert(static_cast<const char*>(s) + 6, 0);
    EXPECT_EQ(text(s), "efabcdefef");
    s = static_cast<const char*>(s) + 2;
    EXPECT_EQ(text(s), "abcdefef");
    s.printf("%s/%s", static_cast<const char*>(s), static_cast<const char*>(s));
    EXPECT_EQ(text(s), "abcdefef/abcdefef");

    // Results written into the string itself.
    s = "abcdef";
    // Here the destination is the string itself. substr gives "bcd", getline(1) keeps the second
    // line, substituting the whole text replaces it with "x", and substituting "b" by "ab" gives
    // "aab".
    s.substr(1, 3, s);
    EXPECT_EQ(text(s), "bcd");
    s = "abcdef";
    s.extract(1, 2, s, 1);
    EXPECT_EQ(text(s), "bc");
    s = "one\ntwo";
    s.getline(1, s);
    EXPECT_EQ(text(s), "two");
    s = "abab";
    s.substitute(s, "x");
    EXPECT_EQ(text(s), "x");
    s = "ab";
    s.substitute("b", s);
    EXPECT_EQ(text(s), "aab");
}

} // namespace
