// crawl --save-map, map and export, run as programs: a crawl of the example
// site is saved, nginx is stopped, and the map is opened in new processes.
#include "support/ExampleSiteTest.h"
#include "support/FaultServer.h"
#include "support/NginxServer.h"
#include "support/TempDir.h"

#include "CliRunner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Counts the files directly inside folder whose names start with "VN" and end in ".tmp". The map
// test uses it to count the page copies a map's cache folder received.
int pageFilesIn(const std::string& folder)
{
    int count = 0;
    // directory_iterator does not descend into subfolders, and it throws when the folder does not
    // exist.
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        std::string name = entry.path().filename();
        // The bool adds 1 for a matching name and 0 otherwise.
        count += name.rfind("VN", 0) == 0 && entry.path().extension() == ".tmp";
    }
    return count;
}

// Every field of the crawl's page lines but the level: a loaded page is
// always at level 0.
std::vector<std::string> withoutLevels(const std::string& listing)
{
    std::vector<std::string> out;
    for (const std::string& line : lines(listing)) {
        std::vector<std::string> f = fields(line);
        // Only five-field lines with a non-empty first field have field 1 replaced by "-". All
        // other lines pass through unchanged.
        if (f.size() == 5 && !f[0].empty())
            f[1] = "-";
        // Every field, the last included, is followed by a tab. For example, "done\t2\tx\tT\tU"
        // becomes "done\t-\tx\tT\tU\t".
        std::string joined;
        for (const std::string& field : f)
            joined += field + "\t";
        out.push_back(joined);
    }
    // Sorting makes the comparison ignore the order in which pages were listed.
    std::sort(out.begin(), out.end());
    return out;
}

class MapCommandTest : public ExampleSiteTest {
protected:
    TempDir m_home { "tw-cli-map" };
    CliRunner m_cli { m_home };
};

TEST_F(MapCommandTest, SavedCrawlOpensAgainWithoutTheServer)
{
    const std::string start = m_nginx.url("/index.html");
    // The map name is given without an extension, and the message shows the file saved as
    // plain.web.
    CliResult plain = m_cli.run({ "--links", "--save-map", m_home.file("plain"), start });
    ASSERT_EQ(plain.status, 0) << plain.err;
    EXPECT_NE(plain.err.find("Site map saved: 8 pages in " + m_home.file("plain.web")), std::string::npos)
        << plain.err;
    // The second map is saved with --with-source and with author and description. Opened later, it
    // fills its cache folder with page files.
    CliResult sourced = m_cli.run({ "--save-map", m_home.file("sourced.web"), "--with-source", "--author",
        "Ann", "--description", "Club site", start });
    ASSERT_EQ(sourced.status, 0) << sourced.err;
    // Once nginx is stopped, the map command can only use what the saved files hold.
    m_nginx.stop();

    // Every page is as the crawl found it, the failed one included.
    const std::string crawled = plain.out;
    // Each map is opened with a cache folder of its own. pageFiles is the number of page copies
    // expected there: 0 for the map saved without source, 7 for the one saved with it.
    struct Case {
        const char* map;
        const char* cache;
        int pageFiles;
    } cases[] = {
        { "plain.web", "cache-plain", 0 },
        { "sourced.web", "cache-sourced", 7 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.map);
        CliResult opened
            = m_cli.run("map", { "--links", "--cache-dir", m_home.file(c.cache), m_home.file(c.map) });
        ASSERT_EQ(opened.status, 0) << opened.err;
        // Levels are dropped before comparing, since a page loaded from a map is at level 0 rather
        // than at its crawl depth.
        EXPECT_EQ(withoutLevels(opened.out), withoutLevels(crawled));
        EXPECT_EQ(pageFilesIn(m_home.file(c.cache)), c.pageFiles);
    }
}

TEST_F(MapCommandTest, ExportWritesTheTreeFromTheRootOrFromOnePage)
{
    ASSERT_EQ(m_cli.run({ "--save-map", m_home.file("site"), m_nginx.url("/index.html") }).status, 0);
    m_nginx.stop();

    CliResult whole = m_cli.run("export", { m_home.file("site.web"), m_home.file("tree.html") });
    ASSERT_EQ(whole.status, 0) << whole.err;
    std::string tree = readFile(m_home.file("tree.html"));
    // find() == 0 requires the tree file to begin with this header, with CRLF line ends.
    EXPECT_EQ(tree.find("<HTML><HEAD><meta charset=\"utf-8\"><TITLE>Trellisway "
                        "Tree</TITLE></HEAD><BODY>\r\n<H2>Trellisway</H2>\r\n"),
        0u);
    EXPECT_NE(tree.find("<LI><A HREF=\"" + m_nginx.url("/index.html") + "\">Corvenhall Garden Club</A>\r\n"),
        std::string::npos);
    // The ampersand in a title is written as &amp;.
    EXPECT_NE(tree.find(">The spring show &amp; plant sale</A>"), std::string::npos);

    // The tree lists a page under every page linking to it; asked to, once.
    CliResult once
        = m_cli.run("export", { "--each-page-once", m_home.file("site.web"), m_home.file("once.html") });
    ASSERT_EQ(once.status, 0) << once.err;
    // Counts every occurrence of the link to about.html, resuming the search one character after
    // each match.
    const auto entries = [&](const std::string& text) {
        const std::string href = "<A HREF=\"" + m_nginx.url("/about.html") + "\">";
        size_t count = 0;
        for (size_t at = text.find(href); at != std::string::npos; at = text.find(href, at + 1))
            ++count;
        return count;
    };
    // The full tree repeats about.html under each page that links to it. With --each-page-once it
    // appears exactly once.
    EXPECT_GT(entries(tree), 1u);
    EXPECT_EQ(entries(readFile(m_home.file("once.html"))), 1u);

    // With --from, the export is rooted at /docs/. The list opens with the Handbook entry, and the
    // site root's entry followed by its own list must be absent.
    CliResult part = m_cli.run(
        "export", { "--from", m_nginx.url("/docs/"), m_home.file("site.web"), m_home.file("docs.html") });
    ASSERT_EQ(part.status, 0) << part.err;
    std::string docs = readFile(m_home.file("docs.html"));
    EXPECT_NE(docs.find("<UL>\r\n <LI><A HREF=\"" + m_nginx.url("/docs/") + "\">Handbook</A>\r\n"),
        std::string::npos)
        << docs;
    EXPECT_EQ(docs.find("Corvenhall Garden Club</A>\r\n <UL>"), std::string::npos) << docs;
}

TEST(MapCommand, FailuresTellWhatWentWrong)
{
    // Every page of this site fails, so there is nothing to save.
    FaultServer server(FaultServer::reply("HTTP/1.1 404 Not Found\r\n\r\n"));
    ASSERT_TRUE(server.ok());
    TempDir home("tw-cli-map");
    CliRunner cli(home);
    // junk.web holds text that is not a site map, for the read-failure cases.
    std::ofstream(home.file("junk.web")) << "not a site map";
    std::filesystem::create_directories(home.file("folder.web"));

    // Each case gives a command, its arguments, the expected exit status and a fragment of stderr.
    // Argument problems exit 2; failures while working exit 1.
    struct Case {
        const char* command;
        std::vector<std::string> args;
        int status;
        const char* message;
    } cases[] = {
        { "crawl", { "--save-map", home.file("empty"), server.url("/a.html") }, 1, "Nothing to Save!" },
        { "crawl", { "--with-source", server.url("/a.html") }, 2, "need --save-map FILE" },
        { "crawl", { "--save-map", home.file("x"), "--author", std::string(41, 'a'), server.url("/a.html") },
            2, "at most 40 characters" },
        { "map", { home.file("missing.web") }, 1, "Could not read the site map" },
        { "map", { home.file("junk.web") }, 1, "Could not read the site map" },
        { "map", {}, 2, "no site map file" },
        { "export", { home.file("junk.web"), home.file("out.html") }, 1, "Could not read the site map" },
        { "export", { home.file("only-one.web") }, 2, "give a site map and an output file" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        CliResult run = cli.run(c.command, c.args);
        EXPECT_EQ(run.status, c.status) << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    }
    // The refused save and the failed export must leave no output file behind.
    EXPECT_FALSE(std::filesystem::exists(home.file("empty.web")));
    EXPECT_FALSE(std::filesystem::exists(home.file("out.html")));
}

TEST(MapCommand, ExportOfAPageThatIsNotInTheMapFails)
{
    const std::string page = "HTTP/1.1 200 OK\r\n\r\n<html><title>Only</title></html>";
    // The server answers every address with this one page, so the saved map holds /a.html alone.
    FaultServer server(FaultServer::reply(page));
    ASSERT_TRUE(server.ok());
    TempDir home("tw-cli-map");
    CliRunner cli(home);
    ASSERT_EQ(cli.run({ "--save-map", home.file("one"), server.url("/a.html") }).status, 0);
    CliResult run
        = cli.run("export", { "--from", server.url("/b.html"), home.file("one.web"), home.file("o.html") });
    // /b.html is not in the map, so the export fails with status 1 and writes no file.
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("the site map has no page"), std::string::npos) << run.err;
    EXPECT_FALSE(std::filesystem::exists(home.file("o.html")));
}

} // namespace
