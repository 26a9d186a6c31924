// trellisway-cli diff on two site maps of one site served by nginx, crawled
// before and after its files changed: the exact text report, JSON and CSV
// read back by Python's readers, and the exit status a CI job gates on.
#include "support/NginxServer.h"
#include "support/TempDir.h"

#include "CliRunner.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// A page of exactly `size` bytes with this title and these links.
std::string pageOf(const std::string& title, const std::string& links, size_t size)
{
    // The head holds the title, the links and the opening paragraph, and the rest is 'x' filler,
    // so the page is exactly `size` bytes whatever its links are. `size` must be at least the head
    // plus the tail; a smaller size makes the unsigned subtraction wrap.
    const std::string head = "<html><title>" + title + "</title>" + links + "<p>";
    const std::string tail = "</p></html>";
    return head + std::string(size - head.size() - tail.size(), 'x') + tail;
}

// Both link lists link the same seven pages except the fifth link, old.html in the first and
// new.html in the second. Those two anchors have the same length, so index.html stays at 600 bytes
// and never shows up as a size change.
const char kFirstLinks[]
    = "<a href=\"a.html\">a</a><a href=\"b.html\">b</a><a href=\"c.html\">c</a>"
      "<a href=\"d.html\">d</a><a href=\"old.html\">old</a><a href=\"soon.html\">soon</a>"
      "<a href=\"gone.html\">gone</a>";
const char kSecondLinks[]
    = "<a href=\"a.html\">a</a><a href=\"b.html\">b</a><a href=\"c.html\">c</a>"
      "<a href=\"d.html\">d</a><a href=\"new.html\">new</a><a href=\"soon.html\">soon</a>"
      "<a href=\"gone.html\">gone</a>";

// SetUp crawls the site twice and saves before.web and after.web, and each test diffs those two
// maps.
class DiffCommandTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Without nginx there is nothing to crawl, so every test in the fixture is skipped.
        if (!NginxServer::available())
            GTEST_SKIP() << "nginx is not installed";
        // The first version: soon.html and gone.html are missing.
        m_nginx.writeFile("index.html", pageOf("Home", kFirstLinks, 600));
        // a.html only needs to exist now; deleting it later turns its 200 into a 404.
        m_nginx.writeFile("a.html", pageOf("Alpha", "", 500));
        m_nginx.writeFile("b.html", pageOf("Bee", "", 1000));
        m_nginx.writeFile("c.html", pageOf("Sea", "", 1000));
        m_nginx.writeFile("d.html", pageOf("Dee", "", 1000));
        // Inside <title> the tags are plain text, and the report must show them as written.
        m_nginx.writeFile("old.html", pageOf("Old <b>news</b>", "", 300));
        ASSERT_TRUE(m_nginx.start("")) << m_nginx.errorLog();
        // The crawl exits 0 even though soon.html and gone.html answer 404 at this point.
        ASSERT_EQ(crawl(m_before, "cache-before"), 0);
        // The second: a.html is gone, b.html retitled, c.html grew by 20 %
        // and d.html by exactly 10 %, old.html is no longer linked, new.html
        // and soon.html appeared; gone.html is still missing.
        ASSERT_EQ(std::remove((m_nginx.root() + "/a.html").c_str()), 0);
        m_nginx.writeFile("index.html", pageOf("Home", kSecondLinks, 600));
        m_nginx.writeFile("b.html", pageOf("Bee two", "", 1000));
        // 1000 to 1200 bytes is 20 %, which is above the threshold, so c.html is reported.
        m_nginx.writeFile("c.html", pageOf("Sea", "", 1200));
        // 1000 to 1100 bytes is exactly 10 %, and the report only lists changes of more than 10 %,
        // so d.html must not appear.
        m_nginx.writeFile("d.html", pageOf("Dee", "", 1100));
        m_nginx.writeFile("new.html", pageOf("New", "", 300));
        m_nginx.writeFile("soon.html", pageOf("Soon", "", 300));
        // The second crawl uses a fresh cache directory, so no page from the first version is
        // reused.
        ASSERT_EQ(crawl(m_after, "cache-after"), 0);
    }

    // Each crawl with a page cache of its own, so the second one reads every
    // page from the server.
    int crawl(const std::string& map, const std::string& cache) const
    {
        // Only the exit status is returned; the map written to `map` is what the diff reads.
        return m_cli
            .run("crawl",
                { "--scope", "host", "--cache-dir", m_home.file(cache), "--save-map", map,
                    url("/index.html") })
            .status;
    }

    std::string url(const std::string& path) const { return m_nginx.url(path); }

    // The text with every "{}" replaced by the site's address.
    std::string withSite(std::string text) const
    {
        // With an empty path this is the bare site address, so "{}/new.html" becomes the full
        // address of new.html.
        const std::string site = url("");
        // The search resumes past the inserted address. A "{}" inside the address itself is
        // therefore never replaced again, and the loop ends.
        for (size_t at = text.find("{}"); at != std::string::npos; at = text.find("{}", at + site.size()))
            text.replace(at, 2, site);
        return text;
    }

    // Members are built in declaration order, and m_home has to come before m_cli, m_before and
    // m_after, which all use it.
    TempDir m_home { "tw-cli-diff" };
    NginxServer m_nginx;
    // A call to run with only an argument list runs the command given here, so the tests below run
    // diff, while crawl() names its command explicitly.
    CliRunner m_cli { m_home, "diff" };
    const std::string m_before = m_home.file("before.web");
    const std::string m_after = m_home.file("after.web");
};

TEST_F(DiffCommandTest, ReportsEachKindOfChangeBetweenTwoCrawls)
{
    // Exit status 1 means the maps differ.
    CliResult run = m_cli.run({ m_before, m_after });
    EXPECT_EQ(run.status, 1) << run.err;
    // The sections come in a fixed order, each one a count followed by tab-separated lines.
    // gone.html is missing in both crawls and so is never listed. The total of 8 is 1+1+2+1+1+1+1.
    EXPECT_EQ(run.out,
        withSite("Pages added: 1\n"
                 "\t{}/new.html\tNew\n"
                 "Pages removed: 1\n"
                 "\t{}/old.html\tOld <b>news</b>\n"
                 "Status changed: 2\n"
                 "\t{}/a.html\tOK (200)\tNot Found (404)\n"
                 "\t{}/soon.html\tNot Found (404)\tOK (200)\n"
                 "Title changed: 1\n"
                 "\t{}/b.html\tBee\tBee two\n"
                 "Size changed by more than 10 %: 1\n"
                 "\t{}/c.html\t1000\t1200\n"
                 "Links newly broken: 1\n"
                 "\t{}/a.html\t{}/index.html\tOK (200)\tNot Found (404)\n"
                 "Links fixed: 1\n"
                 "\t{}/soon.html\t{}/index.html\tNot Found (404)\tOK (200)\n"
                 "8 differences\n"));
    // A map compared with itself has no differences and exits 0.
    CliResult same = m_cli.run({ m_after, m_after });
    EXPECT_EQ(same.status, 0) << same.err;
    // Every section is still printed with a count of 0, so the last section and the closing line
    // are checked together.
    EXPECT_EQ(same.out.substr(same.out.rfind("Links fixed")), "Links fixed: 0\nNo differences\n");
}

TEST_F(DiffCommandTest, JsonAndCsvReadBackWithTheSameChanges)
{
    const std::string json = m_home.file("diff.json");
    const std::string csv = m_home.file("diff.csv");
    // The JSON and CSV outputs exit 1 just as the text report does.
    EXPECT_EQ(m_cli.run({ "--format", "json", "--output", json, m_before, m_after }).status, 1);
    EXPECT_EQ(m_cli.run({ "--format", "csv", "--output", csv, m_before, m_after }).status, 1);
    // Every newline in the CSV must be CRLF. utf-8-sig drops a leading byte-order mark if there is
    // one, and newline='' leaves the CRLF handling to the csv module. The CSV rows must equal the
    // JSON "changes" list, keys and string values included. The script then prints each change
    // with only the last path segment of its addresses.
    const std::string script = "import csv,io,json,sys\n"
                               "d=json.load(open(sys.argv[1]))\n"
                               "raw=open(sys.argv[2],'rb').read()\n"
                               "assert raw.count(b'\\n')==raw.count(b'\\r\\n')\n"
                               "rows=list(csv.DictReader(io.StringIO(raw.decode('utf-8-sig'),newline='')))\n"
                               "assert [dict(r) for r in rows]==d['changes'],(rows,d['changes'])\n"
                               "print(d['total'],d['counts'])\n"
                               "for c in d['changes']:\n"
                               "  "
                               "print(c['change'],c['address'].rsplit('/',1)[1],c['from'].rsplit('/"
                               "',1)[-1],c['before'],c['after'],"
                               "sep='|')\n";
    CliResult python = runProgram({ "/usr/bin/python3", "-c", script, json, csv });
    // Changes to a page itself have an empty "from", and rsplit(...)[-1] of an empty string is
    // empty, hence the "||". Added pages have no before value and removed pages no after value.
    // The count keys follow the section order of the text report.
    EXPECT_EQ(python.out,
        "8 {'added': 1, 'removed': 1, 'status': 2, 'title': 1, 'size': 1, 'newly-broken': 1, 'fixed': 1}\n"
        "added|new.html|||New\n"
        "removed|old.html||Old <b>news</b>|\n"
        "status|a.html||OK (200)|Not Found (404)\n"
        "status|soon.html||Not Found (404)|OK (200)\n"
        "title|b.html||Bee|Bee two\n"
        "size|c.html||1000|1200\n"
        "newly-broken|a.html|index.html|OK (200)|Not Found (404)\n"
        "fixed|soon.html|index.html|Not Found (404)|OK (200)\n")
        << python.err << readFile(json);
}

TEST_F(DiffCommandTest, UnusableArgumentsAndUnreadableMapsExitTwo)
{
    // The file is readable but is not a site map, which is a different failure from a missing
    // file.
    const std::string notAMap = m_home.file("plain.txt");
    ASSERT_TRUE(m_home.write("plain.txt", "not a site map"));
    // The cases are: no maps, one map, three maps, an unknown format, an output that is one of the
    // input maps, a map that does not exist, and a file that is not a map.
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>> {
             {},
             { m_before },
             { m_before, m_after, m_after },
             { "--format", "xml", m_before, m_after },
             { "--output", m_before, m_before, m_after },
             { m_before, m_home.file("missing.web") },
             { notAMap, m_after },
         }) {
        CliResult run = m_cli.run(args);
        // Status 2 is kept for unusable input, apart from 1 for differences and 0 for none.
        EXPECT_EQ(run.status, 2) << run.err;
        EXPECT_NE(run.err.find("trellisway-cli diff: "), std::string::npos) << run.err;
    }
}

} // namespace
