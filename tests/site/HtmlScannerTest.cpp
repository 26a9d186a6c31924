/*
 * Tests HtmlScanner's pieces one at a time: lookupTag, nextTag, parseAttributes, getAttribute,
 * anchorText and lastPathSegment. It then tests scanPage, which reads a page, optionally behind an
 * HTTP head, into a title, a list of heap-allocated WebLinks, PICS labels and, when asked, head
 * directives. Links are compared as "type|url|name" lines, so one string pins each link's type,
 * resolved address and name. Later tests cover base elements, character references, charsets, name
 * cutting, and inputs large enough that a non-linear pass would be very slow.
 */
#include "site/HtmlScanner.h"

#include "foundation/PtrList.h"
#include "site/WebLink.h"
#include "url/URL.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The address every scan resolves relative targets against.
URL pageUrl()
{
    URL url;
    url.setURL(Str("http://h/d/p.html"));
    return url;
}

// "type|url|name" per link, one per line.
std::string describeLinks(const PtrList& links)
{
    std::string out;
    for (int i = 0; i < links.len(); i++) {
        // The list holds untyped pointers; scanPage fills it with WebLink objects, which this cast
        // and deleteLinks rely on.
        const auto* link = static_cast<const WebLink*>(links.get(i));
        Str target;
        link->url.getURLString(target, 1);
        if (!out.empty())
            out += "\n";
        out += std::to_string(link->type) + "|" + static_cast<const char*>(target) + "|"
            + static_cast<const char*>(link->name);
    }
    return out;
}

// The caller owns the links scanPage adds, so each test frees them and empties the list.
void deleteLinks(PtrList& links)
{
    for (int i = 0; i < links.len(); i++)
        delete static_cast<WebLink*>(links.get(i));
    links.clear();
}

struct ScanResult {
    std::string title;
    std::string links;
    std::string labels;
};

// Runs scanPage with its default arguments and turns every result into a plain string. Links are
// freed before returning, so cases compare values only.
ScanResult scan(const std::string& html)
{
    Str title;
    Str labels;
    PtrList links;
    HtmlScanner::scanPage(Str(html.c_str()), pageUrl(), title, links, labels);
    ScanResult result { static_cast<const char*>(title), describeLinks(links),
        static_cast<const char*>(labels) };
    deleteLinks(links);
    return result;
}

TEST(HtmlScannerLookupTag, EveryTableNameIsFoundIgnoringCase)
{
    struct Case {
        const char* name;
        int code;
    };
    const Case cases[] = {
        { "a", 12 },
        { "address", 14 },
        { "applet", 50 },
        { "area", 51 },
        { "b", 30 },
        { "base", 45 },
        { "blockquote", 39 },
        { "body", 4 },
        { "br", 44 },
        { "center", 54 },
        { "cite", 38 },
        { "code", 34 },
        { "dd", 21 },
        { "dir", 27 },
        { "dl", 19 },
        { "dt", 20 },
        { "em", 32 },
        { "font", 53 },
        { "form", 42 },
        { "frame", 57 },
        { "h1", 6 },
        { "h2", 7 },
        { "h3", 8 },
        { "h4", 9 },
        { "h5", 10 },
        { "h6", 11 },
        { "head", 5 },
        { "hr", 43 },
        { "html", 3 },
        { "i", 31 },
        { "iframe", 58 },
        { "image", 28 },
        { "img", 28 },
        { "input", 41 },
        { "isindex", 25 },
        { "kbd", 36 },
        { "li", 18 },
        { "link", 60 },
        { "listing", 24 },
        { "map", 52 },
        { "menu", 26 },
        { "meta", 56 },
        { "object", 59 },
        { "ol", 17 },
        { "p", 13 },
        { "param", 55 },
        { "plaintext", 23 },
        { "pre", 22 },
        { "samp", 35 },
        { "strike", 40 },
        { "strong", 33 },
        { "table", 46 },
        { "td", 47 },
        { "th", 49 },
        { "title", 2 },
        { "tr", 48 },
        { "tt", 29 },
        { "ul", 16 },
        { "var", 37 },
        { "xmp", 15 },
    };
    // Guards the table's size, so a name added to or dropped from this list is noticed.
    ASSERT_EQ(std::size(cases), 60u);
    for (const Case& c : cases) {
        EXPECT_EQ(HtmlScanner::lookupTag(Str(c.name)), c.code) << c.name;
        Str upper(c.name);
        upper.upper();
        EXPECT_EQ(HtmlScanner::lookupTag(upper), c.code) << c.name;
    }
}

TEST(HtmlScannerLookupTag, UnknownNamesAreMinusOne)
{
    // Prefixes, longer names, a self-closing spelling and bytes above 127 all miss. Only exact
    // names match, in either ASCII case.
    for (const char* name : { "", "ab", "aa", "zzz", "h7", "titles", "tit", "span", "!--", "br/", "0",
             "blockquotes", "\xC9m", "a\xC9" })
        EXPECT_EQ(HtmlScanner::lookupTag(Str(name)), -1) << name;
}

TEST(HtmlScannerNextTag, Tokens)
{
    struct Case {
        const char* text;
        int from;
        int start;
        int end;
        int isEnd;
        int code;
        int hasAttributes;
        int attrStart;
        int attrEnd;
    };
    // nextTag returns -1 when no '<' followed by more text starts at or after from. tagEnd is the
    // index of the closing '>', or the text's length when there is none. A comment has code 1. A
    // name followed by anything but whitespace or '>' gets -1 but may still have attributes.
    // attrStart is the index just after the name, and attrEnd the last index before the tag ends.
    const Case cases[] = {
        { "abc", 0, -1, 0, 0, 0, 0, 0, 0 },
        { "a<", 0, -1, 0, 0, 0, 0, 0, 0 }, // a '<' at the very end is no tag
        { "<b>", 0, 0, 2, 0, 30, 0, 0, 0 },
        { "x</TITLE >", 0, 1, 9, 1, 2, 0, 0, 0 },
        { "<!-- c -->z", 0, 0, 9, 0, 1, 0, 0, 0 },
        { "<!--->", 0, 0, 5, 0, 1, 0, 0, 0 },
        { "<!--x", 0, 0, 5, 0, -1, 0, 0, 0 }, // unterminated comment: a tag without a name delimiter
        { "<!-- x > y", 0, 0, 7, 0, -1, 1, 4, 6 }, // ... or an ordinary tag up to its '>'
        { "<a href=x>", 0, 0, 9, 0, 12, 1, 2, 8 },
        { "<a x>", 0, 0, 4, 0, 12, 1, 2, 3 },
        { "<a >", 0, 0, 3, 0, 12, 0, 2, 2 },
        { "<IMG\nsrc=a>", 0, 0, 10, 0, 28, 1, 4, 9 },
        { "<br/>", 0, 0, 4, 0, -1, 0, 0, 0 },
        { "< a>", 0, 0, 3, 0, -1, 0, 0, 0 },
        { "<span class=x>", 0, 0, 13, 0, -1, 1, 5, 12 },
        { "<a", 0, 0, 2, 0, -1, 0, 0, 0 },
        { "<a href=x", 0, 0, 9, 0, 12, 1, 2, 8 }, // no '>': the tag runs to the end
        { "<a><b>", 1, 3, 5, 0, 30, 0, 0, 0 },
        { "<a><b>", 6, -1, 0, 0, 0, 0, 0, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        HtmlToken t;
        const int start = HtmlScanner::nextTag(Str(c.text), c.from, t);
        EXPECT_EQ(start, c.start);
        // Token fields are checked only when a tag was found, and attribute bounds only when there
        // are attributes.
        if (start < 0)
            continue;
        EXPECT_EQ(t.tagStart, c.start);
        EXPECT_EQ(t.tagEnd, c.end);
        EXPECT_EQ(t.isEndTag, c.isEnd);
        EXPECT_EQ(t.code, c.code);
        EXPECT_EQ(t.hasAttributes, c.hasAttributes);
        if (c.hasAttributes) {
            EXPECT_EQ(t.attrStart, c.attrStart);
            EXPECT_EQ(t.attrEnd, c.attrEnd);
        }
    }
}

// Parses the whole text; the end index passed is inclusive, so it is the last character's index.
// Pairs are joined as "name=value" separated by ";".
std::string attributes(const char* text)
{
    const Str s(text);
    ObjList<Str> names;
    ObjList<Str> values;
    HtmlScanner::parseAttributes(s, 0, s.len() - 1, names, values);
    std::string out;
    for (int i = 0; i < names.len(); i++) {
        if (i > 0)
            out += ";";
        out += std::string(names[i]) + "=" + static_cast<const char*>(values[i]);
    }
    return out;
}

TEST(HtmlScannerParseAttributes, QuotingRules)
{
    struct Case {
        const char* text;
        const char* expected;
    };
    // Names keep their case, and values lose one level of matching quotes. A name with no '=', or
    // with nothing after it, gets an empty value. A quote left open drops its pair and all that
    // follows, while earlier pairs stay.
    const Case cases[] = {
        { " href=\"a b\" alt='c'", "href=a b;alt=c" },
        { " href=x.html", "href=x.html" },
        { " HREF = \"y\"", "HREF=y" },
        { " HREF =y alt=1", "HREF=y;alt=1" },
        { " a b=1", "a=;b=1" },
        { " nowrap", "nowrap=" },
        { " n=", "n=" },
        { " a= b=2", "a=;b=2" },
        { " =v a=1", "a=1" }, // a pair without a name is dropped
        { " alt='it\"s' x=1", "alt=it\"s;x=1" },
        { " a=1 b=\"2 c=3", "a=1" }, // an unterminated quote ends the list
        { " x=\"unterminated", "" },
        { "\n\tsrc=\"a\"\r\nalt=b", "src=a;alt=b" },
        { " a=\"\" b=c", "a=;b=c" },
        { "    ", "" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(attributes(c.text), c.expected) << c.text;
}

TEST(HtmlScannerParseAttributes, RangeLimitsTheQuoteSearch)
{
    // The closing quote lies beyond the range: the value is not taken.
    const Str s(" a=\"x\" b=\"y\"");
    ObjList<Str> names;
    ObjList<Str> values;
    HtmlScanner::parseAttributes(s, 0, 9, names, values); // ends just before the last quote
    ASSERT_EQ(names.len(), 1);
    EXPECT_STREQ(names[0], "a");
}

// Names match ignoring case and the first match wins. An empty value returns false just as a
// missing name does, and both clear value.
TEST(HtmlScannerGetAttribute, FirstMatchIgnoringCase)
{
    ObjList<Str> names;
    ObjList<Str> values;
    const Str s(" SRC=one src=two ALT= empty=\"\"");
    HtmlScanner::parseAttributes(s, 0, s.len() - 1, names, values);
    Str value("stale");
    EXPECT_TRUE(HtmlScanner::getAttribute(names, values, "src", value));
    EXPECT_STREQ(value, "one");
    EXPECT_FALSE(HtmlScanner::getAttribute(names, values, "alt", value));
    EXPECT_STREQ(value, "");
    value = "stale";
    EXPECT_FALSE(HtmlScanner::getAttribute(names, values, "missing", value));
    EXPECT_STREQ(value, "");
}

TEST(HtmlScannerAnchorText, Names)
{
    struct Case {
        const char* raw;
        const char* name;
    };
    // Tags are dropped, references decoded, outer whitespace and one pair of double quotes
    // trimmed, and CR LF becomes two spaces. An image tag with attributes supplies its alt or else
    // the last path segment of its src, and the last such image wins. An unterminated tag is
    // dropped with everything after it, and text inside comments never counts.
    const Case cases[] = {
        { "  Hello  World ", "Hello  World" },
        { "<b>Bold</b> text", "Bold text" },
        { "a &amp; b", "a & b" },
        { "\"Quoted\"", "Quoted" },
        { "<img src='/i/x.gif' alt='Alt &lt;1&gt;'>", "Alt <1>" },
        { "<img src='/i/x.gif'>", "x.gif" },
        { "<IMAGE SRC=pic.png>", "pic.png" },
        { "<img alt='A' src='a.gif'><img src='b.gif'>", "b.gif" }, // the last image counts
        { "<img src='a.gif' alt='A'><img>", "A" }, // an image tag without attributes does not
        { "<img src='dir/'>", "<No Text>" },
        { "", "<No Text>" },
        { "  <br> ", "<No Text>" },
        { "x <unterminated", "x" },
        { "<!-- c --> t", "t" },
        { "<!-- <img alt=hidden> --> ", "<No Text>" },
        { "Line\r\nbreak", "Line  break" },
    };
    for (const Case& c : cases)
        EXPECT_STREQ(HtmlScanner::anchorText(Str(c.raw)), c.name) << c.raw;
}

TEST(HtmlScannerLastPathSegment, Segments)
{
    // The segment is everything after the last '/', empty when the text ends in one.
    const char* cases[][2] = {
        { "a/b/c.gif", "c.gif" },
        { "c.gif", "c.gif" },
        { "dir/", "" },
        { "", "" },
        { "/x", "x" },
    };
    for (const auto& c : cases)
        EXPECT_STREQ(HtmlScanner::lastPathSegment(Str(c[0])), c[1]) << c[0];
}

TEST(HtmlScannerScanPage, Titles)
{
    struct Case {
        const char* html;
        const char* title;
    };
    // The title is decoded, trimmed, and has its newline turned into a space. It ends at </title>,
    // <body> or </head>, and one never closed gives "<No Title>". A later title replaces an
    // earlier one, even with "<No Title>" when the later one is unclosed. Tags inside the title
    // stay as text, and an HTTP head is skipped.
    const Case cases[] = {
        { "<html><head><title> My &amp; Page </title></head><body>x</body></html>", "My & Page" },
        { "<html><body>no title</body></html>", "<No Title>" },
        { "<title></title>", "<No Title>" },
        { "<title>  \r\n </title>", "<No Title>" },
        { "<title>Hi there<body>text", "Hi there" },
        { "<TITLE>T</HEAD>", "T" },
        { "<title>T", "<No Title>" },
        { "<title>A</title><title>B</title>", "B" },
        { "<title>A</title><title>B", "<No Title>" },
        { "<title>Two\nlines</title>", "Two lines" },
        { "HTTP/1.0 200 OK\r\nContent-Type: text/html\r\n\r\n<title>T</title>", "T" },
        { "<title><b>Bold</b></title>", "<b>Bold</b>" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(scan(c.html).title, c.title) << c.html;
}

TEST(HtmlScannerScanPage, Links)
{
    struct Case {
        const char* html;
        const char* links;
    };
    // An anchor appears only once its </a> is found. An image inside it is listed first and lends
    // it its name. A second anchor with an href replaces an open one, but one without an href only
    // adds text. Stray </a> tags are ignored, and a quote left open drops the link. A closed
    // comment hides links, while an unclosed one ends at its first '>'.
    const Case cases[] = {
        { "<a href=\"x.html\">Next page</a>", "10|http://h/d/x.html|Next page" },
        { "<A HREF=x.html>X</A>", "10|http://h/d/x.html|X" },
        { "<a href='/top/y.htm#s'>Y</a>", "10|http://h/top/y.htm#s|Y" },
        { "<a href=\"http://other.org/\">O</a>", "10|http://other.org/|O" },
        { "<a href=\"mailto:me@x.org\">Mail me</a>", "10|mailto:me@x.org|Mail me" },
        { "<a href=x.html><b>Bold</b> text</a>", "10|http://h/d/x.html|Bold text" },
        { "<a href=\"a.html\"><img src=\"i/pic.gif\" alt=\"Pic\"></a>",
            "20|http://h/d/i/pic.gif|Pic\n10|http://h/d/a.html|Pic" },
        { "<a href=\"a.html\"><img src=\"i/pic.gif\"></a>",
            "20|http://h/d/i/pic.gif|pic.gif\n10|http://h/d/a.html|pic.gif" },
        { "<a href=\"a.html\"></a>", "10|http://h/d/a.html|<No Text>" },
        { "<a href=\"a.html\">never closed", "" },
        { "<a name=\"top\">anchor only</a>", "" },
        { "<a href=\"\">empty</a>", "" },
        { "<a href=\"a.html\">one<a href=\"b.html\">two</a>", "10|http://h/d/b.html|two" },
        { "<a href=\"a.html\">one <a name=\"n\">two</a>", "10|http://h/d/a.html|one two" },
        { "</a><a href=a.html>x</a></a>", "10|http://h/d/a.html|x" },
        { "<!-- <a href=\"x.html\">x</a> -->", "" },
        { "<!-- x > <a href=\"y.html\">y</a>", "10|http://h/d/y.html|y" },
        { "<a href=\"q.html>Q</a>", "" },
        { "<a href='q.html'>Q</a>", "10|http://h/d/q.html|Q" },
        { "<img src=\"\"><img alt=x>", "" },
        { "<IMG SRC=\"/p/a.gif\">", "20|http://h/p/a.gif|a.gif" },
        { "<img src=b.png alt=\"\">", "20|http://h/d/b.png|b.png" },
        { "<image src=c.gif alt=C>", "20|http://h/d/c.gif|C" },
        { "<body background=\"bg.gif\">", "20|http://h/d/bg.gif|Background" },
        { "<body bgcolor=white>", "" },
        { "<applet code=\"A.class\" codebase=\"classes/\">", "40|http://h/d/classes/|A.class" },
        { "<applet alt=\"Game\" code=\"G.class\">", "40||Game" },
        { "<applet width=1>", "40||" },
        { "<map name=\"nav\"><area href=\"a.html\"></map><area href=\"b.html\">",
            "30|http://h/d/a.html|nav" },
        { "<map><area href=\"a.html\" alt=x></map>", "30|http://h/d/a.html|" },
        { "<area href=\"a.html\">", "" },
        { "<frame src=\"f.html\" name=\"main\">", "50|http://h/d/f.html|main" },
        { "<iframe src=\"x/ad.html\">", "50|http://h/d/x/ad.html|ad.html" },
        { "<frame name=\"main\">", "" },
        { "<object alt=\"Clock#2\">", "60||Clock" },
        { "<object alt=\"#1\">", "60||#1" },
        { "<object codebase=\"http://x/c.cab#Version=1\">", "60||http://x/c.cab" },
        { "<object width=1>", "60||" },
        { "<a href=x.html>A &lt; B</a>", "10|http://h/d/x.html|A < B" },
        { "<a href=x.html>0123456789012345678901234567890123456789012345678</a>",
            "10|http://h/d/x.html|012345678901234567890123456789012345678901..." },
    };
    // A body background is named "Background". An applet's target is its codebase, named by alt
    // before code. Areas count only inside a map, and take its name. An object is named by alt or
    // codebase cut at '#', unless '#' comes first. The 49-character anchor text is cut to 42
    // characters plus "...".
    for (const Case& c : cases)
        EXPECT_EQ(scan(c.html).links, c.links) << c.html;
}

// The first base element with an href is what relative targets resolve
// against, also those of links written before it.
TEST(HtmlScannerScanPage, BaseElement)
{
    struct Case {
        const char* html;
        const char* links;
    };
    // Relative bases resolve against the page, and absolute http and https ones replace it. Mail,
    // script, data and ftp bases are passed over, and so is a base with an empty href or only a
    // target, so a later base can still apply. The base's own query does not carry over to the
    // targets.
    const Case cases[] = {
        { "<base href=\"http://other/\"><a href=\"x.html\">x</a>", "10|http://other/x.html|x" },
        { "<base href=\"sub/\"><a href=\"x.html\">x</a>", "10|http://h/d/sub/x.html|x" },
        { "<base href=\"/r/\"><a href=\"../x.html\">x</a>", "10|http://h/x.html|x" },
        { "<base href=\"/r/\"><a href=\"http://o/y.html\">y</a>", "10|http://o/y.html|y" },
        { "<a href=a.html>a</a><base href=/r/><a href=b.html>b</a>",
            "10|http://h/r/a.html|a\n10|http://h/r/b.html|b" },
        { "<img src=i.gif><body background=bg.gif><base href=/r/>",
            "20|http://h/r/i.gif|i.gif\n20|http://h/r/bg.gif|Background" },
        { "<base href=/r/><base href=/s/><a href=x.html>x</a>", "10|http://h/r/x.html|x" },
        { "<base target=_top><base href=/r/><a href=x.html>x</a>", "10|http://h/r/x.html|x" },
        { "<base href=\"\"><a href=x.html>x</a>", "10|http://h/d/x.html|x" },
        { "<base href=\"mailto:a@b.org\"><a href=x.html>x</a>", "10|http://h/d/x.html|x" },
        { "<base href=\"javascript:alert(1)//\"><a href=target.html>t</a>", "10|http://h/d/target.html|t" },
        { "<base href=\"javascript://evil/\"><a href=t.html>t</a>", "10|http://h/d/t.html|t" },
        { "<base href=\" data:text/html,x/\"><a href=t.html>t</a>", "10|http://h/d/t.html|t" },
        { "<base href=\"ftp://f/pub/\"><a href=t.html>t</a>", "10|http://h/d/t.html|t" },
        { "<base href=\"javascript:x/\"><base href=\"https://o/r/\"><a href=t.html>t</a>",
            "10|https://o/r/t.html|t" },
        { "<base href=/r/><frame src=f.html><map name=m><area href=a.html></map><applet code=A codebase=c/>",
            "50|http://h/r/f.html|f.html\n30|http://h/r/a.html|m\n40|http://h/r/c/|A" },
        { "<base href=\"/r/?a=1&amp;b=2\"><a href=x.html>x</a>", "10|http://h/r/x.html|x" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(scan(c.html).links, c.links) << c.html;
}

// Seeds a leftover canonical and both flags, so every case also shows that scanPage resets them
// before reading the page.
HeadDirectives directivesOf(const std::string& html)
{
    Str title;
    Str labels;
    PtrList links;
    HeadDirectives directives;
    directives.canonical = "left over";
    directives.noindex = directives.nofollow = true;
    HtmlScanner::scanPage(
        Str(html.c_str()), pageUrl(), title, links, labels, URL::kDirectoryRule, &directives);
    deleteLinks(links);
    return directives;
}

TEST(HtmlScannerScanPage, CanonicalLink)
{
    struct Case {
        const char* html;
        const char* canonical;
    };
    // rel must contain canonical as a whole whitespace-separated token, in any case. The first
    // canonical link wins and resolves against the base, even one written after it. References in
    // its href are decoded and the fragment dropped. Targets with a mail scheme, end tags,
    // commented-out links and links without an href are ignored.
    const Case cases[] = {
        { "<link rel=canonical href=\"http://h/d/p.html\">", "http://h/d/p.html" },
        { "<LINK REL=\"Canonical\" HREF=\"q.html\">", "http://h/d/q.html" },
        { "<link rel=\"alternate  canonical\" href=/r.html>", "http://h/r.html" },
        { "<link rel=\"canonical\tnext\" href=/s.html>", "http://h/s.html" },
        { "<link rel=canonicalx href=/no.html>", "" },
        { "<link rel=\"non-canonical\" href=/no.html>", "" },
        { "<link rel=stylesheet href=a.css>", "" },
        { "<link rel=canonical>", "" },
        { "<link rel=canonical href=\"\">", "" },
        { "<link href=/first.html rel=canonical><link rel=canonical href=/second.html>",
            "http://h/first.html" },
        { "<link rel=canonical href=x.html><base href=/b/>", "http://h/b/x.html" },
        { "<link rel=canonical href=\"/a?x=1&amp;y=2#part\">", "http://h/a?x=1&y=2" },
        { "<link rel=canonical href=\"mailto:a@b.org\">", "" },
        { "</link rel=canonical href=/end.html>", "" },
        { "<!-- <link rel=canonical href=/c.html> -->", "" },
        { "<p>no head at all", "" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(directivesOf(c.html).canonical, c.canonical) << c.html;
}

TEST(HtmlScannerScanPage, RobotsMeta)
{
    struct Case {
        const char* html;
        bool noindex;
        bool nofollow;
    };
    // The name is compared ignoring case and surrounding spaces, and content is read as
    // comma-separated whole tokens. "none" sets both flags, and flags from several robots metas
    // add up. Other names, and words in the body, do nothing.
    const Case cases[] = {
        { "<meta name=robots content=\"noindex, nofollow\">", true, true },
        { "<META NAME=\"ROBOTS\" CONTENT=\"NoIndex\">", true, false },
        { "<meta name=robots content=nofollow>", false, true },
        { "<meta name=robots content=none>", true, true },
        { "<meta name=robots content=\"index,follow\">", false, false },
        { "<meta name=robots content=\"noindexing, nofollowers\">", false, false },
        { "<meta name=\" robots \" content=\"all,noindex\">", true, false },
        { "<meta name=googlebot content=noindex>", false, false },
        { "<meta content=noindex>", false, false },
        { "<meta name=robots>", false, false },
        { "<meta name=robots content=noindex><meta name=robots content=nofollow>", true, true },
        { "<meta name=description content=noindex>", false, false },
        { "<p>noindex nofollow</p>", false, false },
    };
    for (const Case& c : cases) {
        const HeadDirectives found = directivesOf(c.html);
        EXPECT_EQ(found.noindex, c.noindex) << c.html;
        EXPECT_EQ(found.nofollow, c.nofollow) << c.html;
    }
}

// The same page scanned with and without directives gives the same links,
// title and labels: reading them changes nothing else.
TEST(HtmlScannerScanPage, DirectivesLeaveTheRestAlone)
{
    // One page holds a title, a canonical link, a robots meta, a PICS label and a link, so every
    // directive kind is read alongside the other results.
    const std::string html
        = "<title>T</title><link rel=canonical href=/c.html>"
          "<meta name=robots content=none><meta http-equiv=\"PICS-Label\" content='(pics-1.1 l r (n 0))'>"
          "<a href=a.html>a</a>";
    Str title, labels;
    PtrList links;
    HeadDirectives directives;
    HtmlScanner::scanPage(
        Str(html.c_str()), pageUrl(), title, links, labels, URL::kDirectoryRule, &directives);
    const ScanResult plain = scan(html);
    EXPECT_EQ(static_cast<const char*>(title), plain.title);
    EXPECT_EQ(describeLinks(links), plain.links);
    EXPECT_EQ(static_cast<const char*>(labels), plain.labels);
    EXPECT_EQ(directives, (HeadDirectives { "http://h/c.html", true, true }));
    deleteLinks(links);
}

// Character references are decoded in titles, link names and the attribute
// values targets are made of, as browsers decode them.
TEST(HtmlScannerScanPage, CharacterReferences)
{
    struct Case {
        const char* html;
        const char* title;
        const char* links;
    };
    // Named, decimal and hex references are decoded. &#150; comes out as U+2013, while zero, a
    // surrogate and anything above U+10FFFF become U+FFFD. An unknown name stays as written.
    const Case cases[] = {
        { "<title>CMake 3.25 &mdash; Docs</title>", "CMake 3.25 \u2014 Docs", "" },
        { "<title>A &#8212; B &#x2014; C</title>", "A \u2014 B \u2014 C", "" },
        { "<title>&#150; &#0; &#xD800; &#x110000; &bogus;</title>", "\u2013 \ufffd \ufffd \ufffd &bogus;",
            "" },
        { "<title>caf&eacute;</title><a href=x.html>caf&#233; &amp; bar</a>", "caf\u00e9",
            "10|http://h/d/x.html|caf\u00e9 & bar" },
        { "<img src=a.gif alt=\"&copy; 2024\">", "<No Title>", "20|http://h/d/a.gif|\u00a9 2024" },
        { "<a href=\"&#x2F;top.html\">t</a>", "<No Title>", "10|http://h/top.html|t" },
        { "<frame src=f.html name=\"a&lt;b\">", "<No Title>", "50|http://h/d/f.html|a<b" },
    };
    for (const Case& c : cases) {
        const ScanResult result = scan(c.html);
        EXPECT_EQ(result.title, c.title) << c.html;
        EXPECT_EQ(result.links, c.links) << c.html;
    }
}

// A query written with "&amp;" is the query with "&" that a browser asks for.
TEST(HtmlScannerScanPage, QueriesInAttributesAreDecoded)
{
    // In an attribute, a named reference followed by '=' is left alone, so "&copy=2" keeps its
    // text.
    const char* cases[][2] = {
        { "<a href=\"q.cgi?a=1&amp;b=2\">q</a>", "a=1&b=2" },
        { "<a href=\"q.cgi?a=1&copy=2\">q</a>", "a=1&copy=2" },
        { "<a href=\"q.cgi?a=1&#38;b=2\">q</a>", "a=1&b=2" },
    };
    for (const auto& c : cases) {
        Str title;
        Str labels;
        PtrList links;
        HtmlScanner::scanPage(Str(c[0]), pageUrl(), title, links, labels);
        ASSERT_EQ(links.len(), 1) << c[0];
        Str query = static_cast<const WebLink*>(links.get(0))->url.getCgiArgs();
        // The query may come back with its leading '?', which is removed before comparing.
        if (query.len() > 0 && query[0] == '?')
            query.collapse(0, 1);
        EXPECT_STREQ(query, c[1]) << c[0];
        deleteLinks(links);
    }
}

// Pages are read in their character set, and every title and name comes out
// as UTF-8.
TEST(HtmlScannerScanPage, CharacterSets)
{
    const std::string head = "HTTP/1.1 200 OK\r\nContent-Type: text/html";
    const std::string padding = "<!--" + std::string(1100, ' ') + "-->";
    struct Case {
        std::string page;
        const char* title;
    };
    // With no declaration, valid UTF-8 is read as UTF-8 and anything else as windows-1252, and a
    // byte order mark is dropped. The head's charset beats a meta one. A meta charset counts only
    // within the first 1,024 bytes, and the padding puts it at 1,107. A UTF-16 or unknown
    // declaration falls back to the same sniffing. A declared charset is believed even when the
    // bytes disagree, giving U+FFFD.
    const Case cases[] = {
        { "<title>caf\xc3\xa9</title>", "caf\u00e9" },
        { "\xef\xbb\xbf<title>caf\xc3\xa9</title>", "caf\u00e9" },
        { "<title>caf\xe9</title>", "caf\u00e9" }, // not UTF-8: windows-1252
        { head + "; charset=windows-1252\r\n\r\n<title>caf\xe9 \x93q\x94</title>",
            "caf\u00e9 \u201cq\u201d" },
        { head + "; charset=\"ISO-8859-2\"\r\n\r\n<title>\xb1</title>", "\u0105" },
        { "<meta charset=\"iso-8859-2\"><title>\xb1</title>", "\u0105" },
        { "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=ISO-8859-2\"><title>\xb1</title>",
            "\u0105" },
        { head + "; charset=Shift_JIS\r\n\r\n<title>\x93\xfa\x96\x7b</title>", "\u65e5\u672c" },
        { head + "; charset=utf-8\r\n\r\n<title>caf\xe9</title>", "caf\ufffd" }, // a page that lies
        { head + "; charset=windows-1252\r\n\r\n<meta charset=iso-8859-2><title>\xb1</title>", "\u00b1" },
        { head + "; charset=utf-16\r\n\r\n\xef\xbb\xbf<title>caf\xc3\xa9</title>", "caf\u00e9" },
        { "<meta charset=utf-16><title>caf\xc3\xa9</title>", "caf\u00e9" },
        { "<meta charset=no-such-set><title>caf\xe9</title>", "caf\u00e9" },
        { padding + "<meta charset=iso-8859-2><title>\xb1</title>", "\u00b1" }, // beyond 1,024 bytes
        { "<title>&eacute;\xe9</title>", "\u00e9\u00e9" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(scan(c.page).title, c.title) << c.page;

    // Link names are converted in the page's charset just like titles.
    const ScanResult names = scan(head + "; charset=windows-1252\r\n\r\n<a href=x.html>\x93Quoted\x94</a>");
    EXPECT_EQ(names.links, "10|http://h/d/x.html|\u201cQuoted\u201d");
}

// A name cut to a link's length is cut between characters: 21 two-byte
// letters after the "a" would end inside one at byte 42.
TEST(HtmlScannerScanPage, LongNamesCutBetweenCharacters)
{
    std::string letters;
    for (int i = 0; i < 30; i++)
        letters += "\u00e9";
    const ScanResult result = scan("<a href=x.html>a" + letters + "</a>");
    // The kept part is 41 bytes, the "a" and 20 letters, one byte less than the 42 an ASCII name
    // keeps.
    EXPECT_EQ(result.links, "10|http://h/d/x.html|a" + letters.substr(0, 40) + "...");
}

// Names taken from long attribute values end up exactly as a link cuts them.
TEST(HtmlScannerScanPage, LongNames)
{
    const std::string cut = std::string(42, 'a') + "...";
    struct Case {
        std::string html;
        std::string name;
    };
    // Names of up to 45 characters are kept whole, and longer ones become 42 characters plus
    // "...". The same limit holds for alt, src, frame and map names. An object's alt is cut at '#'
    // before it is measured, so 44 or 45 letters before the '#' survive while 46 do not.
    const Case cases[] = {
        { "<img src=x.gif alt=\"" + std::string(45, 'a') + "\">", std::string(45, 'a') },
        { "<img src=x.gif alt=\"" + std::string(46, 'a') + "\">", cut },
        { "<img src=x.gif alt=\"" + std::string(5000, 'a') + "\">", cut },
        { "<img src=\"d/" + std::string(5000, 'a') + "\">", cut },
        { "<frame src=f.html name=\"" + std::string(47, 'a') + "\">", cut },
        { "<object alt=\"" + std::string(44, 'a') + "#" + std::string(60, 'b') + "\">",
            std::string(44, 'a') },
        { "<object alt=\"" + std::string(46, 'a') + "#" + std::string(60, 'b') + "\">", cut },
        { "<object alt=\"" + std::string(45, 'a') + "#" + std::string(60, 'b') + "\">",
            std::string(45, 'a') },
        { "<map name=\"" + std::string(900, 'a') + "\"><area href=a.html></map>", cut },
    };
    for (const Case& c : cases) {
        Str title;
        Str labels;
        PtrList links;
        HtmlScanner::scanPage(Str(c.html.c_str()), pageUrl(), title, links, labels);
        ASSERT_EQ(links.len(), 1) << c.html.substr(0, 30);
        EXPECT_EQ(std::string(static_cast<WebLink*>(links.get(0))->name.c_str()), c.name.c_str())
            << c.html.substr(0, 30);
        deleteLinks(links);
    }
}

// A page's anchor is named as a link cuts anchorText of its content, even
// where the scan decodes only the head of a long content.
TEST(HtmlScannerScanPage, LongAnchorNamesMatchAnchorText)
{
    std::string entities;
    for (int i = 0; i < 200; i++)
        entities += "&amp;&#65;&nbsp;&bogus;x";
    const std::string longRef = "&" + std::string(30, 'a') + ";";
    std::string manyLongRefs;
    // Each reference here is a single character written with 28 leading zeros.
    for (int i = 0; i < 100; i++)
        manyLongRefs += "&#0000000000000000000000000065;";
    // Each content's decoded text could differ between decoding only its head and decoding all of
    // it. The cases are long runs, quoted text, mixed references, long references, leading spaces,
    // references near the 42-character cut, and images.
    const std::string contents[] = {
        std::string(5000, 'w'),
        "  \"" + std::string(3000, 'q') + "\"  ",
        "'" + entities + "'",
        entities,
        manyLongRefs,
        std::string(1480, ' ') + longRef + entities,
        std::string(40, 'x') + "&amp;&amp;&amp;&amp;&amp;&amp;&amp;",
        std::string(44, 'x') + "&amp;",
        "<img src=a.gif alt=\"" + entities + "\">",
        "<img src=\"d/" + entities + "\">",
        "\t<b>" + std::string(2000, 'b') + "</b>\r\n",
    };
    for (const std::string& content : contents) {
        const std::string html = "<a href=x.html>" + content + "</a>";
        Str title;
        Str labels;
        PtrList links;
        HtmlScanner::scanPage(Str(html.c_str()), pageUrl(), title, links, labels);
        ASSERT_GE(links.len(), 1);
        const WebLink expected(10, pageUrl(), HtmlScanner::anchorText(Str(content.c_str())));
        // The anchor is the last link, since an image inside the content is listed before it.
        const auto* anchor = static_cast<const WebLink*>(links.get(links.len() - 1));
        EXPECT_EQ(std::string(anchor->name.c_str()), std::string(expected.name.c_str()))
            << content.substr(0, 40);
        deleteLinks(links);
    }
}

TEST(HtmlScannerScanPage, PicsLabels)
{
    const std::string label
        = "<meta http-equiv=\"PICS-Label\" content='(PICS-1.1 \"http://r.org/v1\" l gen true "
          "r (n 0 s 0 v 0 l 0))'>";
    // Only the rating group after "r" is kept. Several labels are joined with a tab, and the
    // http-equiv name must match exactly. Unbalanced or reversed parentheses yield no label.
    EXPECT_EQ(scan(label).labels, "(n 0 s 0 v 0 l 0)");
    EXPECT_EQ(scan(label + "<meta name=x>" + label).labels, "(n 0 s 0 v 0 l 0)\t(n 0 s 0 v 0 l 0)");
    EXPECT_EQ(scan("<meta name=\"keywords\" content=\"(a b)\">").labels, "");
    EXPECT_EQ(scan("<meta http-equiv=\"pics-label\" content=\"(a)\">").labels, ""); // exact case
    EXPECT_EQ(scan("<meta http-equiv=\"PICS-Label\" content=\"(a\">").labels, "");
    EXPECT_EQ(scan("<meta http-equiv=\"PICS-Label\" content=\") (\">").labels, "");

    // Labels are appended to what the caller passes.
    Str title;
    Str labels("(x)");
    PtrList links;
    HtmlScanner::scanPage(Str(label.c_str()), pageUrl(), title, links, labels);
    // The new label follows the caller's text after a tab.
    EXPECT_STREQ(labels, "(x)\t(n 0 s 0 v 0 l 0)");
}

TEST(HtmlScannerScanPage, ReplacesOldResults)
{
    Str title("old");
    Str labels;
    PtrList links;
    HtmlScanner::scanPage(Str("<a href=a.html>a</a><a href=b.html>b</a>"), pageUrl(), title, links, labels);
    EXPECT_EQ(links.len(), 2);
    // The second scan replaces the title and empties the list before adding its own links, of
    // which it has none.
    HtmlScanner::scanPage(Str("<title>New</title>"), pageUrl(), title, links, labels);
    EXPECT_EQ(links.len(), 0);
    EXPECT_STREQ(title, "New");
}

// Hostile pages must scan to the end; these stay fast only when every pass
// is linear.
TEST(HtmlScannerScanPage, HostileInput)
{
    const std::string big(1 << 20, 'x');
    struct Case {
        std::string html;
        std::string title;
        int links;
    };
    std::string manyComments;
    std::string manyAnchors;
    std::string manyAttributes = "<a";
    std::string manyQuotes;
    std::string manyTitles;
    for (int i = 0; i < 20000; i++) {
        manyComments += "<!-- ";
        manyAnchors += "<a href=x.html>";
        manyAttributes += " a" + std::to_string(i) + "=\"v\"";
        manyQuotes += "<a href='x>";
        manyTitles += "<title>";
    }
    manyAttributes += " href=last.html>L</a>";
    // A 1 MiB title is kept whole, and only a final </a> closes one of 20,000 open anchors.
    // Unclosed quotes, repeated unclosed titles and comments that swallow </a> leave no link.
    const Case cases[] = {
        { "<a href=\"" + big + "\">x</a>", "<No Title>", 1 },
        { "<img alt=\"" + big + "\" src=a.gif>", "<No Title>", 1 },
        { "<a href=a.html>" + big + "</a>", "<No Title>", 1 },
        { "<title>" + big + "</title>", big, 0 },
        { manyComments + "<a href=a.html>a</a>", "<No Title>", 0 },
        { manyAnchors + "</a>", "<No Title>", 1 },
        { manyAnchors, "<No Title>", 0 },
        { manyAttributes, "<No Title>", 1 },
        { manyQuotes, "<No Title>", 0 },
        { manyTitles, "<No Title>", 0 },
        { "<a href=a.html>" + manyComments + "</a>", "<No Title>", 0 },
        { std::string(100000, '<'), "<No Title>", 0 },
        { "<title", "<No Title>", 0 },
        { "<", "<No Title>", 0 },
        { "", "<No Title>", 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.html.substr(0, 40));
        Str title;
        Str labels;
        PtrList links;
        HtmlScanner::scanPage(Str(c.html.c_str()), pageUrl(), title, links, labels);
        EXPECT_EQ(std::string(title), c.title);
        EXPECT_EQ(links.len(), c.links);
        deleteLinks(links);
    }
}

TEST(HtmlScannerScanPage, TextEndsAtNul)
{
    const char bytes[] = "<title>A\0B</title><a href=x.html>x</a>";
    const std::string html(bytes, sizeof(bytes) - 1);
    const ScanResult r = scan(html); // a Str holds the text up to its first NUL
    // Nothing after the NUL is seen, so the title is never closed and the link is never reached.
    EXPECT_EQ(r.title, "<No Title>");
    EXPECT_EQ(r.links, "");
}

} // namespace
