/*
 * Checks Str's in-place codecs: encode64 and decode64 for base64, and decodeISO for HTML character
 * references. The base64 table is run in both directions. A round trip covers every nonzero byte
 * at each length remainder, and irregular inputs show how decode64 treats bad lengths, unknown
 * symbols and padding. The decodeISO cases cover named and decimal references, limits on size and
 * value, and text that is left alone.
 */
#include "foundation/Str.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string text(const Str& s)
{
    // Reads the Str up to its first zero byte, which is where decoded output ends.
    return std::string(static_cast<const char*>(s));
}

// Base64 pairs. The alphabet has N (12) before M (13); the other symbols are
// the usual ones, so vectors without N or M agree with the common encoding.
const struct {
    const char* plain;
    const char* encoded;
} kBase64[] = {
    { "", "" },
    { "a", "YQ==" },
    { "abc", "YWJj" },
    { "f", "Zg==" },
    { "fo", "Zm8=" },
    { "foo", "Zm9v" },
    { "foob", "Zm9vYg==" },
    { "fooba", "Zm9vYmE=" },
    { "foobar", "Zm9vYmFy" },
    { "0", "NA==" }, // first symbol has value 12
    { "4", "MA==" }, // first symbol has value 13
    { "13", "NTN=" },
    { "\xff\xfe\xfd", "//79" },
};

TEST(StrCodec, Encode64)
{
    for (const auto& c : kBase64) {
        Str s(c.plain);
        s.encode64();
        EXPECT_EQ(text(s), c.encoded) << c.plain;
    }
}

TEST(StrCodec, Decode64)
{
    for (const auto& c : kBase64) {
        Str s(c.encoded);
        EXPECT_EQ(s.decode64(), 0) << c.encoded;
        EXPECT_EQ(text(s), c.plain) << c.encoded;
    }
}

// decode64 returns 1 and leaves the text as it was when the length is not a multiple of four, and
// returns 0 otherwise.
TEST(StrCodec, Decode64Irregular)
{
    const struct {
        const char* encoded;
        int result;
        const char* expected;
    } cases[] = {
        // A length that is not a multiple of four fails and changes nothing.
        { "YQ=", 1, "YQ=" },
        { "Y", 1, "Y" },
        { "YWJjY", 1, "YWJjY" },
        // Symbols outside the alphabet count as 0; a zero byte ends the text.
        { "!!!!", 0, "" },
        { "YQ==YWJj", 0, "a" },
        { "YWJ=", 0, "ab" },
        { "Y=Jj", 0,
            "`\x02"
            "c" }, // only a third or fourth = zeroes its byte
        { "AAAA", 0, "" },
    };
    // For Y=Jj, the = in second place counts as 0. Y (24) shifted left by 2 is 96, a backquote.
    // The 0 and J (9) give 9 >> 2 = 2. J's low bits and j (35) give 64 + 35 = 99, which is c.
    for (const auto& c : cases) {
        Str s(c.encoded);
        EXPECT_EQ(s.decode64(), c.result) << c.encoded;
        EXPECT_EQ(text(s), c.expected) << c.encoded;
    }
}

// Byte 0 is left out because the text would end there. Lengths step by 17 and each one also takes
// the next two, so every remainder modulo 3, and thus every padding form, is tried.
TEST(StrCodec, Base64RoundTripOfEveryByte)
{
    std::string all;
    for (int c = 1; c < 256; c++)
        all += static_cast<char>(c);
    for (size_t n = 0; n <= all.size(); n += 17) {
        for (size_t cut = n; cut < n + 3 && cut <= all.size(); cut++) {
            Str s(all.substr(0, cut).c_str());
            s.encode64();
            // Every encoded text pads to whole groups of four symbols.
            EXPECT_EQ(s.len() % 4, 0);
            EXPECT_EQ(s.decode64(), 0);
            EXPECT_EQ(text(s), all.substr(0, cut)) << cut;
        }
    }
}

// Only decimal references and case-sensitive names are decoded. A numeric value is cut to its low
// byte, so 300 gives 300 - 256 = 44, a comma. Output is not scanned again, so &amp;amp; leaves
// &amp;. An & that starts no known reference stays as it is.
TEST(StrCodec, DecodeIso)
{
    const struct {
        const char* text;
        const char* expected;
    } cases[] = {
        { "a &amp; b", "a & b" },
        { "&lt;b&gt;", "<b>" },
        { "&#65;", "A" },
        { "&#0065;", "A" },
        { "&#300;", "," },
        { "&#x41;", "&#x41;" },
        { "AT&T;", "AT&T;" },
        { "&AMP;", "&AMP;" },
        { "&&amp;", "&&" },
        { "&amp;amp;", "&amp;" },
        { "&;", "&;" },
        { "&#;", "&#;" },
        { "&#0;", "&#0;" },
        // A reference whose byte would be 0 stays text.
        { "&#256;", "&#256;" },
        { "&#512;x", "&#512;x" },
        // Huge numbers saturate instead of overflowing.
        { "&#99999999999999999999;", "\xff" },
        { "no amp;", "no amp;" },
        { "no semi &amp", "no semi &amp" },
        { "a;&amp", "a;&amp" },
        { "&nbsp;&yuml;&Agrave;&thorn;", "\xa0\xff\xc0\xfe" },
        { "&brkbar;&die;&hibar;&half;&angst;&Dstrok;", "\xa6\xa8\xaf\xbd\xc5\xd0" },
        { "&sp;&blank;&excl;&quot;&num;&dollar;&percnt;&apos;", "  !\"#$%'" },
        { "&lpar;&rpar;&ast;&plus;&comma;&hyphen;&minus;&dash;&period;&sol;", "()*+,---./" },
        { "&colon;&semi;&equals;&quest;&commat;&lsqb;&bsol;&rsqb;", ":;=?@[\\]" },
        { "&circ;&caret;&lowbar;&grave;&lcub;&verbar;&rcub;&tilde;&sim;", "^^_`{|}~~" },
        // The reference, '&' and ';' included, is at most 32 characters.
        { "&#00000000000000000000000000065;", "A" },
        { "&#000000000000000000000000000065;", "&#000000000000000000000000000065;" },
        { "&#65;&#66;", "AB" },
        { "x&", "x&" },
    };
    for (const auto& c : cases) {
        Str s(c.text);
        s.decodeISO();
        EXPECT_EQ(text(s), c.expected) << c.text;
    }
}

TEST(StrCodec, DecodeIsoLatin1NamesInCodeOrder)
{
    // The HTML 4 Latin-1 names, for the codes 160 to 255 in turn.
    const char* names[] = {
        "nbsp",
        "iexcl",
        "cent",
        "pound",
        "curren",
        "yen",
        "brvbar",
        "sect",
        "uml",
        "copy",
        "ordf",
        "laquo",
        "not",
        "shy",
        "reg",
        "macr",
        "deg",
        "plusmn",
        "sup2",
        "sup3",
        "acute",
        "micro",
        "para",
        "middot",
        "cedil",
        "sup1",
        "ordm",
        "raquo",
        "frac14",
        "frac12",
        "frac34",
        "iquest",
        "Agrave",
        "Aacute",
        "Acirc",
        "Atilde",
        "Auml",
        "Aring",
        "AElig",
        "Ccedil",
        "Egrave",
        "Eacute",
        "Ecirc",
        "Euml",
        "Igrave",
        "Iacute",
        "Icirc",
        "Iuml",
        "ETH",
        "Ntilde",
        "Ograve",
        "Oacute",
        "Ocirc",
        "Otilde",
        "Ouml",
        "times",
        "Oslash",
        "Ugrave",
        "Uacute",
        "Ucirc",
        "Uuml",
        "Yacute",
        "THORN",
        "szlig",
        "agrave",
        "aacute",
        "acirc",
        "atilde",
        "auml",
        "aring",
        "aelig",
        "ccedil",
        "egrave",
        "eacute",
        "ecirc",
        "euml",
        "igrave",
        "iacute",
        "icirc",
        "iuml",
        "eth",
        "ntilde",
        "ograve",
        "oacute",
        "ocirc",
        "otilde",
        "ouml",
        "divide",
        "oslash",
        "ugrave",
        "uacute",
        "ucirc",
        "uuml",
        "yacute",
        "thorn",
        "yuml",
    };
    // There are 96 names, one for each code from 160 to 255.
    static_assert(sizeof(names) / sizeof(names[0]) == 96);
    std::string encoded;
    std::string expected;
    for (int i = 0; i < 96; i++) {
        encoded += std::string("&") + names[i] + ";";
        expected += static_cast<char>(160 + i);
    }
    // All 96 references go into one text, so the decoded bytes must come out in order from 160 to
    // 255 with nothing between them.
    Str s(encoded.c_str());
    s.decodeISO();
    EXPECT_EQ(text(s), expected);
}

} // namespace
