// Parsing, resolving, printing and comparing addresses.
#include "url/URL.h"

#include "foundation/MemBlock.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Copies the Str's characters into a std::string through its conversion to const char*, so gtest
// can compare and print them; that pointer must not be null.
std::string text(const Str& s)
{
    return std::string(static_cast<const char*>(s));
}

// Parses an absolute address and records a failure unless setURL returns 0. By the cases below, a
// refused address still returns 0 and is marked by getType -1 instead.
URL parse(const char* address)
{
    URL u;
    EXPECT_EQ(u.setURL(Str(address)), 0);
    return u;
}

// Prints the address into a fresh Str; withBookmark 0 leaves out the "#" part. A return other than
// 0 is recorded as a failure, as happens for an invalid URL, which returns -1.
std::string printed(const URL& u, int withBookmark = 1)
{
    Str out;
    EXPECT_EQ(u.getURLString(out, withBookmark), 0);
    return text(out);
}

// Resolves ref against the parsed base and prints the result, fragment included, failing if setURL
// reports an error.
std::string resolved(const char* base, const char* ref)
{
    URL u;
    EXPECT_EQ(u.setURL(parse(base), Str(ref)), 0);
    return printed(u);
}

// One row per address: the fields the parser must split out, then the printed form that must join
// them again.
struct AbsoluteCase {
    const char* address;
    int type;
    const char* host;
    int port;
    const char* dir;
    const char* filename;
    const char* cgiArgs;
    const char* bookmark;
    const char* printed;
};

TEST(URLParse, SplitsAbsoluteAddresses)
{
    // Directories always start and end with "/", and file names hold no "/". The query and
    // fragment are kept without their "?" and "#". Printing lower-cases the scheme but keeps the
    // case of host and path, and even the empty address gives an http URL with an empty host and
    // the root directory.
    const AbsoluteCase cases[] = {
        { "a.org", 1, "a.org", 80, "/", "", "", "", "http://a.org/" },
        { "http://Host:8080/a/b/page.HTML?x=1#top", 1, "Host", 8080, "/a/b/", "page.HTML", "x=1", "top",
            "http://Host:8080/a/b/page.HTML?x=1#top" },
        { "a.org:8080", 1, "a.org", 8080, "/", "", "", "", "http://a.org:8080/" },
        // A dotless path names a directory when its last segment has two or more characters.
        { "http://h/docs", 1, "h", 80, "/docs/", "", "", "", "http://h/docs/" },
        { "http://h/d", 1, "h", 80, "/", "d", "", "", "http://h/d" },
        { "http://h/a/b", 1, "h", 80, "/a/", "b", "", "", "http://h/a/b" },
        { "http://h/r1.2/docs", 1, "h", 80, "/r1.2/", "docs", "", "", "http://h/r1.2/docs" },
        // The fragment starts at the first "#", the query at the first "?"
        // before it; both are kept as written and printed. The directory
        // rule looks at the path only: a "/" or "." in the query changes
        // nothing.
        { "http://h/cgi-bin/search?q=a/b", 1, "h", 80, "/cgi-bin/search/", "", "q=a/b", "",
            "http://h/cgi-bin/search/?q=a/b" },
        { "http://h/cgi-bin/s.cgi?q=a/b", 1, "h", 80, "/cgi-bin/", "s.cgi", "q=a/b", "",
            "http://h/cgi-bin/s.cgi?q=a/b" },
        { "http://h/search?q=1", 1, "h", 80, "/search/", "", "q=1", "", "http://h/search/?q=1" },
        { "http://h/docs?v=1.2", 1, "h", 80, "/docs/", "", "v=1.2", "", "http://h/docs/?v=1.2" },
        { "http://h/s.cgi?q=1", 1, "h", 80, "/", "s.cgi", "q=1", "", "http://h/s.cgi?q=1" },
        { "http://h/x.html#b?q", 1, "h", 80, "/", "x.html", "", "b?q", "http://h/x.html#b?q" },
        { "http://h/x.html?q#b", 1, "h", 80, "/", "x.html", "q", "b", "http://h/x.html?q#b" },
        { "http://h/x.html#", 1, "h", 80, "/", "x.html", "", "", "http://h/x.html" },
        { "http://h/x.y/?q", 1, "h", 80, "/x.y/", "", "q", "", "http://h/x.y/?q" },
        { "http://h/?id=fish", 1, "h", 80, "/", "", "id=fish", "", "http://h/?id=fish" },
        { "http://h/fish/?salmon", 1, "h", 80, "/fish/", "", "salmon", "", "http://h/fish/?salmon" },
        { "http://h/p.php?baz=http://foo.bar?tar&par", 1, "h", 80, "/", "p.php", "baz=http://foo.bar?tar&par",
            "", "http://h/p.php?baz=http://foo.bar?tar&par" },
        { "http://h/#top", 1, "h", 80, "/", "", "", "top", "http://h/#top" },
        // Schemes, unknown ones counting as HTTP, with their standard ports.
        { "WAIS://h/", 1, "h", 80, "/", "", "", "", "http://h/" },
        { "FILE://c/x.txt", 2, "c", 0, "/", "x.txt", "", "", "file://c/x.txt" },
        { "ftp://ftp.x.org/pub/", 3, "ftp.x.org", 21, "/pub/", "", "", "", "ftp://ftp.x.org/pub/" },
        { "gopher://g/", 4, "g", 0, "/", "", "", "", "gopher://g/" },
        { "News://n/", 5, "n", 119, "/", "", "", "", "news://n/" },
        { "mailto://m", 6, "m", 110, "/", "", "", "", "mailto:m/" },
        // A scheme counts only at the start: a "//" later on is no scheme's.
        { "a.org/go.cgi?to=ftp://b/x.gif", 1, "a.org", 80, "/", "go.cgi", "to=ftp://b/x.gif", "",
            "http://a.org/go.cgi?to=ftp://b/x.gif" },
        { "h/a//b.html", 1, "h", 80, "/a//", "b.html", "", "", "http://h/a//b.html" },
        { "", 1, "", 80, "/", "", "", "", "http:///" },
        // A leading "//" names a host without a scheme.
        { "//h/x.html", 1, "h", 80, "/", "x.html", "", "", "http://h/x.html" },
        // Credentials before the host are dropped; an "@" after "?" is not one.
        { "http://user@h:81/", 1, "h", 81, "/", "", "", "", "http://h:81/" },
        { "http://u:p@h.test/a.html", 1, "h.test", 80, "/", "a.html", "", "", "http://h.test/a.html" },
        { "http://a@b@h/", 1, "h", 80, "/", "", "", "", "http://h/" },
        { "http://h/p.cgi?to=a@b", 1, "h", 80, "/", "p.cgi", "to=a@b", "", "http://h/p.cgi?to=a@b" },
        // The host ends at "?" or "#" as well as at "/".
        { "http://h?to=a@b", 1, "h", 80, "/", "", "to=a@b", "", "http://h/?to=a@b" },
        { "http://h#f", 1, "h", 80, "/", "", "", "f", "http://h/#f" },
        { "mailto://me@h", 6, "me@h", 110, "/", "", "", "", "mailto:me@h/" },
        // Ports: 1 to 65535, digits only; an empty port is the standard one.
        { "http://h:/x.html", 1, "h", 80, "/", "x.html", "", "", "http://h/x.html" },
        { "ftp://h:/", 3, "h", 21, "/", "", "", "", "ftp://h/" },
        { "http://h:1/", 1, "h", 1, "/", "", "", "", "http://h:1/" },
        { "http://h:65535/", 1, "h", 65535, "/", "", "", "", "http://h:65535/" },
        { "http://h:00080/", 1, "h", 80, "/", "", "", "", "http://h:80/" },
        // Dot segments of the path are removed, whole segments only.
        { "http://h/a/../b.html", 1, "h", 80, "/", "b.html", "", "", "http://h/b.html" },
        { "http://h/../x.html", 1, "h", 80, "/", "x.html", "", "", "http://h/x.html" },
        { "http://h/a/./b/./c.html", 1, "h", 80, "/a/b/", "c.html", "", "", "http://h/a/b/c.html" },
        { "http://h/a/b/c/../../../../d.html", 1, "h", 80, "/", "d.html", "", "", "http://h/d.html" },
        { "http://h/a/b/..", 1, "h", 80, "/a/", "", "", "", "http://h/a/" },
        { "http://h/a/.", 1, "h", 80, "/a/", "", "", "", "http://h/a/" },
        { "http://h/a/../docs", 1, "h", 80, "/docs/", "", "", "", "http://h/docs/" },
        { "http://h/v1..2/.x/x..html", 1, "h", 80, "/v1..2/.x/", "x..html", "", "",
            "http://h/v1..2/.x/x..html" },
        { "http://h//a/../b.html", 1, "h", 80, "//", "b.html", "", "", "http://h//b.html" },
        { "http://h/a/../s.cgi?q=..#..", 1, "h", 80, "/", "s.cgi", "q=..", "..", "http://h/s.cgi?q=..#.." },
        { "http://h/a/../s?q=a/../b", 1, "h", 80, "/", "s", "q=a/../b", "", "http://h/s?q=a/../b" },
    };
    // Each row checks the type, all six texts and port, and then the printed text.
    for (const AbsoluteCase& c : cases) {
        SCOPED_TRACE(c.address);
        URL u = parse(c.address);
        EXPECT_EQ(u.getType(), c.type);
        EXPECT_EQ(text(u.getHost()), c.host);
        EXPECT_EQ(u.getPort(), c.port);
        EXPECT_EQ(text(u.getDir()), c.dir);
        EXPECT_EQ(text(u.getFilename()), c.filename);
        EXPECT_EQ(text(u.getCgiArgs()), c.cgiArgs);
        EXPECT_EQ(text(u.getBookmark()), c.bookmark);
        EXPECT_EQ(printed(u), c.printed);
    }
}

TEST(URLParse, PortsThatCannotBeFetchedMakeTheAddressInvalid)
{
    // Only plain digits from 1 to 65535 are accepted. This includes refusing 65616, which a cut to
    // 16 bits would turn into 80, and a bad port that follows credentials.
    const char* const addresses[] = {
        "http://h:0/",
        "http://h:65536/",
        "http://h:65616/x.html", // would wrap to port 80
        "http://h:999999999999999999999999999999/x.html",
        "http://h:-1/",
        "http://h:+80/",
        "http://h: 80/",
        "http://h:abc/",
        "http://h:80x/",
        "http://h:80:81/",
        "http://u:p@h:x/",
        "ftp://h:0021x/pub/",
    };
    for (const char* address : addresses) {
        SCOPED_TRACE(address);
        // Starting from a fully set address shows that a refused parse empties the host, directory
        // and file name rather than leaving the old ones.
        URL u = parse("http://stale:8080/old/p.html?q#b");
        EXPECT_EQ(u.setURL(Str(address)), 0);
        EXPECT_EQ(u.getType(), -1);
        EXPECT_EQ(u.isValid(), 0);
        EXPECT_EQ(u.isHtml(), 0);
        EXPECT_EQ(text(u.getHost()), "");
        EXPECT_EQ(text(u.getDir()), "");
        EXPECT_EQ(text(u.getFilename()), "");
        // On a refused address getURLString returns -1 and leaves its output alone, so "old"
        // survives. The empty URL below does the opposite and clears it.
        Str out("old");
        EXPECT_EQ(u.getURLString(out, 1), -1);
        EXPECT_EQ(text(out), "old");
        // A link written with such a port is refused as well.
        URL link;
        // Resolving a link on a page goes through the same port check as parsing alone.
        link.setURL(parse("http://h/p.html"), Str(address));
        EXPECT_EQ(link.getType(), -1);
    }
}

TEST(URLParse, ReparsingReplacesEveryText)
{
    // Parsing again over an address that had a query and a fragment must clear both when the new
    // text has neither.
    URL u = parse("http://h/a/p.html?q=1#b");
    u.setURL(Str("ftp://g/"));
    EXPECT_EQ(printed(u), "ftp://g/");
    EXPECT_EQ(text(u.getCgiArgs()), "");
    EXPECT_EQ(text(u.getBookmark()), "");
}

TEST(URLPrint, BookmarkOnlyOnRequestAndOutputAppended)
{
    URL u = parse("http://Host:8080/a/b/page.HTML?x=1#top");
    EXPECT_EQ(printed(u, 0), "http://Host:8080/a/b/page.HTML?x=1");
    // getURLString appends to what the output already holds: "see " stays in front of the address.
    Str out("see ");
    EXPECT_EQ(u.getURLString(out, 1), 0);
    EXPECT_EQ(text(out), "see http://Host:8080/a/b/page.HTML?x=1#top");
}

TEST(URLPrint, EmptyUrlEmptiesOutputAndInvalidLeavesIt)
{
    // A default-constructed URL prints as nothing and returns 0. Unlike a real address, it empties
    // the output instead of appending to it.
    URL empty;
    Str out("old");
    EXPECT_EQ(empty.getURLString(out, 1), 0);
    EXPECT_EQ(text(out), "");

    MemBlock mb;
    // The record 0xFFFF read from a block gives an invalid URL without any parse.
    mb.cat(0xFFFF, 2);
    URL invalid;
    ASSERT_EQ(invalid.ConvertFromMemBlock(mb), 0);
    EXPECT_EQ(invalid.isValid(), 0);
    out = "old";
    EXPECT_EQ(invalid.getURLString(out, 1), -1);
    EXPECT_EQ(text(out), "old");
}

struct ResolveCase {
    const char* base;
    const char* ref;
    const char* printed;
};

TEST(URLResolve, ResolvesLinksAgainstTheirPage)
{
    // Quotes and surrounding spaces are stripped from a reference, and a tab inside it becomes a
    // space. Surplus ".." segments stop at the root, and an empty reference gives the page itself,
    // query included.
    const ResolveCase cases[] = {
        { "http://h/x/y/p.html", "../img/a.gif", "http://h/x/img/a.gif" },
        { "http://h/a/p.html", "q.html", "http://h/a/q.html" },
        { "http://h/a/p.html", "./q.html", "http://h/a/q.html" },
        { "http://h/a/p.html", "sub/q.html#f", "http://h/a/sub/q.html#f" },
        { "http://h:8080/a/p.html", "q.html", "http://h:8080/a/q.html" },
        { "http://h/a/b/p.html", "../../../../q.html", "http://h/q.html" },
        { "http://h/a/p.html", "b..c/q.html", "http://h/a/b..c/q.html" },
        { "http://h/a/p.html?x", "", "http://h/a/p.html?x" },
        { "http://h/a/p.html", "  \"q.html\"  ", "http://h/a/q.html" },
        { "http://h/a/p.html", "x\ty.html", "http://h/a/x y.html" },
        { "http://h/a/p.html", "/root/q.html#f", "http://h/root/q.html#f" },
        // A reference starting with "/" loses its dot segments.
        { "http://h/a/p.html", "/x/../q.html", "http://h/q.html" },
        { "http://h/a/p.html", "/../q.html", "http://h/q.html" },
        { "http://h/a/p.html", "/./b/./q.html#../f", "http://h/b/q.html#../f" },
        { "http://h/a/p.html", "/x/../s.cgi?q=../y", "http://h/s.cgi?q=../y" },
        // A "/" or "//" inside a relative path stays; "//" only at the start
        // names a host.
        { "http://h/a/p.html", "b//c.html", "http://h/a/b//c.html" },
        { "http://h/a/p.html", "/x//y/../c.html", "http://h/x//c.html" },
        // "//" starts another host, reached with the page's scheme and that
        // scheme's standard port.
        { "http://h/p.html", "//cdn/x.js", "http://cdn/x.js" },
        { "http://h:8080/p.html", "//cdn/x.js", "http://cdn/x.js" },
        { "ftp://f/pub/", "//g/x.gz", "ftp://g/x.gz" },
        { "http://h/p.html", "//u:p@cdn:81/a/../x.js", "http://cdn:81/x.js" },
        { "http://h/p.html", "//cdn", "http://cdn/" },
        { "http://h/p.html", "  //cdn/x.js  ", "http://cdn/x.js" },
        { "http://h/a/p.html", "http://u:p@g/x/./y.html", "http://g/x/y.html" },
        // Absolute references, mail and news.
        { "http://h/a/p.html", "ftp://f/x", "ftp://f/x" },
        { "http://h/a/p.html", "HTTP://Other:81/d/", "http://Other:81/d/" },
        { "http://h/a/p.html", "MAILTO:someone", "mailto:someone" },
        { "http://h/a/p.html", "mailto:", "mailto:" },
        { "http://h/a/p.html", "news:comp.lang", "news://comp.lang" },
        { "http://h/a/p.html", "mailto:a@b?subject=http://x", "mailto:a@b?subject=http://x" },
        // "http:g" on an http page is the relative "g".
        { "http://h/a/p.html", "http:g.html", "http://h/a/g.html" },
        { "https://h/a/p.html", "HTTPS:g.html", "https://h/a/g.html" },
        // Fragments and queries: a fragment keeps the page's query, a query
        // replaces it; a query holding another address stays whole.
        { "http://h/a/p.html?q=1", "#s2", "http://h/a/p.html?q=1#s2" },
        { "http://h/a/p.html", "?x=1", "http://h/a/p.html?x=1" },
        { "http://h/a/p.html", "q.cgi?x=1#f", "http://h/a/q.cgi?x=1#f" },
        { "http://h/a/p.html", "?baz=http://foo.bar?tar&par",
            "http://h/a/p.html?baz=http://foo.bar?tar&par" },
        { "http://h/a/p.html", "s?q=a/b#x/../y", "http://h/a/s?q=a/b#x/../y" },
    };
    for (const ResolveCase& c : cases) {
        SCOPED_TRACE(std::string(c.base) + " + " + c.ref);
        // resolved records a failure of its own if setURL does not return 0.
        EXPECT_EQ(resolved(c.base, c.ref), c.printed);
    }
}

// A reference with a scheme but no "//" is no path on the page's site:
// besides mail and news, and the page's own scheme, it is an invalid address.
TEST(URLResolve, OtherSchemesAreNeverRelativePaths)
{
    // Each reference names a scheme other than the page's own. "http:g.html" on an https page
    // counts as one, unlike the same reference on an http page.
    const struct {
        const char* base;
        const char* ref;
    } cases[] = {
        { "http://h/a/p.html", "javascript:alert(1)//t.html" },
        { "http://h/a/p.html", " JavaScript:go('a.html')" },
        { "http://h/a/p.html", "data:text/html,<p>x</p>" },
        { "http://h/a/p.html", "tel:+15551234" },
        { "http://h/a/p.html", "x-custom:a/b.html" },
        { "https://h/a/p.html", "http:g.html" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ref);
        URL u;
        // Refusal is not an error return: setURL still gives 0 and marks the URL with type -1 and
        // empty host and directory.
        EXPECT_EQ(u.setURL(parse(c.base), Str(c.ref)), 0);
        EXPECT_EQ(u.getType(), -1);
        EXPECT_EQ(text(u.getHost()), "");
        EXPECT_EQ(text(u.getDir()), "");
        // The condition lets the "http:g.html" row, the only one starting with 'h', pass without
        // requiring either answer from hasOtherScheme. Every other reference must be flagged.
        EXPECT_TRUE(URL::hasOtherScheme(Str(c.ref)) || c.ref[0] == 'h');
    }
    // By these three checks, an https scheme in any case with leading spaces and a colon after a
    // "/" do not count as another scheme, while ftp does even though an absolute ftp address is
    // accepted elsewhere.
    EXPECT_FALSE(URL::hasOtherScheme(Str(" HTTPS://h/")));
    EXPECT_FALSE(URL::hasOtherScheme(Str("/a:b")));
    EXPECT_TRUE(URL::hasOtherScheme(Str("ftp://f/")));
}

// Mail and news addresses parse alike whether typed or found in a page: what
// follows the scheme is no host with a port.
TEST(URLParse, MailAndNewsAddressesHaveNoHostPart)
{
    // Typed and resolved forms must print alike. news always prints with "//" after its scheme and
    // mailto never does, as in these rows.
    const struct {
        const char* address;
        int type;
        const char* host;
        const char* printed;
    } cases[] = {
        { "mailto:a@b", 6, "a@b", "mailto:a@b" },
        { "MAILTO:someone@h.test", 6, "someone@h.test", "mailto:someone@h.test" },
        { "news:comp.lang", 5, "comp.lang", "news://comp.lang" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        const URL typed = parse(c.address);
        EXPECT_EQ(typed.getType(), c.type);
        EXPECT_EQ(text(typed.getHost()), c.host);
        EXPECT_EQ(printed(typed), c.printed);
        // The same text given as a link on an http page must print exactly as the parsed one.
        EXPECT_EQ(printed(typed), resolved("http://h/p.html", c.address));
    }
}

TEST(URLResolve, FieldsOfResolvedReferences)
{
    // A fragment-only link takes its file name and query from the page and only the fragment from
    // the reference.
    URL frag;
    frag.setURL(parse("http://h/p.html?q=1"), Str("#s2"));
    EXPECT_EQ(text(frag.getFilename()), "p.html");
    EXPECT_EQ(text(frag.getBookmark()), "s2");
    EXPECT_EQ(text(frag.getCgiArgs()), "q=1");

    URL query;
    query.setURL(parse("http://h/a/p.html"), Str("q.cgi?x=1#f"));
    EXPECT_EQ(text(query.getFilename()), "q.cgi");
    EXPECT_EQ(text(query.getCgiArgs()), "x=1");
    EXPECT_EQ(text(query.getBookmark()), "f");

    // A query-only link keeps the page's file name and replaces only the query.
    URL onlyQuery;
    onlyQuery.setURL(parse("http://h/a/p.html"), Str("?x=1"));
    EXPECT_EQ(text(onlyQuery.getFilename()), "p.html");
    EXPECT_EQ(text(onlyQuery.getCgiArgs()), "x=1");

    URL cdn;
    // A "//" link takes the page's type but not its 8080 port, which becomes the scheme's standard
    // 80.
    cdn.setURL(parse("http://h:8080/p.html"), Str("//cdn/x.js"));
    EXPECT_EQ(cdn.getType(), 1);
    EXPECT_EQ(text(cdn.getHost()), "cdn");
    EXPECT_EQ(cdn.getPort(), 80);
    EXPECT_EQ(text(cdn.getDir()), "/");
    EXPECT_EQ(text(cdn.getFilename()), "x.js");

    URL mail;
    // For mail, the whole part after the scheme is held as the host, and the scheme's case does
    // not matter.
    mail.setURL(parse("http://h/"), Str("MAILTO:someone"));
    EXPECT_EQ(mail.getType(), 6);
    EXPECT_EQ(text(mail.getHost()), "someone");
}

TEST(URLResolve, MailAddressDoesNotKeepAnEarlierPort)
{
    // The target already has port 8080, and resolving a mail or news reference must not carry that
    // port into what is printed.
    URL u = parse("http://h:8080/p.html");
    u.setURL(parse("http://g/"), Str("mailto:x@y"));
    EXPECT_EQ(printed(u), "mailto:x@y");
    u = parse("http://h:8080/p.html");
    u.setURL(parse("http://g/"), Str("news:a.b"));
    EXPECT_EQ(printed(u), "news://a.b");
}

TEST(URLResolve, BaseMayBeTheUrlItself)
{
    URL u = parse("http://h/a/b/p.html?q#f");
    // u is both target and base, so the base's directory must be read before the target's fields
    // are replaced; "../" then climbs from "/a/b/" to "/a/" and the old query is dropped.
    u.setURL(u, Str("../c.html"));
    EXPECT_EQ(printed(u), "http://h/a/c.html");
    // A fragment link on the result keeps the file name c.html and adds only "#top".
    u.setURL(u, Str("#top"));
    EXPECT_EQ(printed(u), "http://h/a/c.html#top");
}

TEST(URLResolve, LongHostileLinksResolveInOnePass)
{
    std::string up;
    std::string back;
    // Each round adds 5 and 3 characters, so the references are 500000 and 300000 characters long.
    // Each "a/../" cancels itself, and the surplus ".." segments stop at the root, so both give
    // "/q.html".
    for (int i = 0; i < 100000; ++i) {
        up += "a/../";
        back += "../";
    }
    EXPECT_EQ(resolved("http://h/p.html", (up + "q.html").c_str()), "http://h/q.html");
    EXPECT_EQ(resolved("http://h/p.html", (back + "q.html").c_str()), "http://h/q.html");
}

// The examples of RFC 3986, section 5.4, against its base address (taken as
// written: by the directory rule "d;p" would name a directory). The RFC's
// "//g" is "http://g": the empty path of an http address is "/".
// "g:h" names a scheme of its own, which no URL here can hold, and is left
// out.
TEST(URLResolve, ResolvesTheExamplesOfTheStandard)
{
    URL base;
    // The base is parsed once and reused, and each row builds a fresh URL, so no result feeds into
    // the next.
    base.setURL(Str("http://a/b/c/d;p?q"), URL::kPathAsWritten);
    const struct {
        const char* ref;
        const char* printed;
    } cases[] = {
        // Normal examples (5.4.1).
        { "g", "http://a/b/c/g" },
        { "./g", "http://a/b/c/g" },
        { "g/", "http://a/b/c/g/" },
        { "/g", "http://a/g" },
        { "//g", "http://g/" },
        { "?y", "http://a/b/c/d;p?y" },
        { "g?y", "http://a/b/c/g?y" },
        { "#s", "http://a/b/c/d;p?q#s" },
        { "g#s", "http://a/b/c/g#s" },
        { "g?y#s", "http://a/b/c/g?y#s" },
        { ";x", "http://a/b/c/;x" },
        { "g;x", "http://a/b/c/g;x" },
        { "g;x?y#s", "http://a/b/c/g;x?y#s" },
        { "", "http://a/b/c/d;p?q" },
        { ".", "http://a/b/c/" },
        { "./", "http://a/b/c/" },
        { "..", "http://a/b/" },
        { "../", "http://a/b/" },
        { "../g", "http://a/b/g" },
        { "../..", "http://a/" },
        { "../../", "http://a/" },
        { "../../g", "http://a/g" },
        // Abnormal examples (5.4.2).
        { "../../../g", "http://a/g" },
        { "../../../../g", "http://a/g" },
        { "/./g", "http://a/g" },
        { "/../g", "http://a/g" },
        { "g.", "http://a/b/c/g." },
        { ".g", "http://a/b/c/.g" },
        { "g..", "http://a/b/c/g.." },
        { "..g", "http://a/b/c/..g" },
        { "./../g", "http://a/b/g" },
        { "./g/.", "http://a/b/c/g/" },
        { "g/./h", "http://a/b/c/g/h" },
        { "g/../h", "http://a/b/c/h" },
        { "g;x=1/./y", "http://a/b/c/g;x=1/y" },
        { "g;x=1/../y", "http://a/b/c/y" },
        { "g?y/./x", "http://a/b/c/g?y/./x" },
        { "g?y/../x", "http://a/b/c/g?y/../x" },
        { "g#s/./x", "http://a/b/c/g#s/./x" },
        { "g#s/../x", "http://a/b/c/g#s/../x" },
        // The reading for backward compatibility, which the RFC allows.
        { "http:g", "http://a/b/c/g" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ref);
        URL u;
        u.setURL(base, Str(c.ref));
        EXPECT_EQ(printed(u), c.printed);
    }
}

// A URL whose directory is exactly `dir`, as a site map written by an
// earlier version may hold it.
URL withDir(const std::string& dir)
{
    MemBlock mb;
    // The record is built by hand: the flags word first, then the directory, host and file name
    // texts, so the directory reaches the URL exactly as given, without going through parsing.
    mb.cat(0x0431, 2); // type 1, dir written, host written, filename written
    mb.cat(Str(dir.c_str()));
    mb.cat(Str("h"));
    mb.cat(Str("p.html"));
    URL u;
    EXPECT_EQ(u.ConvertFromMemBlock(mb), 0);
    // Confirms the directory came through unchanged before any test relies on it.
    EXPECT_EQ(text(u.getDir()), dir);
    return u;
}

// Earlier versions kept dot segments and a query's "/" in a page's
// directory. Such an address reads back and prints as it was stored, and a
// fragment link on that page names the page itself; other links resolve
// against its directory as the standard says.
TEST(URLResolve, StoredAddressesAreNotRewritten)
{
    // Each row gives the stored directory, how the stored address prints, and what the sibling
    // link "q.html" on it resolves to.
    const struct {
        const char* dir;
        const char* printed;
        const char* sibling;
    } cases[] = {
        { "/a/./b/../", "http://h/a/./b/../p.html", "http://h/a/q.html" },
        { "/search?q=1/", "http://h/search?q=1/p.html", "http://h/search?q=1/q.html" },
        { "/../x/", "http://h/../x/p.html", "http://h/x/q.html" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dir);
        const URL stored = withDir(c.dir);
        EXPECT_EQ(printed(stored), c.printed);
        URL fragment;
        fragment.setURL(stored, Str("#x"));
        // A fragment link copies the directory unchanged, so it still compares equal to the stored
        // page.
        EXPECT_EQ(text(fragment.getDir()), c.dir);
        EXPECT_EQ(fragment.sameURL(stored), 1);
        URL sibling;
        // A sibling link resolves against the directory with its dot segments removed:
        // "/a/./b/../" becomes "/a/" and "/../x/" becomes "/x/". "/search?q=1/" has no dot segment
        // and stays.
        sibling.setURL(stored, Str("q.html"));
        EXPECT_EQ(printed(sibling), c.sibling);
    }
}

// The steps of RFC 3986, section 5.2.4, applied literally: one rule per
// round on the remaining input.
std::string withoutDotSegmentsSlowly(std::string in)
{
    // out collects finished segments while in is consumed from the front. Each branch shortens in
    // by at least one character, so the loop ends.
    std::string out;
    while (!in.empty()) {
        // rfind(x, 0) == 0 checks whether in starts with x.
        if (in.rfind("../", 0) == 0) {
            in.erase(0, 3);
        } else if (in.rfind("./", 0) == 0) {
            in.erase(0, 2);
        } else if (in.rfind("/./", 0) == 0 || in == "/.") {
            in.replace(0, in == "/." ? 2 : 3, "/");
        } else if (in.rfind("/../", 0) == 0 || in == "/..") {
            // Going up a level drops out's last segment together with its leading "/", or all of
            // out if it has no "/". For example, out "/a/b" with in "/../c" leaves out "/a" and in
            // "/c", which then ends as "/a/c".
            in.replace(0, in == "/.." ? 3 : 4, "/");
            const size_t slash = out.rfind('/');
            out.erase(slash == std::string::npos ? 0 : slash);
        } else if (in == "." || in == "..") {
            in.clear();
        } else {
            // find('/', 1) skips a leading "/", so one segment moves to out with its slash: in
            // "/a/b" moves "/a" and leaves "/b". With no later "/", the rest moves whole.
            const size_t end = in.find('/', 1);
            out += in.substr(0, end);
            in.erase(0, end == std::string::npos ? in.size() : end);
        }
    }
    return out;
}

TEST(URLResolve, DotSegmentsGoAsTheStandardsStepsRemoveThem)
{
    const char alphabet[] = { '/', '.', 'a' };
    // Every path made of "/" followed by up to 8 characters from '/', '.' and 'a' is tried: 1 + 3
    // + ... + 6561 = 9841 paths.
    for (int length = 0; length <= 8; ++length) {
        int combinations = 1;
        for (int i = 0; i < length; ++i)
            combinations *= 3;
        for (int code = 0; code < combinations; ++code) {
            std::string path = "/";
            // code is read as base-3 digits, least significant first. At length 2, code 5 gives
            // the digits 2 then 1, so the path is "/a.".
            for (int i = 0, rest = code; i < length; ++i, rest /= 3)
                path += alphabet[rest % 3];
            URL u;
            // kPathAsWritten keeps the directory rule out, so directory plus file name must equal
            // exactly what the stepwise removal leaves.
            u.setURL(Str(("http://h" + path).c_str()), URL::kPathAsWritten);
            // ASSERT stops at the first path that differs, and the streamed path names it.
            ASSERT_EQ(text(u.getDir()) + text(u.getFilename()), withoutDotSegmentsSlowly(path)) << path;
        }
    }
}

// Whether two addresses name the same page, comparing path and query with
// exact case (the default) and with the path's case ignored.
TEST(URLCompare, SameUrlIgnoresBookmarkHostCaseAndPortFlag)
{
    const struct {
        const char* a;
        const char* b;
        int same;
        int sameIgnoringPathCase;
    } cases[] = {
        { "http://h/a.html#x", "http://H/a.html", 1, 1 },
        { "HTTP://WWW.H.TEST/a.html", "http://www.h.test/a.html", 1, 1 },
        { "http://h/a.html", "http://h:80/a.html", 1, 1 },
        // Path and query keep their case, unless the path's case is ignored.
        { "http://h/A.html", "http://h/a.html", 0, 1 },
        { "http://h/A/a.html", "http://h/a/a.html", 0, 1 },
        { "http://h/a.html?X", "http://h/a.html?x", 0, 0 },
        { "http://h/a.html?x", "http://h/a.html", 0, 0 },
        { "http://h/p?id=1", "http://h/p?id=2", 0, 0 },
        { "http://h/a.html", "http://h:81/a.html", 0, 0 },
        { "http://h/a.html", "ftp://h:80/a.html", 0, 0 },
        { "http://h/a/a.html", "http://h/b/a.html", 0, 0 },
        { "http://h/a.html", "http://g/a.html", 0, 0 },
        { "http://h/a.html", "http://h/b.html", 0, 0 },
        // Spellings a server reads as the same page.
        { "http://h/a/../b.html", "http://h/b.html", 1, 1 },
        { "http://h/./b.html", "http://h/b.html", 1, 1 },
        { "http://u:p@h/b.html", "http://h/b.html", 1, 1 },
        { "http://h:/b.html", "http://h/b.html", 1, 1 },
    };
    // Each pair is compared both ways round, since sameURL must not depend on order, and with the
    // path-case flag at 0 and at 1.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
        EXPECT_EQ(parse(c.a).sameURL(parse(c.b)), c.same);
        EXPECT_EQ(parse(c.b).sameURL(parse(c.a)), c.same);
        EXPECT_EQ(parse(c.a).sameURL(parse(c.b), 1), c.sameIgnoringPathCase);
        EXPECT_EQ(parse(c.b).sameURL(parse(c.a), 1), c.sameIgnoringPathCase);
    }
}

// Pages explored by their Content-Type take an absolute address's path as
// written: no segment is turned into a directory.
TEST(URLParse, PathAsWrittenLeavesOutTheDirectoryRule)
{
    const struct {
        const char* address;
        const char* withRule;
        const char* asWritten;
    } cases[] = {
        { "http://h/about", "http://h/about/", "http://h/about" },
        { "http://h/index?php", "http://h/index/?php", "http://h/index?php" },
        { "http://h/a/b/../docs", "http://h/a/docs/", "http://h/a/docs" },
        { "http://h/d", "http://h/d", "http://h/d" },
        { "http://h/docs/", "http://h/docs/", "http://h/docs/" },
        { "http://h/r1.2/docs", "http://h/r1.2/docs", "http://h/r1.2/docs" },
    };
    // Each address is tried alone and as a link on a page, each both with and without
    // kPathAsWritten. The flag changes the result only where the directory rule would apply; "/d"
    // and "/r1.2/docs" stay file names either way.
    const URL page = parse("http://h/p.html");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        URL u;
        u.setURL(Str(c.address), URL::kPathAsWritten);
        EXPECT_EQ(printed(u), c.asWritten);
        EXPECT_EQ(printed(parse(c.address)), c.withRule);
        URL link;
        link.setURL(page, Str(c.address), URL::kPathAsWritten);
        EXPECT_EQ(printed(link), c.asWritten);
        link.setURL(page, Str(c.address));
        EXPECT_EQ(printed(link), c.withRule);
    }
}

TEST(URLCompare, DomainIsTheLastTwoLabelsInLowerCase)
{
    const struct {
        const char* host;
        const char* domain;
    } cases[] = {
        { "a.b.c.d", "c.d" },
        { "x.a.org", "a.org" },
        { "a.org", "a.org" },
        { "WWW.Example.COM", "example.com" },
        { "10.1.2.3", "2.3" },
        { "localhost", "" },
        { ".org", ".org" },
        { "a.", "a." },
        { "a.b.", "b." },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.host);
        URL u = parse((std::string("http://") + c.host + "/").c_str());
        // Starting from "stale" shows that getDomain replaces its output, unlike getURLString,
        // which appends.
        Str out("stale");
        EXPECT_EQ(u.getDomain(out), 0);
        EXPECT_EQ(text(out), c.domain);
    }
}

TEST(URLCompare, SameDomain)
{
    // Host case does not matter, and a bare name shares the domain of its www form.
    EXPECT_EQ(parse("http://x.h.com/").sameDomain(parse("http://y.H.com/a.html")), 1);
    EXPECT_EQ(parse("http://h.com/").sameDomain(parse("http://www.h.com/")), 1);
    EXPECT_EQ(parse("http://a.org/").sameDomain(parse("http://a.com/")), 0);
    EXPECT_EQ(parse("http://h/").sameDomain(parse("http://g/")), 1); // both dotless: empty domains
}

TEST(URLKind, ExtensionHtmlAndCgi)
{
    // The extension is the text from the file name's last dot, lower-cased and dot included. An
    // address ending in a directory reports ".htm" and counts as HTML. Only http and https
    // addresses count as HTML or CGI, and a query moves an HTML address to CGI.
    const struct {
        const char* address;
        const char* ext;
        int html;
        int cgi;
    } cases[] = {
        { "http://h/", ".htm", 1, 0 },
        { "http://h/docs", ".htm", 1, 0 },
        { "http://h/x.ASPX", ".aspx", 1, 0 },
        { "http://h/a.b/x.Html", ".html", 1, 0 },
        { "http://h/x.shtm", ".shtm", 1, 0 },
        { "http://h/x.shtml", ".shtml", 1, 0 },
        { "http://h/x.asp", ".asp", 1, 0 },
        { "http://h/x.msnw", ".msnw", 1, 0 },
        { "http://h/x.cfm", ".cfm", 1, 0 },
        { "https://h/x.htm", ".htm", 1, 0 },
        { "http://h/x.htm?y=1", ".htm", 0, 1 },
        { "ftp://h/x.htm", ".htm", 0, 0 },
        { "ftp://h/x.htm?y", ".htm", 0, 0 },
        { "file://h/x.htm", ".htm", 0, 0 },
        { "http://h/r1.2/readme", "", 0, 0 },
        { "http://h/a.tar.GZ", ".gz", 0, 0 },
        { "http://h/x.gif", ".gif", 0, 0 },
        { "http://h/.profile", ".profile", 0, 0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        URL u = parse(c.address);
        Str ext("stale");
        // getFileExt returns 0 even when there is no extension, and it replaces "stale" with the
        // empty string.
        EXPECT_EQ(u.getFileExt(ext), 0);
        EXPECT_EQ(text(ext), c.ext);
        EXPECT_EQ(u.isHtml(), c.html);
        EXPECT_EQ(u.isCgiBin(), c.cgi);
    }
    EXPECT_EQ(parse("http://h/").isHttp(), 1);
    EXPECT_EQ(parse("gopher://h/").isHttp(), 0);
    // A default URL is valid, unlike a refused address, yet it does not count as HTML.
    URL empty;
    EXPECT_EQ(empty.isHtml(), 0);
    EXPECT_EQ(empty.isValid(), 1);
}

} // namespace
