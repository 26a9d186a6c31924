// Hostile texts made fit for display: controls and ill-formed UTF-8 replaced,
// every well-formed character kept.
#include "foundation/DisplayText.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using DisplayText::Breaks;

// The UTF-8 form of U+FFFD, the replacement used unless the caller passes another.
const std::string R = "\xEF\xBF\xBD"; // U+FFFD

// Appends to an empty string, so the result is exactly what append produces; line breaks and tabs
// are kept unless another Breaks mode is given.
std::string shown(const std::string& text, Breaks breaks = Breaks::Keep)
{
    std::string out;
    DisplayText::append(out, text.data(), text.size(), breaks);
    return out;
}

TEST(DisplayText, ControlsAndIllFormedBytesBecomeTheReplacement)
{
    // Each control byte and each ill-formed byte gets its own replacement, except a sequence that
    // is cut short, which counts as one. Overlong, surrogate and too-large forms give one
    // replacement per byte. C0 and C1 controls, DEL, bidi embeddings, overrides and isolates, and
    // the two noncharacters are replaced even when well formed, while their neighbours and U+FFFD
    // itself pass through.
    struct Case {
        const char* what;
        std::string in;
        std::string out;
    } cases[] = {
        { "plain text", "Garden Club", "Garden Club" },
        { "two-, three- and four-byte characters", "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x8C\xB1",
            "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x8C\xB1" },
        { "ESC sequence", "\x1b[2Jname", R + "[2Jname" },
        { "OSC title with BEL", "\x1b]0;owned\x07", R + "]0;owned" + R },
        { "backspace, DEL, NUL",
            std::string("a\x08"
                        "b\x7f"
                        "c\0d",
                7),
            "a" + R + "b" + R + "c" + R + "d" },
        { "C1 CSI and NEL in UTF-8",
            "\xC2\x9B"
            "2J\xC2\x85",
            R + "2J" + R },
        { "first and last C1, first non-control", "\xC2\x80\xC2\x9F\xC2\xA0", R + R + "\xC2\xA0" },
        { "raw 8-bit CSI and OSC",
            "\x9B"
            "2J\x9D"
            "0;x",
            R + "2J" + R + "0;x" },
        { "Latin-1 text", "caf\xE9 cr\xE8me", "caf" + R + " cr" + R + "me" },
        { "truncated sequence is one replacement",
            "\xE2\x82"
            "A",
            R + "A" },
        { "truncated at the end", "ok\xF0\x9F\x98", "ok" + R },
        { "overlong slash", "\xC0\xAF", R + R },
        { "overlong three-byte", "\xE0\x80\xAF", R + R + R },
        { "surrogate", "\xED\xA0\x80", R + R + R },
        { "above U+10FFFF", "\xF4\x90\x80\x80", R + R + R + R },
        { "bytes that never start a character", "\xF8\xFF\xFE", R + R + R },
        { "lone continuation bytes", "\x80\xBF", R + R },
        { "right-to-left override", "\xE2\x80\xAERTL gnp.exe", R + "RTL gnp.exe" },
        { "embeddings, overrides, isolates",
            "\xE2\x80\xAA\xE2\x80\xAB\xE2\x80\xAC\xE2\x80\xAD\xE2\x81\xA6\xE2\x81\xA7\xE2\x81\xA8\xE2\x81"
            "\xA9",
            R + R + R + R + R + R + R + R },
        { "noncharacters", "\xEF\xBF\xBEx\xEF\xBF\xBF", R + "x" + R },
        { "neighbours of the bidi controls and noncharacters",
            "\xE2\x80\xA7\xE2\x80\xAF\xE2\x81\xA5\xE2\x81\xAA\xEF\xBF\xBD",
            "\xE2\x80\xA7\xE2\x80\xAF\xE2\x81\xA5\xE2\x81\xAA\xEF\xBF\xBD" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(shown(c.in), c.out);
    }
}

TEST(DisplayText, LineBreaksAndTabsAsTheCallerSays)
{
    // Keep leaves tab, LF and CR as they are, Space turns each into one space, and Replace treats
    // them like any other control.
    const std::string in = "a\tb\nc\rd";
    EXPECT_EQ(shown(in, Breaks::Keep), in);
    EXPECT_EQ(shown(in, Breaks::Space), "a b c d");
    EXPECT_EQ(shown(in, Breaks::Replace), "a" + R + "b" + R + "c" + R + "d");
    std::string html;
    // A fifth argument sets the replacement text, here an HTML reference. clean returns a new
    // string instead of appending to one.
    DisplayText::append(html, "\x1b!", 2, Breaks::Keep, "&#xFFFD;");
    EXPECT_EQ(html, "&#xFFFD;!");
    EXPECT_EQ(DisplayText::clean("\x9b"
                                 "x\t",
                  Breaks::Space),
        R + "x ");
}

// Whatever two bytes come in, what goes out holds no control byte and needs
// no further replacing.
TEST(DisplayText, EveryPairOfBytesComesOutClean)
{
    // All 65536 two-byte inputs are checked. No byte below 0x20 and no 0x7f may come out, and
    // cleaning the output again must leave it unchanged, so the replacement itself passes its own
    // checks.
    for (int first = 0; first < 256; ++first) {
        for (int second = 0; second < 256; ++second) {
            const std::string in { static_cast<char>(first), static_cast<char>(second) };
            const std::string out = shown(in, Breaks::Replace);
            for (unsigned char c : out)
                ASSERT_TRUE(c >= 0x20 && c != 0x7f) << first << " " << second;
            ASSERT_EQ(shown(out, Breaks::Replace), out) << first << " " << second;
        }
    }
}

} // namespace
