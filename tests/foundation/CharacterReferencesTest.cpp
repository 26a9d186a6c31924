#include "foundation/CharacterReferences.h"

#include "foundation/HtmlEntityTable.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

std::string decoded(const std::string& text, ReferenceContext context = ReferenceContext::Text)
{
    std::string out;
    appendDecodedReferences(text.data(), text.size(), out, context);
    return out;
}

TEST(CharacterReferences, Decoding)
{
    struct Case {
        const char* text;
        const char* result;
    };
    const Case cases[] = {
        { "a &amp; b", "a & b" },
        { "CMake &mdash; Docs", "CMake \u2014 Docs" },
        { "&#8212;", "\u2014" },
        { "&#x2014;", "\u2014" },
        { "&#X2014;", "\u2014" },
        { "&#233;", "\u00e9" },
        { "caf&eacute;", "caf\u00e9" },
        { "&#65;&#x41;", "AA" },
        { "&#0000000065;", "A" },
        { "&#65", "A" }, // the ';' may be left out of a number
        { "&#150;", "\u2013" }, // 128 to 159 read as windows-1252
        { "&#128;", "\u20ac" },
        { "&#129;", "\u0081" }, // undefined in windows-1252: the C1 control
        { "&#0;", "\ufffd" },
        { "&#xD800;", "\ufffd" },
        { "&#xDFFF;", "\ufffd" },
        { "&#x110000;", "\ufffd" },
        { "&#99999999999999999999;", "\ufffd" },
        { "&#x1F600;", "\U0001F600" },
        { "&NotNestedGreaterGreater;", "\u2aa2\u0338" }, // two code points
        { "&CounterClockwiseContourIntegral;", "\u2233" }, // the longest name
        { "&amp", "&" }, // legacy names work without ';'
        { "&copy2024", "\u00a92024" },
        { "&notit;", "\u00acit;" }, // longest legacy prefix
        { "&notin;", "\u2209" },
        { "&bogus;", "&bogus;" },
        { "AT&T;", "AT&T;" },
        { "&", "&" },
        { "&#", "&#" },
        { "&#;", "&#;" },
        { "&#x;", "&#x;" },
        { "a & b", "a & b" },
        { "&&amp;", "&&" },
        { "&Amp;", "&Amp;" }, // names keep their case
        { "&AMP;", "&" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(decoded(c.text), c.result) << c.text;
}

// In an attribute, a legacy name without ';' before a letter, a digit or '='
// is part of the value, as in a query "?a=1&copy=2".
TEST(CharacterReferences, AttributeValues)
{
    struct Case {
        const char* text;
        const char* result;
    };
    const Case cases[] = {
        { "?a=1&amp;b=2", "?a=1&b=2" },
        { "?a=1&copy=2", "?a=1&copy=2" },
        { "?a=1&copyx", "?a=1&copyx" },
        { "?a=1&copy;=2", "?a=1\u00a9=2" },
        { "&copy ", "\u00a9 " },
        { "&amp", "&" },
        { "&lt=", "&lt=" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(decoded(c.text, ReferenceContext::Attribute), c.result) << c.text;
}

TEST(CharacterReferences, LimitStopsEarly)
{
    std::string out;
    const std::string text = std::string(100, 'a') + "&amp;";
    appendDecodedReferences(text.data(), text.size(), out, ReferenceContext::Text, 10);
    EXPECT_EQ(out, std::string(10, 'a'));
    out.clear();
    appendDecodedReferences("&eacute;&eacute;&eacute;", 24, out, ReferenceContext::Text, 3);
    EXPECT_EQ(out, "\u00e9\u00e9");
}

TEST(CharacterReferences, DecodeReferencesOfAStr)
{
    EXPECT_STREQ(decodeReferences(Str("x &lt;y&gt;")), "x <y>");
    EXPECT_STREQ(decodeReferences(Str("plain")), "plain");
    EXPECT_STREQ(decodeReferences(Str("&#0;")), "\xef\xbf\xbd");
}

// The generated table holds every name of HTML, sorted for its binary search.
TEST(CharacterReferences, TableIsCompleteAndSorted)
{
    EXPECT_EQ(kHtmlEntityCount, 2231);
    for (int i = 1; i < kHtmlEntityCount; i++)
        EXPECT_LT(std::strcmp(kHtmlEntities[i - 1].name, kHtmlEntities[i].name), 0) << kHtmlEntities[i].name;
    for (int i = 0; i < kHtmlEntityCount; i++) {
        const std::string name = kHtmlEntities[i].name;
        if (name.back() == ';') {
            EXPECT_EQ(decoded("&" + name), kHtmlEntities[i].text) << name;
        }
    }
}

} // namespace
