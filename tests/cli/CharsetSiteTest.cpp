// Pages in many character sets and with character references, served by
// nginx: their titles, link names and link addresses as the crawl prints
// them, as a saved map gives them back, as Find finds them and as the export
// writes them, all in UTF-8.
#include "support/AccessLog.h"
#include "support/NginxServer.h"
#include "support/TempDir.h"

#include "CliRunner.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

// UTF-16LE with a byte-order mark, for text of the Basic Multilingual Plane
// written in UTF-8.
std::string utf16le(const std::string& utf8)
{
    // Starts with the bytes FF FE, then writes each decoded code point as two bytes, low byte
    // first.
    std::string out = "\xff\xfe";
    for (size_t i = 0; i < utf8.size();) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        unsigned cp = c;
        size_t n = 1;
        // The lead byte sets the length: 0xE0 and up takes three bytes, 0xC0 and up takes two, and
        // anything lower takes one. For example, the arrow U+2192 is E2 86 92, so (0x2 << 12) |
        // (0x06 << 6) | 0x12 = 0x2192, written as 92 21. The letter é is C3 A9, so (0x03 << 6) |
        // 0x29 = 0xE9, written as E9 00.
        if (c >= 0xE0) {
            cp = ((c & 0x0Fu) << 12) | ((utf8[i + 1] & 0x3Fu) << 6) | (utf8[i + 2] & 0x3Fu);
            n = 3;
        } else if (c >= 0xC0) {
            cp = ((c & 0x1Fu) << 6) | (utf8[i + 1] & 0x3Fu);
            n = 2;
        }
        out.push_back(static_cast<char>(cp & 0xFF));
        out.push_back(static_cast<char>(cp >> 8));
        i += n;
    }
    return out;
}

// One served page. Its path begins with '/', which the fixture drops (path + 1) for the file name
// and for the index's relative link. Its title is the text that every listing must show for that
// address.
struct SitePage {
    const char* path;
    std::string content;
    const char* title; // as shown, in UTF-8
};

// One page per case. The server declares windows-1252 for one page and
// (falsely) UTF-8 for another; see kDirectives.
const std::vector<SitePage>& sitePages()
{
    // Built once on the first call and shared by SetUp, expectTitles and the export check. The
    // expected titles show how each case must come out: windows-1252 bytes become their
    // characters, &#150; reads as an en dash, &#0; and the lone 0xE9 byte of /lying.html (served
    // as UTF-8) become U+FFFD, and the unknown &bogus; stays as written.
    static const std::vector<SitePage> pages = {
        { "/utf8.html", "<title>Caf\u00e9 \u2014 UTF-8</title>", "Caf\u00e9 \u2014 UTF-8" },
        { "/utf8-bom.html", "\xef\xbb\xbf<title>Caf\u00e9 with BOM</title>", "Caf\u00e9 with BOM" },
        { "/w1252-header.html", "<title>Caf\xe9 \x93quoted\x94</title>", "Caf\u00e9 \u201cquoted\u201d" },
        { "/w1252-meta.html",
            "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1252\">"
            "<title>Na\xefve \x96 meta</title>",
            "Na\u00efve \u2013 meta" },
        { "/latin2.html", "<meta charset=\"ISO-8859-2\"><title>Za\xbf\xf3\xb3\xe6</title>",
            "Za\u017c\u00f3\u0142\u0107" },
        { "/sjis.html", "<meta charset=\"Shift_JIS\"><title>\x93\xfa\x96\x7b\x8c\xea</title>",
            "\u65e5\u672c\u8a9e" },
        { "/utf16.html",
            utf16le("<html><head><title>Wide \u00e9t\u00e9</title></head>"
                    "<body><a href=\"utf8.html\">Back \u2192</a></body></html>"),
            "Wide \u00e9t\u00e9" },
        { "/lying.html", "<title>Caf\xe9 lies</title>", "Caf\ufffd lies" },
        { "/refs.html",
            "<title>Refs &mdash; &#8212; &#x2014; &#150; &#0; &bogus;</title>"
            "<a href=\"utf8.html\">caf&eacute; &amp; tea</a><a href=\"query.html?a=1&amp;b=2\">query</a>"
            "<a href=\"sub/in.html\">&#8212;&#x2192;&#xD800;</a>",
            "Refs \u2014 \u2014 \u2014 \u2013 \ufffd &bogus;" },
        { "/base-abs.html", "", "Absolute base" }, // written with the server's address below
        { "/base-rel.html", "<base href=\"sub/\"><title>Relative base</title><a href=\"in.html\">in</a>",
            "Relative base" },
        { "/sub/in.html", "<title>In sub</title>", "In sub" },
    };
    return pages;
}

// Exact-match nginx locations whose charset directive adds a charset to the Content-Type. It is
// the only declaration /w1252-header.html has, and a wrong one for /lying.html, whose bytes are
// not UTF-8.
const std::string kDirectives = "location = /w1252-header.html { charset windows-1252; }\n"
                                "location = /lying.html { charset utf-8; }\n";

class CharsetSiteTest : public ::testing::Test {
protected:
    // Writes every page plus an index that links them all by relative address, so one crawl from
    // index.html reaches each case.
    void SetUp() override
    {
        if (!NginxServer::available())
            GTEST_SKIP() << "nginx is not installed";
        std::string index = "<title>Index</title>";
        for (const SitePage& page : sitePages()) {
            index += std::string("<a href=\"") + (page.path + 1) + "\">" + (page.path + 1) + "</a>\n";
            ASSERT_TRUE(m_nginx.writeFile(page.path + 1, page.content));
        }
        ASSERT_TRUE(m_nginx.writeFile("index.html", index));
        // Not in sitePages, so it is reached only through the refs page's query link, whose &amp;
        // must become & in the request.
        ASSERT_TRUE(m_nginx.writeFile("query.html", "<title>Query page</title>"));
        // The access log directive lets the test count requests.
        ASSERT_TRUE(m_nginx.start(kDirectives + m_log.directive())) << m_nginx.errorLog();
        // Written after start, with the address from url("/sub/"); this replaces the empty content
        // the loop wrote for base-abs.html.
        ASSERT_TRUE(m_nginx.writeFile("base-abs.html",
            "<base href=\"" + m_nginx.url("/sub/")
                + "\"><title>Absolute base</title><a href=\"in.html\">in</a>"));
    }

    // Title by address, from the page lines of a crawl or map listing.
    static std::map<std::string, std::string> titles(const std::string& listing)
    {
        // Page lines are those that split into five fields with a non-empty first field; field 4
        // is the address and field 3 the title. A later line for the same address replaces an
        // earlier one.
        std::map<std::string, std::string> out;
        for (const std::string& line : lines(listing)) {
            const std::vector<std::string> f = fields(line);
            if (f.size() == 5 && !f[0].empty())
                out[f[4]] = f[3];
        }
        return out;
    }

    // "address name" of every link line, in order.
    static std::vector<std::string> links(const std::string& listing)
    {
        std::vector<std::string> out;
        for (const std::string& line : lines(listing)) {
            const std::vector<std::string> f = fields(line);
            // Link lines have four fields with an empty first one; field 2 is the target address
            // and field 3 the link name.
            if (f.size() == 4 && f[0].empty())
                out.push_back(f[2] + " " + f[3]);
        }
        return out;
    }

    // Each page's address must appear with exactly its expected title. The ASSERT leaves only this
    // helper, so the calling test goes on after a missing page.
    void expectTitles(const std::string& listing)
    {
        const std::map<std::string, std::string> found = titles(listing);
        for (const SitePage& page : sitePages()) {
            const auto at = found.find(m_nginx.url(page.path));
            ASSERT_NE(at, found.end()) << page.path << "\n" << listing;
            EXPECT_EQ(at->second, page.title) << page.path;
        }
    }

    void expectLinks(const std::string& listing)
    {
        const std::vector<std::string> found = links(listing);
        // Entities in link names are decoded (caf&eacute; &amp; tea), the UTF-16 page's link is
        // read, both base elements resolve in.html to /sub/in.html, and the lone surrogate
        // &#xD800; becomes U+FFFD. Order and duplicates are ignored, since each entry only has to
        // be found.
        const std::string expected[] = {
            m_nginx.url("/utf8.html") + " caf\u00e9 & tea",
            m_nginx.url("/utf8.html") + " Back \u2192",
            m_nginx.url("/sub/in.html") + " in",
            m_nginx.url("/sub/in.html") + " \u2014\u2192\ufffd",
        };
        for (const std::string& link : expected)
            EXPECT_NE(std::find(found.begin(), found.end(), link), found.end()) << link << "\n" << listing;
    }

    // Members are built in declaration order, so m_home must come before m_cli, which is built
    // from it.
    AccessLog m_log;
    NginxServer m_nginx;
    TempDir m_home { "tw-cli-charset" };
    CliRunner m_cli { m_home };
};

TEST_F(CharsetSiteTest, CrawlMapFindAndExportShowTheTitlesAsUtf8)
{
    // --html-by-type: a link with a query is explored too.
    CliResult crawl = m_cli.run(
        { "--html-by-type", "--links", "--save-map", m_home.file("site"), m_nginx.url("/index.html") });
    ASSERT_EQ(crawl.status, 0) << crawl.err;
    expectTitles(crawl.out);
    expectLinks(crawl.out);
    // Both base elements lead to the one page below /sub/; "&amp;" in the
    // query was sent as "&".
    EXPECT_EQ(titles(crawl.out).count(m_nginx.url("/base-rel.html")), 1u);
    // The request target holds the decoded '&'; on failure the logged targets are printed.
    EXPECT_EQ(m_log.requests("/query.html?a=1&b=2"), 1) << ::testing::PrintToString(m_log.targets());
    // Three pages link this address, yet it is fetched once.
    EXPECT_EQ(m_log.requests("/sub/in.html"), 1);

    // With the server stopped, map can answer only from the saved file, site.web, which is the
    // name given to --save-map plus .web.
    m_nginx.stop();
    CliResult map = m_cli.run("map", { "--links", m_home.file("site.web") });
    ASSERT_EQ(map.status, 0) << map.err;
    expectTitles(map.out);
    expectLinks(map.out);

    // Export reads the same saved map and writes an HTML tree of it.
    CliResult exported = m_cli.run("export", { m_home.file("site.web"), m_home.file("tree.html") });
    ASSERT_EQ(exported.status, 0) << exported.err;
    const std::string tree = readFile(m_home.file("tree.html"));
    // The export declares UTF-8 and must hold each title as anchor text before </A>. Titles
    // containing '&' are skipped, which leaves out only the refs page with its literal &bogus;.
    EXPECT_NE(tree.find("<meta charset=\"utf-8\">"), std::string::npos);
    for (const SitePage& page : sitePages()) {
        if (std::string(page.title).find('&') == std::string::npos) {
            EXPECT_NE(tree.find(std::string(">") + page.title + "</A>"), std::string::npos) << page.title;
        }
    }
}

TEST_F(CharsetSiteTest, FindMatchesTheWordInEverySpelling)
{
    CliRunner find(m_home, "find");
    // Runs a whole-word search for café in the given places, starting from index.html and sorted
    // by address. It keeps the first field of each result line, the page title.
    const auto names = [&](const std::string& places) {
        CliResult result = find.run({ "--text", "caf\u00e9", "--whole-word", "--in", places, "--sort", "url",
            m_nginx.url("/index.html") });
        EXPECT_EQ(result.status, 0) << result.err;
        std::vector<std::string> found;
        for (const std::string& line : lines(result.out))
            found.push_back(fields(line)[0]);
        return found;
    };
    const std::string bom = "Caf\u00e9 with BOM";
    const std::string utf8 = "Caf\u00e9 \u2014 UTF-8";
    const std::string quoted = "Caf\u00e9 \u201cquoted\u201d";
    // Sorted by address, /utf8-bom.html comes before /utf8.html because '-' sorts before '.', and
    // /w1252-header.html comes last. Upper-case Café matches, but /lying.html with its U+FFFD does
    // not.
    EXPECT_EQ(names("title"), (std::vector<std::string> { bom, utf8, quoted }));
    // The references page names a link "caf&eacute;".
    const std::string refs = "Refs \u2014 \u2014 \u2014 \u2013 \ufffd &bogus;";
    // /refs.html sorts before all three, since 'r' precedes 'u'.
    EXPECT_EQ(names("body"), (std::vector<std::string> { refs, bom, utf8, quoted }));
}

} // namespace
