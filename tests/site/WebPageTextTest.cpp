/*
 * Tests WebPage::loadText against responses saved in a page cache; its first two flags select the
 * response head and the body, and each case checks all four combinations. Where the saved text
 * opens with a head ended by a blank line, that head is split off. Text with no such head is all
 * body, and a head that never ends is all head. A page that was never saved makes loadText fail
 * and empties its output.
 */
#include "site/WebPage.h"

#include "FakeMimeTypes.h"
#include "cache/Cache.h"
#include "support/ScratchCache.h"
#include "url/URL.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

// Builds a URL from text with setURL.
URL parse(const char* text)
{
    URL url;
    url.setURL(Str(text));
    return url;
}

// A page cache in a folder of its own for the suite's tests.
class WebPageTextTest : public ::testing::Test {
protected:
    // One scratch cache serves the whole suite; it is made before the first test and deleted after
    // the last.
    static void SetUpTestSuite() { s_cache = new ScratchCache("tw-webpage-text"); }
    static void TearDownTestSuite()
    {
        delete s_cache;
        s_cache = nullptr;
    }
    static inline ScratchCache* s_cache = nullptr;
    ScopedFileTypes types;
};

TEST_F(WebPageTextTest, SplitsTheCachedResponseBetweenHeadAndBody)
{
    const std::string headers = "HTTP/1.0 200 OK\r\nContent-Type: text/html\r\n\r\n";
    const std::string body = "<html><title>T</title>x < y</html>";
    const std::string linkHead = "HTTP/1.1 200 OK\r\nLink: </a.css>; rel=preload\r\n\r\n";
    struct Case {
        const char* url;
        std::string cached;
        std::string whole;
        std::string head;
        std::string tail;
    };
    const Case cases[] = {
        { "http://h/a.html", headers + body, headers + body, headers, body },
        { "http://h/b.html", body, body, "", body }, // starts with '<'
        { "http://h/c.html", "no markup", "no markup", "", "no markup" },
        // A header holding a '<' stays in the head.
        { "http://h/d.html", linkHead + body, linkHead + body, linkHead, body },
        // A head that never ends has no body.
        { "http://h/e.html", "HTTP/1.1 200 OK\r\nX: <a>", "HTTP/1.1 200 OK\r\nX: <a>",
            "HTTP/1.1 200 OK\r\nX: <a>", "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        const WebPage page(parse(c.url));
        ASSERT_EQ(CacheSavePage(page.url, Str(""), Str(c.cached.c_str())), 0);
        // out starts non-empty, so each call is seen to replace its contents rather than append to
        // them.
        Str out("stale");
        EXPECT_EQ(page.loadText(out, 1, 1), 0);
        EXPECT_EQ(std::string(out), c.whole);
        EXPECT_EQ(page.loadText(out, 1, 0), 0);
        EXPECT_EQ(std::string(out), c.head);
        EXPECT_EQ(page.loadText(out, 0, 1), 0);
        EXPECT_EQ(std::string(out), c.tail);
        EXPECT_EQ(page.loadText(out, 0, 0), 0);
        // With neither part asked for, the result is empty but the call still returns 0.
        EXPECT_EQ(std::string(out), "");
    }
}

TEST_F(WebPageTextTest, UncachedPageFails)
{
    const WebPage page(parse("http://h/never-saved.html"));
    Str out("stale");
    EXPECT_EQ(page.loadText(out, 1, 1), 1);
    EXPECT_STREQ(out, "");
}

} // namespace
