/*
 * Checks the text-encoding helpers: UTF-8 validation, mapping charset labels to canonical names,
 * converting bytes in a named charset to UTF-8, and encoding single code points. Each test is a
 * table of inputs and expected outputs, and asUtf8 wraps appendAsUtf8 so each conversion starts
 * from an empty string.
 */
#include "foundation/TextEncoding.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// appendAsUtf8 adds to out, so a fresh string gives just this input's text.
std::string asUtf8(const std::string& bytes, const std::string& charset)
{
    std::string out;
    appendAsUtf8(out, bytes.data(), bytes.size(), charset);
    return out;
}

TEST(TextEncoding, ValidUtf8)
{
    struct Case {
        std::string bytes;
        bool valid;
    };
    // The rejected forms are overlong encodings, surrogates, code points above U+10FFFF, truncated
    // sequences, stray continuation bytes and any zero byte. The last row hides 0xFF between two
    // 20-byte ASCII runs.
    const Case cases[] = {
        { "", true },
        { "plain ascii text, long enough for the word loop", true },
        { "caf\xc3\xa9", true },
        { "\xe2\x80\x94\xf0\x9f\x98\x80", true },
        { "caf\xe9", false },
        { "\xc0\xaf", false }, // overlong
        { "\xe0\x80\xaf", false }, // overlong
        { "\xed\xa0\x80", false }, // surrogate
        { "\xf4\x90\x80\x80", false }, // beyond U+10FFFF
        { "\xe2\x80", false }, // cut off
        { "\x80", false },
        { std::string("a\0b", 3), false }, // a zero byte is never text here
        { std::string(20, 'x') + "\xff" + std::string(20, 'y'), false },
    };
    for (const Case& c : cases)
        EXPECT_EQ(isValidUtf8(c.bytes.data(), c.bytes.size()), c.valid) << c.bytes;
}

TEST(TextEncoding, CanonicalCharset)
{
    struct Case {
        const char* label;
        const char* charset;
    };
    // Labels are trimmed and compared without regard to case. Latin-1 and ASCII map to
    // WINDOWS-1252, Shift_JIS to CP932 and plain utf-16 to UTF-16LE. UTF-7, UTF-32, EBCDIC, labels
    // with a "//" suffix, path-like labels and unknown labels all give an empty string.
    const Case cases[] = {
        { "utf-8", "UTF-8" },
        { " UTF8 ", "UTF-8" },
        { "iso-8859-1", "WINDOWS-1252" },
        { "US-ASCII", "WINDOWS-1252" },
        { "windows-1252", "WINDOWS-1252" },
        { "Shift_JIS", "CP932" },
        { "iso-8859-2", "ISO-8859-2" },
        { "EUC-JP", "EUC-JP" },
        { "utf-16", "UTF-16LE" },
        { "UTF-16BE", "UTF-16BE" },
        { "utf-7", "" },
        { "utf-32", "" },
        { "UTF-7-IMAP", "" },
        { "IBM037", "" },
        { "ebcdic-us", "" },
        { "KOI8-R", "KOI8-R" },
        { "no-such-charset", "" },
        { "UTF-8//TRANSLIT", "" },
        { "../../etc/x", "" },
        { "", "" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(canonicalCharset(c.label), c.charset) << c.label;
}

TEST(TextEncoding, ConversionToUtf8)
{
    struct Case {
        std::string bytes;
        const char* charset;
        const char* text;
    };
    // Bytes that do not decode become U+FFFD. A truncated UTF-8 sequence gives one U+FFFD per
    // byte, as in "\xe2\x80". An empty charset decodes as WINDOWS-1252, and in that charset the
    // undefined bytes 0x81, 0x8D, 0x8F, 0x90 and 0x9D pass through as C1 controls.
    const Case cases[] = {
        { "caf\xc3\xa9", "UTF-8", "caf\u00e9" },
        { "caf\xe9", "UTF-8", "caf\ufffd" }, // a page that lies about its charset
        { "\xe2\x80", "UTF-8", "\ufffd\ufffd" },
        { "caf\xe9 \x93q\x94 \x80", "WINDOWS-1252", "caf\u00e9 \u201cq\u201d \u20ac" },
        { "\x81\x8d\x8f\x90\x9d", "WINDOWS-1252", "\u0081\u008d\u008f\u0090\u009d" },
        { "\xb1\xe6", "ISO-8859-2", "\u0105\u0107" }, { "\x93\xfa\x96\x7b\\~", "CP932", "\u65e5\u672c\\~" },
        { "\x93", "CP932", "\ufffd" }, // cut off in the middle of a character
        { std::string("<\0a\0", 4), "UTF-16LE", "<a" }, { std::string("\0<\0a", 4), "UTF-16BE", "<a" },
        { std::string("\0\0", 2), "UTF-16LE", "\ufffd" }, // a zero is no text
        { std::string("\x00\xd8x\0", 4), "UTF-16LE", "\ufffdx" }, // lone surrogate
        { "caf\xe9", "", "caf\u00e9" }, // unknown: windows-1252
    };
    for (const Case& c : cases)
        EXPECT_EQ(asUtf8(c.bytes, c.charset), c.text) << c.charset << " " << c.bytes;
}

TEST(TextEncoding, CodePointsWrittenAsUtf8)
{
    // Code point 0, surrogates and anything above U+10FFFF are written as U+FFFD.
    const struct {
        uint32_t cp;
        const char* text;
    } cases[] = {
        { 0x41, "A" },
        { 0xe9, "\u00e9" },
        { 0x2014, "\u2014" },
        { 0x1f600, "\U0001F600" },
        { 0, "\ufffd" },
        { 0xd800, "\ufffd" },
        { 0x110000, "\ufffd" },
    };
    for (const auto& c : cases) {
        std::string out;
        appendUtf8(out, c.cp);
        EXPECT_EQ(out, c.text) << c.cp;
    }
}

} // namespace
