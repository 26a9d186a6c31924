// trellisway-cli issues on a small site served by nginx that holds one case
// of several issues: the summary from a crawl with its link check, the same
// from the site map saved by that crawl, JSON read back by Python's reader,
// and the exit status a CI job gates on.
#include "support/NginxServer.h"
#include "support/TempDir.h"

#include "CliRunner.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class IssuesCommandTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!NginxServer::available())
            GTEST_SKIP() << "nginx is not installed";
        m_nginx.writeFile("index.html",
            "<html><title>Home</title><a href=\"a.html\">a</a> <a href=\"b.html\">b</a>"
            " <a href=\"gone.html\">gone</a> <a href=\"untitled.html\">untitled</a>"
            " <a href=\"moved.html\">moved</a> <a href=\"hidden.html\">hidden</a></html>");
        // Two hops to the landing page; a page that asks not to be indexed
        // and names another page as its canonical address.
        m_nginx.writeFile("landing.html", "<html><title>Landing</title></html>");
        m_nginx.writeFile("hidden.html",
            "<html><head><title>Hidden</title><meta name=\"robots\" content=\"noindex\">"
            "<link rel=\"canonical\" href=\"b.html\"></head></html>");
        m_nginx.writeFile("a.html", "<html><title>Twin</title><a href=\"deep1.html\">on</a></html>");
        m_nginx.writeFile("b.html", "<html><title>Twin</title></html>");
        m_nginx.writeFile("untitled.html", "<html><p>no title</p></html>");
        std::string chain;
        for (int i = 1; i <= 6; ++i)
            m_nginx.writeFile("deep" + std::to_string(i) + ".html",
                "<html><title>Deep " + std::to_string(i) + "</title><a href=\"deep" + std::to_string(i + 1)
                    + ".html\">on</a></html>");
        m_nginx.writeFile("deep7.html", "<html><title>" + std::string(80, 'L') + "</title></html>");
        ASSERT_TRUE(m_nginx.start("absolute_redirect off;"
                                  " location = /moved.html { return 302 /hop.html; }"
                                  " location = /hop.html { return 301 /landing.html; }"))
            << m_nginx.errorLog();
    }

    std::string url(const std::string& path) const { return m_nginx.url(path); }

    TempDir m_home { "tw-cli-issues" };
    NginxServer m_nginx;
    CliRunner m_cli { m_home, "issues" };
};

const char kExpected[] = "      1  Broken pages (4xx, 5xx, failed)\n"
                         "      1  Broken link targets\n"
                         "      1  Redirects\n"
                         "      1  Redirect chains (more than one hop)\n"
                         "      1  Pages without a title\n"
                         "      2  Duplicate titles\n"
                         "      1  Titles longer than 70 characters\n"
                         "      0  Pages slower than 1000 ms\n"
                         "      0  Pages larger than 1MB\n"
                         "      3  Pages deeper than 5 links\n"
                         "      1  Pages marked noindex\n"
                         "      1  Canonical address differs\n"
                         "      0  Mixed content (https linking http)\n"
                         "     13  in all\n";

TEST_F(IssuesCommandTest, CountsTheSiteAndItsSavedMapAlike)
{
    const std::string map = m_home.file("site.web");
    ASSERT_EQ(m_cli.run("crawl", { "--scope", "host", "--save-map", map, url("/index.html") }).status, 0);
    // The pages are in the cache now; asking the server again measures the
    // exchanges (redirects included) rather than reading the copies.
    CliResult crawled = m_cli.run({ "--scope", "host", "--check-updates", url("/index.html") });
    EXPECT_EQ(crawled.status, 1) << crawled.err;
    EXPECT_EQ(crawled.out, kExpected);
    // Offline there is no link check: the broken page is still broken.
    std::string offline = kExpected;
    offline.replace(offline.find("      1  Broken link"), 8, "      0 ");
    offline.replace(offline.find("     13  in all"), 8, "     12 ");
    CliResult reopened = m_cli.run({ map });
    EXPECT_EQ(reopened.status, 1) << reopened.err;
    EXPECT_EQ(reopened.out, offline);
}

TEST_F(IssuesCommandTest, JsonReadsBackAndACleanSiteExitsZero)
{
    const std::string out = m_home.file("issues.json");
    CliResult run = m_cli.run({ "--format", "json", "--output", out, url("/b.html") });
    EXPECT_EQ(run.status, 0) << run.err;
    const std::string script
        = "import json,sys\n"
          "d=json.load(open(sys.argv[1]))\n"
          "print(d['total'], len(d['issues']), d['issues'][5]['name'], d['issues'][5]['filter'])\n";
    CliResult python = runProgram({ "/usr/bin/python3", "-c", script, out });
    EXPECT_EQ(python.out, "0 13 duplicate-titles is:duplicate-title\n") << python.err << readFile(out);
}

TEST(IssuesCommand, UnusableArgumentsExitTwo)
{
    TempDir home("tw-cli-issues-args");
    CliRunner cli(home, "issues");
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>> {
             {}, { "--format", "xml", "http://127.0.0.1:9/" }, { "--output" } }) {
        CliResult run = cli.run(args);
        EXPECT_EQ(run.status, 2) << run.err;
        EXPECT_NE(run.err.find("trellisway-cli issues: "), std::string::npos) << run.err;
    }
    CliResult missing = cli.run({ home.file("nothing.web") });
    EXPECT_NE(missing.status, 0);
}

} // namespace
