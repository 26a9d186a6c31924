// IPv6 literal hosts in brackets: parsed, printed, resolved against and
// compared; malformed brackets make the address invalid.
#include "URLText.h"

#include "foundation/MemBlock.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(URLIPv6, LiteralHostsKeepTheirBrackets)
{
    // The brackets stay part of the host text, and the case of hex digits is kept as written. The
    // scheme's standard port fills in a missing or empty port. The row with no scheme at all,
    // "[::1]:8080/x.html", is read as http.
    const ParsedCase cases[] = {
        { "http://[::1]:8080/x.html", 1, "[::1]", 8080, "/", "x.html", "http://[::1]:8080/x.html" },
        { "http://[::1]/", 1, "[::1]", 80, "/", "", "http://[::1]/" },
        { "http://[::1]", 1, "[::1]", 80, "/", "", "http://[::1]/" },
        { "http://[::1]:/a/", 1, "[::1]", 80, "/a/", "", "http://[::1]/a/" },
        { "https://[2001:DB8::1]/docs", 7, "[2001:DB8::1]", 443, "/docs/", "",
            "https://[2001:DB8::1]/docs/" },
        { "https://[2001:db8::1]:8443/a/p.html?q#f", 7, "[2001:db8::1]", 8443, "/a/", "p.html",
            "https://[2001:db8::1]:8443/a/p.html?q#f" },
        { "http://[::ffff:127.0.0.1]:81/", 1, "[::ffff:127.0.0.1]", 81, "/", "",
            "http://[::ffff:127.0.0.1]:81/" },
        { "http://user:pw@[::1]:81/", 1, "[::1]", 81, "/", "", "http://[::1]:81/" },
        { "[::1]:8080/x.html", 1, "[::1]", 8080, "/", "x.html", "http://[::1]:8080/x.html" },
        // A bracket that does not start the host is an ordinary character,
        // as it always was.
        { "http://h[1]/", 1, "h[1]", 80, "/", "", "http://h[1]/" },
    };
    for (const ParsedCase& c : cases)
        expectParsed(c);
}

TEST(URLIPv6, MalformedBracketsMakeTheAddressInvalid)
{
    // Each address here must be refused. The loop below tries it three ways: parsed alone,
    // resolved as a link on an http page, and as a scheme-relative "//" reference on an https
    // page.
    const char* const addresses[] = {
        "http://[::1/x.html", // no "]"
        "http://[::1", "http://[/x.html", "http://[]/",
        "http://[:]/", // too short to be an address
        "http://[1]/", // no ":"
        "http://[::1]x/", // text after "]"
        "http://[::1]:80x/", "http://[::1]:0/", "http://[::1]:65536/", "http://[::1]]/",
        "http://[::1]:81:82/",
        "http://[fe80::1%25eth0]/", // zones are not accepted
        "http://[v1.x]/", "http://[::g]/",
        "http://[1111:2222:3333:4444:5555:6666:7777:8888:9999:aaaa]/", // longer than any address
    };
    for (const char* address : addresses) {
        SCOPED_TRACE(address);
        EXPECT_EQ(parse(address).getType(), -1);
        URL link;
        link.setURL(parse("http://h/p.html"), Str(address));
        EXPECT_EQ(link.getType(), -1);
        std::string scheme(address);
        URL hostOnly;
        // substr from the first "//" drops the scheme, so the bracketed host is reached only
        // through the scheme-relative branch of resolving. Every listed address contains "//", so
        // find never returns npos here.
        hostOnly.setURL(parse("https://h/p.html"), Str(scheme.substr(scheme.find("//")).c_str()));
        EXPECT_EQ(hostOnly.getType(), -1);
    }
}

TEST(URLIPv6, LinksResolveAgainstALiteralHost)
{
    // Relative links keep the base's bracketed host and port. A "//" reference to a literal takes
    // the base's scheme but only its own port, or that scheme's standard one.
    const struct {
        const char* base;
        const char* ref;
        const char* printed;
    } cases[] = {
        { "http://[::1]:8080/a/p.html", "q.html", "http://[::1]:8080/a/q.html" },
        { "http://[::1]:8080/a/p.html", "../b/q.html#f", "http://[::1]:8080/b/q.html#f" },
        { "http://[::1]:8080/a/p.html", "/r.html", "http://[::1]:8080/r.html" },
        { "https://[2001:db8::1]/a/p.html", "#s", "https://[2001:db8::1]/a/p.html#s" },
        { "https://h/p.html", "//[2001:db8::2]:8443/x.js", "https://[2001:db8::2]:8443/x.js" },
        { "http://h/p.html", "//[::1]/x.js", "http://[::1]/x.js" },
        { "http://[::1]/p.html", "http://[::2]:81/", "http://[::2]:81/" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.base) + " + " + c.ref);
        EXPECT_EQ(printed(resolve(c.base, c.ref)), c.printed);
    }
}

TEST(URLIPv6, ComparingLiteralHosts)
{
    // Each row pairs two addresses with two flags checked by expectCompared. In these rows, hex
    // case, the fragment and an explicit standard port leave the first flag at 1.
    const ComparedCase cases[] = {
        { "http://[::1]/a.html", "http://[::1]:80/a.html#x", 1, 1 },
        { "http://[2001:DB8::1]/a.html", "http://[2001:db8::1]/a.html", 1, 1 },
        { "http://[::1]/a.html", "http://[::1]:8080/a.html", 0, 1 },
        { "http://[::1]/a.html", "https://[::1]/a.html", 0, 1 },
        // Each literal is its own domain, never the empty domain of a
        // dotless name.
        { "http://[::1]/", "http://[::2]/", 0, 0 },
        { "http://[::1]/", "http://localhost/", 0, 0 },
        { "http://[::ffff:10.0.2.3]/", "http://[::ffff:10.1.2.3]/", 0, 0 },
    };
    for (const ComparedCase& c : cases)
        expectCompared(c);
    Str domain;
    // getDomain lower-cases the literal but keeps it whole, brackets included, rather than taking
    // the last two dot-separated labels as for a name.
    parse("http://[2001:DB8::1]/").getDomain(domain);
    EXPECT_EQ(text(domain), "[2001:db8::1]");
}

TEST(URLIPv6, LiteralHostsAreWrittenAndReadBack)
{
    // The reference page has a literal host and port of its own. The first address shares its host
    // and directory, while the others differ from it in scheme or port.
    const URL page = parse("http://[::1]:8080/a/p.html");
    for (const char* address :
        { "http://[::1]:8080/a/b.html", "https://[2001:db8::1]/x/", "http://[::1]/" }) {
        SCOPED_TRACE(address);
        const URL u = parse(address);
        MemBlock mb;
        u.ConvertToMemBlock(mb, page);
        URL back;
        // Reading must use the page used for writing. Only the printed form and sameURL are
        // checked here, not each field.
        ASSERT_EQ(back.ConvertFromMemBlock(mb, page), 0);
        EXPECT_EQ(printed(back), printed(u));
        EXPECT_EQ(back.sameURL(u), 1);
    }
}

} // namespace
