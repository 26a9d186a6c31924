/*
 * Tests source printouts. Printouts::sourceLines must split text exactly as Str's getnumlines and
 * getline do. htmlSource must turn a cached page's body, without its headers, into one item per
 * line, or into nothing when the page is not in the cache.
 */
#include "printing/Printouts.h"

#include "foundation/Str.h"
#include "support/LinkPageFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

TEST(SourceLinesTest, SplitsAsGetlineNumbersTheLines)
{
    // The texts cover LF, CRLF, lone CR, LF followed by CR, trailing and repeated breaks, and the
    // empty string, so every separator mix is compared with Str.
    const char* texts[] = { "", "one", "a\nb", "a\r\nb", "a\rb", "a\n", "\n\n", "a\r\n\r\nb", "\r", "a\n\rb",
        "<p>\r\n</p>\r\n" };
    for (const char* text : texts) {
        SCOPED_TRACE(::testing::PrintToString(std::string(text)));
        Str str(text);
        Lines expected;
        for (int n = 0; n < str.getnumlines(); ++n) {
            Str line;
            str.getline(n, line);
            expected.push_back(std::string(line));
        }
        EXPECT_EQ(Printouts::sourceLines(text), expected);
    }
}

class PagePrintoutTest : public CachedLinkPageTest { };

TEST_F(PagePrintoutTest, SourceIsTheCachedBodyLineByLine)
{
    WebPage page(parseUrl("http://fixture.test/source.html"));
    page.text = "Source";
    EXPECT_TRUE(Printouts::htmlSource(page).empty()) << "not in the cache";
    cache(
        page, "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\n\r\n<html>\r\n<p>caf\xC3\xA9\x07</p>\n</html>");
    Printout printout = Printouts::htmlSource(page);
    EXPECT_EQ(printout.title, "Trellisway HTML Source");
    Lines lines;
    for (const PrintItem& item : printout.items)
        lines.push_back(item.text);
    // The headers are left out. The é passes through unchanged, and the control byte becomes the
    // UTF-8 replacement character EF BF BD.
    EXPECT_EQ(lines, (Lines { "<html>", "<p>caf\xC3\xA9\xEF\xBF\xBD</p>", "</html>" }));
}

} // namespace
