/*
 * Checks hideHtmlTags, which keeps only the text found between markup tags, against a table of
 * sources and the text expected from each. The cases pin its edges: text before the first tag
 * stays while text after the last tag is dropped, comments and unclosed tags count as tags, a
 * piece that is just a carriage return and line feed vanishes, runs of blank lines shrink, and
 * character references are decoded.
 */
#include "core/main/HtmlTagFilter.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(HtmlTagFilterTest, KeepsTheTextBetweenTags)
{
    const struct {
        const char* what;
        std::string source;
        std::string shown;
    } cases[] = {
        { "text between tags", "<html><b>bold</b> and <i>more</i></html>", "bold and more" },
        { "text before the first tag", "Intro<p>para</p>",
            "Intro"
            "para" },
        { "text after the last tag is left out", "<p>kept</p>trailing words", "kept" },
        { "no tags at all shows nothing", "just text", "" },
        { "a piece that is exactly a line break disappears", "<html>\r\n<body>\r\n<p>x</p>\r\n</body>", "x" },
        { "a line break with other characters stays whole", "<p>\r\n one\r\n</p><p> \r\n</p>",
            "\r\n one\r\n \r\n" },
        { "a bare newline is not the dropped line break", "<a>\n<b>", "\n" },
        { "comments are tags", "<!-- note -->text<br>", "text" },
        { "an unclosed tag runs to the end", "<p>kept<a href=\"x", "kept" },
        { "empty text", "", "" },
        { "blank lines left by markup become one",
            "<div>\n  <ul>\n\n    <li>a</li>\n  \n</ul>\n</div>\n<p>b</p>", "\n    a\n  \nb" },
        { "blank lines with carriage returns too", "<p>x</p>\r\n \r\n\r\n<p>y</p>\r\n\t\r\n</p>",
            "x\r\n \r\ny\r\n\t\r\n" },
        { "character references are decoded", "<p>caf&eacute; &amp; &#8212; &lt;b&gt;</p>",
            "caf\u00e9 & \u2014 <b>" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The result is turned into a std::string so EXPECT_EQ compares the characters rather than
        // two pointers.
        EXPECT_EQ(std::string(static_cast<const char*>(hideHtmlTags(Str(c.source.c_str())))), c.shown);
    }
}

} // namespace
