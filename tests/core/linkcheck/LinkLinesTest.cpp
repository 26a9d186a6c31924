// The line where a page's source writes a link, as the SARIF report gives
// it: counted in the body, not the head; targets resolved as the scanner
// resolves them (base element, character references, fragments); a page's
// character set; and links the source does not name.
#include "core/linkcheck/LinkLines.h"
#include "core/linkcheck/BrokenLinkLines.h"

#include "foundation/PtrList.h"
#include "site/HtmlScanner.h"
#include "site/WebLink.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

URL address(const char* text)
{
    URL url;
    url.setURL(Str(text));
    return url;
}

const char kPage[] = "HTTP/1.1 200 OK\r\n"
                     "Content-Type: text/html\r\n"
                     "\r\n"
                     "<html><head><title>T</title>\n" // line 1
                     "<link rel=\"stylesheet\" href=\"css/site.css\">\n" // 2
                     "<script src='/js/app.js'></script></head>\n" // 3
                     "<body><a href=\"gone.html\">first</a>\n" // 4
                     "<a href=\"gone.html#part\">part</a> <!-- <a href=\"hidden.html\"> -->\n" // 5
                     "<img\n" // 6
                     "  src=\"img/a&amp;b.png\">\n" // 7
                     "<a href=\"gone.html\">again</a>\r\n" // 8
                     "<object data=\"doc.pdf\"></object></body></html>\n"; // 9

TEST(LinkLines, LineOfTheFirstTagNamingTheTarget)
{
    const LinkLines lines(Str(kPage), address("http://s.test/d/index.html"));
    const struct {
        const char* address;
        int line;
    } cases[] = {
        { "http://s.test/d/css/site.css", 2 },
        { "http://s.test/js/app.js", 3 },
        { "http://s.test/d/gone.html", 4 },
        { "http://s.test/d/gone.html#part", 5 }, // the tag with that fragment
        { "http://s.test/d/gone.html#elsewhere", 4 }, // else the first without
        { "http://s.test/d/img/a&b.png", 6 }, // the tag's line, references decoded
        { "http://s.test/d/doc.pdf", 9 },
        { "http://s.test/d/hidden.html", 0 }, // in a comment
        { "http://s.test/d/missing.html", 0 },
    };
    for (const auto& c : cases)
        EXPECT_EQ(lines.lineOf(c.address), c.line) << c.address;
}

TEST(LinkLines, BaseElementAndCharacterSets)
{
    const LinkLines based(Str("<html><a href=\"x.html\">x</a>\n<base href=\"http://cdn.test/root/\">\n"
                              "<base href=\"http://other.test/\"><img src=\"y.png\"></html>"),
        address("http://s.test/page.html"));
    EXPECT_EQ(based.lineOf("http://cdn.test/root/x.html"), 1); // written before the base, resolved after
    EXPECT_EQ(based.lineOf("http://cdn.test/root/y.png"), 3); // only the first base counts

    // A page in Latin-1 is read in its own character set, as the scanner
    // reads it: each link the scanner finds there has its line.
    const Str latin1("HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=iso-8859-1\r\n\r\n"
                     "<p>\n<a href=\"caf\xE9.html\">caf\xE9</a>\n<img src=\"%C3%A9t\xE9.png\">");
    Str title;
    Str labels;
    PtrList links;
    HtmlScanner::scanPage(latin1, address("http://s.test/"), title, links, labels);
    const LinkLines read(latin1, address("http://s.test/"));
    ASSERT_EQ(links.len(), 2);
    for (int i = 0; i < links.len(); ++i) {
        Str written;
        static_cast<WebLink*>(links.get(i))->url.getURLString(written, 1);
        EXPECT_EQ(read.lineOf(static_cast<const char*>(written)), i + 2) << static_cast<const char*>(written);
        delete static_cast<WebLink*>(links.get(i));
    }

    const LinkLines empty(Str(""), address("http://s.test/"));
    EXPECT_EQ(empty.lineOf("http://s.test/"), 0);
}

// Each linking page's source is read once; a page whose source is not at
// hand leaves its links at line 0.
TEST(LinkLines, FillGivesEachLinkItsPagesLine)
{
    std::vector<BrokenTarget> targets = {
        { "http://s.test/d/gone.html", "Not Found (404)",
            { { "http://s.test/d/index.html", "first", "http://s.test/d/gone.html" },
                { "http://s.test/d/lost.html", "lost", "http://s.test/d/gone.html" } } },
        { "http://s.test/d/doc.pdf", "Gone (410)",
            { { "http://s.test/d/index.html", "doc", "http://s.test/d/doc.pdf" } } },
    };
    std::map<std::string, int> asked;
    BrokenLinkLines::fill(targets, [&](const std::string& page, Str& response) {
        ++asked[page];
        if (page != "http://s.test/d/index.html")
            return false;
        response = kPage;
        return true;
    });
    EXPECT_EQ(targets[0].links[0].line, 4);
    EXPECT_EQ(targets[0].links[1].line, 0);
    EXPECT_EQ(targets[1].links[0].line, 9);
    EXPECT_EQ(asked,
        (std::map<std::string, int> {
            { "http://s.test/d/index.html", 1 }, { "http://s.test/d/lost.html", 1 } }));
}

} // namespace
