/*
 * Checks how WebLink treats what it is built from. Link names longer than 45 characters are cut,
 * certain types are stored as 10 and given an effective type from the URL's scheme, only some
 * links count as pages, and the page a link was found on is kept. Each test holds a
 * ScopedFileTypes for its whole run.
 */
#include "site/WebLink.h"

#include "FakeMimeTypes.h"
#include "PageAddress.h"
#include "url/URL.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(WebLink, NameLimit)
{
    ScopedFileTypes types;
    struct Case {
        int length;
        int storedLength;
    };
    for (const Case c :
        { Case { 0, 0 }, Case { 44, 44 }, Case { 45, 45 }, Case { 46, 45 }, Case { 300, 45 } }) {
        const std::string name(static_cast<size_t>(c.length), 'n');
        const WebLink link(10, parse("http://h/"), Str(name.c_str()));
        EXPECT_EQ(link.name.len(), c.storedLength) << c.length;
        if (c.length > 45) {
            EXPECT_STREQ(link.name.c_str(), (std::string(42, 'n') + "...").c_str());
        }
    }
}

TEST(WebLink, TypeNormalisationAndEffectiveType)
{
    ScopedFileTypes types;
    struct Case {
        int type;
        const char* url;
        int stored;
        int effective;
    };
    // In these cases types 10, 11, 12 and 16 are all stored as 10, and the effective type comes
    // from the scheme: http and https give 11, ftp 12, mailto 13, news 14, gopher 15 and file 16.
    // With no scheme it stays 10. Other types are kept as given.
    const Case cases[] = {
        { 10, "http://h/a.html", 10, 11 },
        { 10, "https://h/a.html", 10, 11 }, // https links are web links too
        { 12, "ftp://h/f", 10, 12 }, // given as FTP, stored as an anchor
        { 12, "http://h/a.html", 10, 11 },
        { 16, "mailto:x@h", 10, 13 },
        { 11, "news:comp.x", 10, 14 },
        { 10, "gopher://h/", 10, 15 },
        { 10, "file://c/x", 10, 16 },
        { 10, "", 10, 10 }, // an empty URL has no scheme
        { 20, "ftp://h/a.gif", 20, 20 },
        { 30, "http://h/a.html", 30, 30 },
        { 40, "", 40, 40 },
        { 50, "http://h/f.html", 50, 50 },
        { 60, "", 60, 60 },
        { 9, "http://h/", 9, 9 },
        { 17, "http://h/", 17, 17 },
    };
    for (const Case& c : cases) {
        const WebLink link(c.type, c.url[0] ? parse(c.url) : URL(), Str("x"));
        EXPECT_EQ(link.type, c.stored) << c.type << " " << c.url;
        EXPECT_EQ(link.effectiveType(), c.effective) << c.type << " " << c.url;
    }
}

TEST(WebLink, PageLinks)
{
    ScopedFileTypes types;
    struct Case {
        int type;
        const char* url;
        bool page;
    };
    // A type 10 link counts as a page only over http or https and without a query or an image
    // extension. Types 30 and 50 count, while types 20 and 40 do not.
    const Case cases[] = {
        { 10, "http://h/", true },
        { 10, "http://h/a.asp", true },
        { 10, "https://h/a.asp", true },
        { 10, "http://h/a.html?q=1", false },
        { 10, "ftp://h/a.html", false },
        { 10, "http://h/a.gif", false },
        { 30, "http://h/m.html", true },
        { 50, "http://h/f.htm", true },
        { 20, "http://h/i.html", false },
        { 40, "http://h/c/", false },
    };
    for (const Case& c : cases)
        EXPECT_EQ(WebLink(c.type, parse(c.url), Str("x")).isPageLink(), c.page) << c.type << " " << c.url;
}

TEST(WebLink, FoundOnIsKept)
{
    ScopedFileTypes types;
    // The optional fourth argument is returned by foundOn, which is empty when the argument is
    // left out.
    const WebLink link(20, parse("http://h/a.gif"), Str("a"), Str("http://h/page.html"));
    EXPECT_STREQ(link.foundOn().c_str(), "http://h/page.html");
    EXPECT_STREQ(WebLink(20, parse("http://h/a.gif"), Str("a")).foundOn().c_str(), "");
}

} // namespace
