// https addresses: their own type code and port, kept through resolving,
// comparing and serialising.
#include "URLText.h"

#include "foundation/MemBlock.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(URLHttps, ParsesWithItsOwnTypeAndPort)
{
    const ParsedCase cases[] = {
        { "https://h/", 7, "h", 443, "/", "", "https://h/" },
        { "HTTPS://Host/a/p.html?q#f", 7, "Host", 443, "/a/", "p.html", "https://Host/a/p.html?q#f" },
        { "https://h:443/", 7, "h", 443, "/", "", "https://h:443/" },
        { "https://h:8443/docs", 7, "h", 8443, "/docs/", "", "https://h:8443/docs/" },
        { "https://h:80/", 7, "h", 80, "/", "", "https://h:80/" },
        { "https://h:/x.html", 7, "h", 443, "/", "x.html", "https://h/x.html" },
        { "https://u:p@h/", 7, "h", 443, "/", "", "https://h/" },
        { "https://h/a/../b.html", 7, "h", 443, "/", "b.html", "https://h/b.html" },
        // A scheme that only starts like https is not one.
        { "httpsx://h/", 1, "h", 80, "/", "", "http://h/" },
        { "http://h:443/", 1, "h", 443, "/", "", "http://h:443/" },
    };
    for (const ParsedCase& c : cases)
        expectParsed(c);
    // Port 0 and ports above 65535 make the address invalid, which getType reports as -1.
    EXPECT_EQ(parse("https://h:0/").getType(), -1);
    EXPECT_EQ(parse("https://h:65536/").getType(), -1);
}

TEST(URLHttps, KindOfAddress)
{
    // An .html name over https is HTML and web but not http, so isHttp is the narrow check and
    // isWeb covers both schemes.
    const URL https = parse("https://h/x.html");
    EXPECT_EQ(https.isHttps(), 1);
    EXPECT_EQ(https.isWeb(), 1);
    EXPECT_EQ(https.isHttp(), 0);
    EXPECT_EQ(https.isHtml(), 1);
    EXPECT_EQ(https.getStdPort(), 443);
    EXPECT_EQ(parse("https://h/").isHtml(), 1);
    EXPECT_EQ(parse("https://h/x.gif").isHtml(), 0);
    // A query turns an .html address from HTML into CGI, so in these rows isHtml and isCgiBin
    // never both hold.
    EXPECT_EQ(parse("https://h/x.html?q=1").isHtml(), 0);
    EXPECT_EQ(parse("https://h/x.html?q=1").isCgiBin(), 1);

    const URL http = parse("http://h/");
    EXPECT_EQ(http.isWeb(), 1);
    EXPECT_EQ(http.isHttps(), 0);
    EXPECT_EQ(http.getStdPort(), 80);
    EXPECT_EQ(parse("ftp://h/").isWeb(), 0);
}

TEST(URLHttps, RelativeLinksKeepThePagesScheme)
{
    // Each row gives a page, a reference on it, and the printed address the reference must resolve
    // to.
    const struct {
        const char* base;
        const char* ref;
        const char* printed;
    } cases[] = {
        { "https://h/a/p.html", "q.html", "https://h/a/q.html" },
        { "https://h/a/p.html", "../q.html", "https://h/q.html" },
        { "https://h/a/p.html", "/r/q.html", "https://h/r/q.html" },
        { "https://h/a/p.html?x", "#s", "https://h/a/p.html?x#s" },
        { "https://h:8443/a/p.html", "q.html", "https://h:8443/a/q.html" },
        // "//host" takes the page's scheme and that scheme's standard port.
        { "https://h/p.html", "//cdn/x.js", "https://cdn/x.js" },
        { "https://h:8443/p.html", "//cdn/x.js", "https://cdn/x.js" },
        { "http://h/p.html", "//cdn/x.js", "http://cdn/x.js" },
        // An absolute link says its own scheme.
        { "https://h/p.html", "http://h/q.html", "http://h/q.html" },
        { "http://h/p.html", "https://h/q.html", "https://h/q.html" },
        { "https://h/p.html", "mailto:me@h", "mailto:me@h" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.base) + " + " + c.ref);
        URL u;
        u.setURL(parse(c.base), Str(c.ref));
        EXPECT_EQ(printed(u), c.printed);
    }
    // The printed form cannot show this, because 443 is the standard port and is not printed. So
    // the type and port are read directly, proving that the page's 8443 was not carried over to
    // the new host.
    URL cdn;
    cdn.setURL(parse("https://h:8443/p.html"), Str("//cdn/x.js"));
    EXPECT_EQ(cdn.getType(), 7);
    EXPECT_EQ(cdn.getPort(), 443);
}

TEST(URLHttps, SameSiteButNotTheSamePageAsHttp)
{
    // Each row pairs two addresses with two flags checked by expectCompared. By these rows, the
    // https and http forms of one path differ in the first flag but agree in the second.
    const ComparedCase cases[] = {
        { "https://h.org/a.html", "https://H.org/a.html#x", 1, 1 },
        { "https://h.org/a.html", "https://h.org:443/a.html", 1, 1 },
        { "https://h.org/a.html", "http://h.org/a.html", 0, 1 },
        // Same type number would be the only difference left: the port.
        { "https://h.org:80/a.html", "http://h.org/a.html", 0, 1 },
        { "https://h.org/a.html", "http://h.org:443/a.html", 0, 1 },
        { "https://www.h.org/", "http://h.org/", 0, 1 },
        { "https://h.org/a.html", "https://h.org:8443/a.html", 0, 1 },
        { "https://h.org/", "https://g.org/", 0, 0 },
    };
    for (const ComparedCase& c : cases)
        expectCompared(c);
}

TEST(URLHttps, TypeSevenIsWrittenAndReadBack)
{
    // Type 7 sits in the flags word's type bits; the standard port is not
    // written, and reading it back gives 443 again.
    MemBlock root;
    // With no reference, the https root is written as four bytes. The whole byte string is
    // compared, so any change to the layout shows up here.
    parse("https://h/").ConvertToMemBlock(root);
    const unsigned char* p = static_cast<const unsigned char*>(static_cast<const void*>(root.getAddr()));
    EXPECT_EQ(
        std::vector<unsigned char>(p, p + root.len()), (std::vector<unsigned char> { 0x97, 0x00, 1, 'h' }));

    // Every address is written against this page and read back against it. Writer and reader must
    // share one reference for the compact form to decode.
    const URL page = parse("https://h/a/p.html");
    const URL urls[] = {
        parse("https://h/"),
        parse("https://h/a/b.html?q#f"),
        parse("https://h:8443/a/"),
        parse("https://h:443/x.html"),
        parse("http://h/a/b.html"),
    };
    for (const URL& u : urls) {
        SCOPED_TRACE(printed(u));
        MemBlock mb;
        u.ConvertToMemBlock(mb, page);
        URL back;
        // ASSERT ends the test if reading fails, since the checks below would then compare a URL
        // that was never read.
        ASSERT_EQ(back.ConvertFromMemBlock(mb, page), 0);
        EXPECT_EQ(back.getType(), u.getType());
        // The port is compared on its own because a standard port is not written: reading must
        // restore 443 for https and 80 for http from the type alone.
        EXPECT_EQ(back.getPort(), u.getPort());
        EXPECT_EQ(printed(back), printed(u));
        EXPECT_EQ(back.sameURL(u), 1);
    }
}

} // namespace
