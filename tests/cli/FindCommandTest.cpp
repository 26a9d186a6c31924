// trellisway-cli find, run as a program against nginx serving the example
// site and against a site map saved from it.
#include "support/ExampleSiteTest.h"
#include "support/FaultServer.h"
#include "support/FileFacts.h"
#include "support/TempDir.h"

#include "CliRunner.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The guide page's address keeps the fragment of the link that first led to
// it, and which link that is depends on the order pages arrive in (a map keeps
// no fragment at all): results are compared without it.
std::string withoutFragment(std::string text)
{
    for (size_t at; (at = text.find("#meetings")) != std::string::npos;)
        text.erase(at, 9);
    return text;
}

class FindCommandTest : public ExampleSiteTest {
protected:
    // The README's examples, with the server's address.
    std::string plantPages() const
    {
        return "The spring show & plant sale\tHtml Page\t" + m_nginx.url("/blog/spring-show.html") + "\t\n"
            + "Handbook\tHtml Page\t" + m_nginx.url("/docs/") + "\t\n" + "Plant reference\tHtml Page\t"
            + m_nginx.url("/docs/api/reference.html") + "\t\n" + "Guide for new members\tHtml Page\t"
            + m_nginx.url("/docs/guide.html#meetings") + "\t\n";
    }
    std::string failedLinks() const
    {
        return "HTTP/1.1 404 Not Found\tHtml Page\t" + m_nginx.url("/members.html") + "\t\n";
    }

    TempDir m_home { "tw-cli-find" };
    CliRunner m_cli { m_home, "find" };
};

TEST_F(FindCommandTest, ReadmeExamplesOnAFreshCrawl)
{
    CliResult plant
        = m_cli.run({ "--text", "plant", "--in", "title,body", "--sort", "url", m_nginx.url("/index.html") });
    ASSERT_EQ(plant.status, 0) << plant.err;
    EXPECT_EQ(withoutFragment(plant.out), withoutFragment(plantPages()));
    EXPECT_NE(plant.err.find("8 pages: 7 done, 1 failed"), std::string::npos) << plant.err;
    EXPECT_NE(plant.err.find("4 results\n"), std::string::npos) << plant.err;

    CliResult failed = m_cli.run({ "--type", "Invalid pages", m_nginx.url("/index.html") });
    ASSERT_EQ(failed.status, 0) << failed.err;
    EXPECT_EQ(failed.out, failedLinks());
    EXPECT_NE(failed.err.find("1 result\n"), std::string::npos) << failed.err;
}

TEST_F(FindCommandTest, SavedCriteriaAndSiteMapGiveTheSameResultsOffline)
{
    ASSERT_EQ(
        m_cli.run("crawl", { "--save-map", m_home.file("club"), "--with-source", m_nginx.url("/index.html") })
            .status,
        0);
    const std::string criteria = m_home.file("plant.ifc");
    CliResult saving = m_cli.run({ "--text", "plant", "--in", "title,body", "--save-criteria", criteria,
        "--sort", "url", "--report", m_home.file("online.html"), m_nginx.url("/index.html") });
    ASSERT_EQ(saving.status, 0) << saving.err;
    m_nginx.stop();

    CliResult offline = m_cli.run({ "--criteria", criteria, "--sort", "url", "--map", m_home.file("club.web"),
        "--report", m_home.file("offline.html"), "--cache-dir", m_home.file("map-cache") });
    ASSERT_EQ(offline.status, 0) << offline.err;
    EXPECT_EQ(withoutFragment(offline.out), withoutFragment(plantPages()));
    const std::string report = readFile(m_home.file("offline.html"));
    EXPECT_EQ(withoutFragment(report), withoutFragment(readFile(m_home.file("online.html"))));
    EXPECT_NE(report.find("<LI><A HREF=\"" + m_nginx.url("/blog/spring-show.html")
                  + "\">The spring show &amp; plant sale</A>\r\n"),
        std::string::npos)
        << report;

    // Options change the loaded criteria; a map keeps the failed page.
    CliResult links = m_cli.run({ "--criteria", criteria, "--text", "", "--type", "images", "--no-duplicates",
        "--map", m_home.file("club.web"), "--cache-dir", m_home.file("map-cache") });
    ASSERT_EQ(links.status, 0) << links.err;
    EXPECT_NE(links.out.find("Club logo\tGIF image\t" + m_nginx.url("/images/logo.gif") + "\t"
                  + m_nginx.url("/index.html") + "\n"),
        std::string::npos)
        << links.out;
    CliResult failed = m_cli.run({ "--type", "Invalid pages", "--map", m_home.file("club.web") });
    ASSERT_EQ(failed.status, 0) << failed.err;
    EXPECT_EQ(failed.out, "HTTP/1.1 404 Not Found\tHtml Page\t" + m_nginx.url("/members.html") + "\t\n");
}

TEST(FindCommand, FailuresTellWhatWentWrong)
{
    TempDir home("tw-cli-find");
    CliRunner cli(home, "find");
    std::ofstream(home.file("junk.ifc")) << "VARNOCRIT1.0";
    const std::string site = "http://127.0.0.1:9/index.html";
    struct Case {
        std::vector<std::string> args;
        int status;
        const char* message;
    } cases[] = {
        { { "--bogus", site }, 2, "unknown option '--bogus'" },
        { { "--type", "Spaceships", site }, 2, "unknown type 'Spaceships'" },
        { { "--size", "10", site }, 2, "--size needs OP:N" },
        { { "--links", "about:3", site }, 2, "--links needs OP:N" },
        { { "--in", "title,head", site }, 2, "--in takes a comma list" },
        { { "--max", "-1", site }, 2, "--max needs a number" },
        { { "--sort", "size", site }, 2, "--sort needs name, type or url" },
        { { "--text" }, 2, "--text needs a value" },
        { {}, 2, "give either a start address or --map" },
        { { "--map", home.file("x.web"), site }, 2, "give either a start address or --map" },
        { { "--criteria", home.file("junk.ifc"), site }, 1, "could not read the criteria file" },
        { { "--save-criteria", home.file("no/such/folder/c.ifc"), site }, 2, "cannot write the criteria" },
        { { "--map", home.file("missing.web") }, 1, "Could not read the site map" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        CliResult run = cli.run(c.args);
        EXPECT_EQ(run.status, c.status) << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_EQ(run.out, "");
    }
}

// A site of three pages whose server can be told to answer one page with
// 404 Not Found.
class ThreePageSite {
public:
    ThreePageSite()
        : m_server([this](FaultConnection& c) { answer(c); })
    {
    }
    bool ok() const { return m_server.ok(); }
    std::string url(const std::string& path) const { return m_server.url(path); }
    void loseB() { m_bGone = true; }
    void stop() { m_server.stop(); }

private:
    void answer(FaultConnection& c)
    {
        const std::string request = c.readRequest();
        const auto asked
            = [&](const char* path) { return request.rfind(std::string("GET ") + path + " ", 0) == 0; };
        if (asked("/b.html") && m_bGone)
            c.send("HTTP/1.1 404 Not Found\r\nContent-Type: text/html\r\n\r\n<html>plant</html>");
        else if (asked("/a.html"))
            c.send(page("A", "plant"));
        else if (asked("/b.html"))
            c.send(page("B", "stone"));
        else
            c.send(page("Start", "<a href=\"a.html\">a</a><a href=\"b.html\">b</a>"));
    }
    static std::string page(const std::string& title, const std::string& body)
    {
        return "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\n\r\n<html><title>" + title + "</title>" + body
            + "</html>";
    }

    std::atomic<bool> m_bGone { false };
    FaultServer m_server;
};

TEST(FindCommand, BodiesThatCannotBeReadAreCountedAndToldWithTheirReason)
{
    ThreePageSite site;
    ASSERT_TRUE(site.ok());
    TempDir home("tw-cli-find");
    CliRunner cli(home, "find");
    // A map without source: every body must come from the server.
    ASSERT_EQ(cli.run("crawl", { "--save-map", home.file("site"), site.url("/index.html") }).status, 0);
    const std::string map = home.file("site.web");
    int searches = 0;
    const auto search = [&](const std::string& places) {
        // An empty page cache of its own each time.
        const std::string cache = home.file("cache-" + std::to_string(++searches));
        return cli.run({ "--map", map, "--cache-dir", cache, "--text", "plant", "--in", places, "--report",
            home.file("report.html") });
    };

    CliResult served = search("body");
    EXPECT_EQ(served.status, 0) << served.err;
    EXPECT_EQ(served.out, "A\tHtml Page\t" + site.url("/a.html") + "\t\n");
    EXPECT_EQ(served.err.find("could not be searched"), std::string::npos) << served.err;
    EXPECT_EQ(fileContent(home.file("report.html")).find("<P>"), std::string::npos);

    // An error page is not the page's body.
    site.loseB();
    CliResult partly = search("body");
    EXPECT_EQ(partly.status, 0) << partly.err;
    EXPECT_EQ(partly.out, "A\tHtml Page\t" + site.url("/a.html") + "\t\n");
    const std::string lost = "the body of 1 of 3 pages could not be searched: 1 not in the page cache, and "
                             "fetching failed (HTTP/1.1 404 Not Found)";
    EXPECT_NE(partly.err.find("trellisway-cli find: " + lost + "\n"), std::string::npos) << partly.err;
    EXPECT_NE(
        fileContent(home.file("report.html")).find("<P>T" + lost.substr(1) + "</P>\r\n"), std::string::npos);

    site.stop();
    CliResult down = search("body");
    EXPECT_EQ(down.status, 1) << "no body at all could be searched";
    EXPECT_EQ(down.out, "");
    const std::string none = "the body of 3 of 3 pages could not be searched: 3 not in the page cache, and "
                             "fetching failed (Error - Could not connect to host)";
    EXPECT_NE(down.err.find("0 results\ntrellisway-cli find: " + none + "\n"), std::string::npos) << down.err;
    EXPECT_NE(
        fileContent(home.file("report.html")).find("<P>T" + none.substr(1) + "</P>\r\n"), std::string::npos);

    // Without the body among the places nothing is missing.
    CliResult titles = search("title");
    EXPECT_EQ(titles.status, 0) << titles.err;
    EXPECT_EQ(titles.err.find("could not be searched"), std::string::npos) << titles.err;
}

} // namespace
