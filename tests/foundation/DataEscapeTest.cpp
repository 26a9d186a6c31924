// Texts from pages written as CSV fields, JSON strings and XML text: each
// quoting rule, the formula guard, and bytes that are not valid UTF-8 or are
// controls.
#include "foundation/DataEscape.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The UTF-8 form of U+FFFD, written by every format in place of each byte that is not valid UTF-8
// and of each control other than tab, CR and LF.
const std::string R = "\xEF\xBF\xBD"; // U+FFFD

// One input text and the exact output expected from each of the three appenders.
struct EscapeCase {
    const char* what;
    std::string text;
    std::string csv;
    std::string json;
    std::string xml;
};

const EscapeCase kCases[] = {
    { "plain", "Home", "Home", "\"Home\"", "Home" },
    { "empty", "", "", "\"\"", "" },
    { "quotes", "say \"hi\"", "\"say \"\"hi\"\"\"", "\"say \\\"hi\\\"\"", "say &quot;hi&quot;" },
    { "comma", "a, b", "\"a, b\"", "\"a, b\"", "a, b" },
    { "line breaks", "a\r\nb", "\"a\r\nb\"", "\"a\\r\\nb\"", "a&#13;&#10;b" },
    { "markup", "<b>&amp;'", "<b>&amp;'", "\"\\u003cb>&amp;'\"", "&lt;b&gt;&amp;amp;&apos;" },
    { "backslash and tab", "a\\b\tc", "a\\b\tc", "\"a\\\\b\\tc\"", "a\\b&#9;c" },
    { "formula", "=cmd|' /C calc'!A0", "'=cmd|' /C calc'!A0", "\"=cmd|' /C calc'!A0\"",
        "=cmd|&apos; /C calc&apos;!A0" },
    { "formula with comma", "=SUM(A1,A2)", "\"'=SUM(A1,A2)\"", "\"=SUM(A1,A2)\"", "=SUM(A1,A2)" },
    { "plus", "+1", "'+1", "\"+1\"", "+1" },
    { "minus", "-1", "'-1", "\"-1\"", "-1" },
    { "at", "@SUM(1)", "'@SUM(1)", "\"@SUM(1)\"", "@SUM(1)" },
    { "tab first", "\tx", "'\tx", "\"\\tx\"", "&#9;x" },
    { "sign inside", "a=b", "a=b", "\"a=b\"", "a=b" },
    { "ill-formed UTF-8", "bad\xFF\xFEok", "bad" + R + R + "ok", "\"bad" + R + R + "ok\"",
        "bad" + R + R + "ok" },
    { "escape and NUL", std::string("\x1b[2J\0x", 6), R + "[2J" + R + "x", "\"" + R + "[2J" + R + "x\"",
        R + "[2J" + R + "x" },
    { "well-formed UTF-8", "caf\xC3\xA9 \xE2\x82\xAC", "caf\xC3\xA9 \xE2\x82\xAC",
        "\"caf\xC3\xA9 \xE2\x82\xAC\"", "caf\xC3\xA9 \xE2\x82\xAC" },
};

TEST(DataEscape, EachFormatQuotesWhatItMust)
{
    for (const EscapeCase& c : kCases) {
        SCOPED_TRACE(c.what);
        // Starting from "x" shows that appendCsvField adds to what the string already holds rather
        // than replacing it.
        std::string csv = "x";
        appendCsvField(csv, c.text.data(), c.text.size());
        EXPECT_EQ(csv, "x" + c.csv);
        std::string json;
        appendJsonString(json, c.text.data(), c.text.size());
        EXPECT_EQ(json, c.json);
        std::string xml;
        appendXmlText(xml, c.text.data(), c.text.size());
        EXPECT_EQ(xml, c.xml);
    }
}

} // namespace
