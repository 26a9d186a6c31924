// The request target and Host value built from an address.
#include "retrieval/RequestTarget.h"

#include <gtest/gtest.h>

#include <string>

TEST(RequestTarget, EncodesWhatMayNotStandInARequestLine)
{
    struct Case {
        std::string text;
        std::string encoded;
    };
    // Each case pairs raw path bytes with the target expected; the second string is built with an
    // explicit length of 10 so its embedded NUL and trailing 'z' are kept.
    const Case cases[] = {
        { "/a b", "/a%20b" }, { std::string("/a\r\nX: 1\0z", 10), "/a%0D%0AX:%201%00z" },
        { "/\x7f\x80\xff", "/%7F%80%FF" }, { "/\"<>\\^`{|}#", "/%22%3C%3E%5C%5E%60%7B%7C%7D%23" },
        { "/%41%2f", "/%41%2f" }, // existing escapes stay
        { "/%4", "/%254" }, // a '%' that starts none
        { "/100%", "/100%25" }, { "/%zz", "/%25zz" },
        { "/:@!$&'()*+,;=?/-._~[]", "/:@!$&'()*+,;=?/-._~[]" }, // reserved and unreserved stay
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(encodeTargetBytes(c.text), c.encoded);
    }
}

TEST(RequestTarget, OriginAndAbsoluteForm)
{
    struct Case {
        const char* address;
        const char* host;
        const char* origin;
        const char* absolute;
    };
    // The fragment never reaches the target or Host, and an address with no path is requested as
    // "/".
    const Case cases[] = {
        { "http://h.test/a.html", "h.test", "/a.html", "http://h.test/a.html" },
        { "http://h.test:8080/d/", "h.test:8080", "/d/", "http://h.test:8080/d/" },
        { "http://h.test/s.asp?q=1&r=2#frag", "h.test", "/s.asp?q=1&r=2", "http://h.test/s.asp?q=1&r=2" },
        { "http://h.test", "h.test", "/", "http://h.test/" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        URL url;
        url.setURL(Str(c.address));
        // hostWithPort gives the Host value, requestTarget with false the origin form of path and
        // query, and with true the absolute form with scheme and host.
        EXPECT_EQ(hostWithPort(url), c.host);
        EXPECT_EQ(requestTarget(url, false), c.origin);
        EXPECT_EQ(requestTarget(url, true), c.absolute);
    }
}

TEST(RequestTarget, HostCarriesLiteralsAndAPortOtherThanTheSchemesStandardOne)
{
    // The port is left out only when it is the scheme's standard one: https:443 drops it, while
    // https:80 and http:443 keep theirs.
    const struct {
        const char* address;
        const char* host;
    } cases[] = {
        { "https://h.test/", "h.test" },
        { "https://h.test:443/", "h.test" },
        { "https://h.test:8443/", "h.test:8443" },
        { "https://h.test:80/", "h.test:80" },
        { "http://h.test:443/", "h.test:443" },
        // IPv6 literals keep their brackets.
        { "http://[::1]:8080/x.html", "[::1]:8080" },
        { "http://[::1]/", "[::1]" },
        { "https://[2001:db8::1]/", "[2001:db8::1]" },
        { "https://[2001:db8::1]:8443/", "[2001:db8::1]:8443" },
    };
    for (const auto& c : cases) {
        URL url;
        url.setURL(Str(c.address));
        EXPECT_EQ(hostWithPort(url), c.host) << c.address;
    }
}

// What is requested for a link is what is printed for it (without its
// fragment): "//" in a path, a query holding "/", "?" or another address.
TEST(RequestTarget, LinksAreRequestedAsTheyArePrinted)
{
    // Links are resolved against this page; the printed address, less its fragment, must equal the
    // absolute-form target, so "//" in paths and slashes or question marks in queries are neither
    // collapsed nor encoded.
    URL page;
    page.setURL(Str("http://h.test/dir/p.html"));
    const char* const links[] = {
        "a//b.html",
        "/x//y.html",
        "search?q=a/b",
        "?baz=http://foo.bar?tar&par",
        "/fish/?salmon",
        "g;x=1/./y",
        "../d.html#x/../y",
        "http://h.test/index?php",
    };
    for (const char* link : links) {
        SCOPED_TRACE(link);
        URL url;
        url.setURL(page, Str(link));
        Str printed;
        // getURLString returns 0 when it could print the address.
        ASSERT_EQ(url.getURLString(printed, 0), 0);
        EXPECT_EQ(requestTarget(url, true), static_cast<const char*>(printed));
    }
}
