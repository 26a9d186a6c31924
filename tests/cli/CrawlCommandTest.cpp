// trellisway-cli crawl, run as a program against nginx serving the example
// site and against an in-process server that stalls.
#include "support/ByTypeSite.h"
#include "support/ExampleSiteTest.h"
#include "support/FaultServer.h"
#include "support/NginxServer.h"
#include "support/ProgramRun.h"
#include "support/RobotsSite.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"

#include "CliRunner.h"

#include "cache/Cache.h"
#include "core/app/Settings.h"
#include "platform/MimeTypes.h"
#include "platform/Registry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

// m_home is declared before m_cli so it is built first; m_cli keeps a reference to it, so this
// order must stay.
class CrawlCommandTest : public ExampleSiteTest {
protected:
    TempDir m_home { "tw-cli-crawl" };
    CliRunner m_cli { m_home };
};

// The page lines of the command-line guide's crawl of the example site, with the address
// of the server the test started, sorted.
std::vector<std::string> readmeCrawlLines(const std::string& base)
{
    std::ifstream readme(TW_SOURCE_DIR "/docs/cli.md");
    std::vector<std::string> out;
    bool inExample = false;
    for (std::string line; std::getline(readme, line);) {
        // The example starts after this exact command line of the guide, indented four blanks as a
        // code block.
        if (line == "    $ trellisway-cli crawl http://127.0.0.1:18080/index.html") {
            inExample = true;
            continue;
        }
        if (!inExample)
            continue;
        // The example ends at the first line that is not an indented done or error line.
        if (line.rfind("    done\t", 0) != 0 && line.rfind("    error\t", 0) != 0)
            break;
        line.erase(0, 4);
        const std::string readmeBase = "http://127.0.0.1:18080";
        line.replace(line.find(readmeBase), readmeBase.size(), base);
        out.push_back(line);
    }
    // Sorted because pages finish in no fixed order; the test sorts the crawl's lines the same way
    // before comparing.
    std::sort(out.begin(), out.end());
    return out;
}

// The guide's example is what the crawl prints, in every run: a page's
// level and size do not depend on the order the pages finish in.
TEST_F(CrawlCommandTest, TheGuideExampleIsWhatEveryRunPrints)
{
    const std::vector<std::string> expected = readmeCrawlLines(m_nginx.url(""));
    // Eight lines must be read from the guide, as many pages as the example site has, so a moved
    // or reworded section stops the test here.
    ASSERT_EQ(expected.size(), 8u);
    for (int run = 0; run < 5; ++run) {
        SCOPED_TRACE(run);
        // Each run gets a cache folder of its own, so no run shares a cache folder with an earlier
        // one.
        CliResult crawl = m_cli.run(
            { "--cache-dir", m_home.file("cache" + std::to_string(run)), m_nginx.url("/index.html") });
        ASSERT_EQ(crawl.status, 0) << crawl.err;
        std::vector<std::string> got = lines(crawl.out);
        std::sort(got.begin(), got.end());
        EXPECT_EQ(got, expected);
    }
}

TEST_F(CrawlCommandTest, CrawlsTheExampleSiteAndPrintsOneLinePerPage)
{
    CliResult run = m_cli.run({ m_nginx.url("/index.html") });
    ASSERT_EQ(run.status, 0) << run.err;
    std::vector<std::string> out = lines(run.out);
    ASSERT_EQ(out.size(), 8u) << run.out;
    // A page line has five tab-separated fields: status, level, size, title and address.
    std::vector<std::string> first = fields(out[0]);
    ASSERT_EQ(first.size(), 5u);
    EXPECT_EQ(first[0], "done");
    EXPECT_EQ(first[1], "0");
    // Only a lower bound on the start page's size, so small edits to the example page keep the
    // test passing.
    EXPECT_GT(std::stoi(first[2]), 500);
    EXPECT_EQ(first[3], "Corvenhall Garden Club");
    EXPECT_EQ(first[4], m_nginx.url("/index.html"));
    // A failed page prints its level, size 0 and the HTTP status line in place of the title.
    EXPECT_NE(run.out.find("error\t1\t0\tHTTP/1.1 404 Not Found\t" + m_nginx.url("/members.html") + "\n"),
        std::string::npos);
    EXPECT_NE(run.out.find("\tThe spring show & plant sale\t" + m_nginx.url("/blog/spring-show.html") + "\n"),
        std::string::npos);
    EXPECT_NE(run.err.find("8 pages: 7 done, 1 failed"), std::string::npos) << run.err;
    // Not a terminal: no progress line.
    EXPECT_EQ(run.err.find('\r'), std::string::npos);
    // The default cache folder was made and used; no settings were written.
    EXPECT_TRUE(std::filesystem::is_directory(m_home.file("cache/trellisway/VNCache")));
    // CliRunner points XDG_CONFIG_HOME at home/config; the crawl must not write a settings file
    // there.
    EXPECT_FALSE(std::filesystem::exists(m_home.file("config/trellisway/trellisway.conf")));
}

TEST_F(CrawlCommandTest, LinksFollowTheirPage)
{
    CliResult run = m_cli.run({ "--links", "--levels", "1", m_nginx.url("/docs/api/reference.html") });
    ASSERT_EQ(run.status, 0) << run.err;
    std::vector<std::string> out = lines(run.out);
    ASSERT_EQ(out.size(), 7u) << run.out;
    // With --links each page line is followed by its links, each starting with a tab and giving
    // kind, address and name.
    EXPECT_EQ(out[0].substr(0, 7), "done\t0\t");
    EXPECT_EQ(out[1], "\tHtml Page\t" + m_nginx.url("/docs/guide.html") + "\tBack to the guide");
    std::vector<std::string> image = fields(out[2]);
    ASSERT_EQ(image.size(), 4u);
    EXPECT_EQ(image[0], "");
    EXPECT_FALSE(image[1].empty()); // the system's name for GIF files, or "Image"
    EXPECT_EQ(image[2], m_nginx.url("/images/fern.gif"));
    EXPECT_EQ(image[3], "fern.gif");
    // The second page is the guide at level 1, listed after the first page's links; out[4] is the
    // guide's link back to the start page.
    EXPECT_EQ(out[3].substr(0, 7), "done\t1\t");
    EXPECT_EQ(out[4], "\tHtml Page\t" + m_nginx.url("/docs/api/reference.html") + "\tplant reference");
}

TEST_F(CrawlCommandTest, OptionsOverrideAndSavedSettingsApply)
{
    struct Case {
        std::vector<std::string> args;
        size_t pages;
    } cases[] = {
        { { "--levels", "1" }, 5 },
        { { "--pages", "3" }, 3 },
        { { "--scope", "path", "--agents", "0,1" }, 1 }, // reference.html only links upwards
        { { "--no-user-agent", "--check-updates", "--timeout", "5", "--cache-dir", m_home.file("other") },
            8 },
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = c.args;
        // The path-scope case starts at reference.html, whose links only lead upward, so one page;
        // every other case starts at the index.
        args.push_back(c.pages == 1 ? m_nginx.url("/docs/api/reference.html") : m_nginx.url("/index.html"));
        CliResult run = m_cli.run(args);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(lines(run.out).size(), c.pages) << args[0] << "\n" << run.out;
    }
    // The fourth case's --cache-dir made and used that folder.
    EXPECT_TRUE(std::filesystem::exists(m_home.file("other/CACHE.FAT")));

    // Saved options: a page limit of 2, used when no option says otherwise.
    {
        Registry store(m_home.file("config/trellisway/trellisway.conf"));
        GlobalSettings saved;
        // limitPages switches the limit on and numPages sets it to 2, so the next crawl prints two
        // lines.
        saved.limitPages = 1;
        saved.numPages = 2;
        Settings::saveGlobal(store, saved);
    }
    CliResult run = m_cli.run({ m_nginx.url("/index.html") });
    EXPECT_EQ(lines(run.out).size(), 2u) << run.out;
    // --pages 0 overrides the saved limit, and all eight pages come back.
    run = m_cli.run({ "--pages", "0", m_nginx.url("/index.html") });
    EXPECT_EQ(lines(run.out).size(), 8u) << run.out;
}

// This test program holds the cache in the default folder, sharing the
// runtime folder with the crawls it starts: a crawl with another cache folder
// runs, one with the same folder is refused once the wait runs out.
TEST_F(CrawlCommandTest, CacheFolderInUseByAnotherProgramRefusesOnlyThatFolder)
{
    const std::string runtime = m_home.file("runtime");
    std::filesystem::create_directories(runtime);
    // The test program and the crawls it starts see the same runtime folder, where the cache's
    // lock is kept, so the crawls see the lock taken here.
    ScopedEnv sharedRuntime("XDG_RUNTIME_DIR", runtime.c_str());
    const std::string held = m_home.file("cache/trellisway/VNCache/");
    ASSERT_EQ(CacheBegin(), 0);
    CacheConfigure(1, held.c_str(), 1 << 20, 1);
    ASSERT_EQ(CacheLastError(), kCacheOk);
    // The cache stays blocked by this program while both crawls run.
    ASSERT_EQ(CacheBlock(), 0);

    CliResult other = m_cli.run({ "--cache-dir", m_home.file("other-cache"), m_nginx.url("/index.html") });
    CliResult same = m_cli.run({ m_nginx.url("/index.html") });

    CacheUnblock();
    CacheEnd();
    EXPECT_EQ(other.status, 0) << other.err;
    EXPECT_EQ(lines(other.out).size(), 8u);
    // The crawl on the held folder fails as a usage error, status 2, with no page lines; the
    // message quotes the folder with its trailing slash.
    EXPECT_EQ(same.status, 2);
    EXPECT_EQ(same.out, "");
    EXPECT_NE(same.err.find("cannot use the cache folder '" + held
                  + "': the page cache is kept busy by another thread or running program"),
        std::string::npos)
        << same.err;
}

TEST(CrawlCommand, HtmlByTypeExploresPagesWithoutAnHtmlName)
{
    if (!NginxServer::available())
        GTEST_SKIP() << "nginx is not installed";
    ByTypeSite site;
    std::string problem;
    ASSERT_TRUE(site.start(problem)) << problem;
    TempDir home("tw-cli-crawl");
    CliRunner cli(home);
    // Keeps page lines only: link lines start with a tab, and empty lines are skipped.
    auto pageLines = [](const std::string& out) {
        std::vector<std::string> pages;
        for (const std::string& line : lines(out)) {
            if (!line.empty() && line[0] != '\t')
                pages.push_back(line);
        }
        return pages;
    };

    CliResult plain = cli.run({ site.url("/index.html") });
    ASSERT_EQ(plain.status, 0) << plain.err;
    EXPECT_EQ(pageLines(plain.out).size(), 1u) << plain.out;
    // Without the option a page whose address has no HTML name is not explored, so /about is never
    // requested.
    EXPECT_EQ(site.requests("/about"), 0);

    CliResult run = cli.run({ "--html-by-type", "--links", site.url("/index.html") });
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(pageLines(run.out).size(), 8u) << run.out;
    EXPECT_NE(run.out.find("done\t1\t"), std::string::npos);
    EXPECT_NE(run.out.find("\tAbout\t" + site.url("/about") + "\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("\tShop\t" + site.url("/shop.php") + "\n"), std::string::npos) << run.out;
    MimeTypeInfo png;
    // The link's kind is the system's description of PNG files, looked up the same way, so the
    // test matches on any system.
    ASSERT_EQ(MimeTypes::system().describe(".png", png), 0);
    EXPECT_NE(run.out.find("\t" + png.description + "\t" + site.url("/logo") + "\tLogo\n"), std::string::npos)
        << run.out;
    EXPECT_EQ(site.requests("/logo"), 1);

    // The saved setting does the same without the option.
    {
        Registry store(home.file("config/trellisway/trellisway.conf"));
        GlobalSettings saved;
        saved.htmlByType = 1;
        Settings::saveGlobal(store, saved);
    }
    // With htmlByType saved, the crawl without the option again finds eight pages.
    CliResult saved = cli.run({ site.url("/index.html") });
    EXPECT_EQ(pageLines(saved.out).size(), 8u) << saved.out;
}

TEST_F(ExampleSiteIPv6Test, CliCrawlsASiteByItsIPv6LiteralAddress)
{
    TempDir home("tw-cli-crawl");
    CliRunner cli(home);
    CliResult run = cli.run({ m_nginx.url("/index.html") });
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(lines(run.out).size(), 8u) << run.out;
    // The address in the output keeps the brackets of the IPv6 literal.
    const std::string start = "http://[::1]:" + std::to_string(m_nginx.port()) + "/index.html";
    EXPECT_NE(run.out.find("\tCorvenhall Garden Club\t" + start + "\n"), std::string::npos) << run.out;
}

TEST(CrawlCommand, RobotsOptionObeysTheSitesRobotsFile)
{
    if (!NginxServer::available())
        GTEST_SKIP() << "nginx is not installed";
    RobotsSite site;
    std::string problem;
    // The robots file shuts Trellisway out of /private/ and asks for a 0.01-second delay between
    // requests.
    ASSERT_TRUE(site.start("User-agent: Trellisway\nDisallow: /private/\nCrawl-delay: 0.01\n", "", problem))
        << problem;
    TempDir home("tw-cli-crawl");
    CliRunner cli(home);

    CliResult plain = cli.run({ "--check-updates", site.url("/index.html") });
    ASSERT_EQ(plain.status, 0) << plain.err;
    EXPECT_EQ(lines(plain.out).size(), 6u) << plain.out;
    // Without --robots the robots file is never fetched, and all six pages, private ones included,
    // are crawled.
    EXPECT_EQ(site.requests("/robots.txt"), 0);

    CliResult run = cli.run({ "--robots", "--check-updates", site.url("/index.html") });
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(lines(run.out).size(), 6u) << run.out;
    for (const char* path : { "/private/b.html", "/private/open.html", "/private/deep.html" }) {
        // An excluded page is reported with size 0 and the exclusion in the title field; it is not
        // fetched, so its request count stays at the one from the plain crawl.
        EXPECT_NE(run.out.find("\t0\tExcluded by robots.txt\t" + site.url(path) + "\n"), std::string::npos)
            << path << "\n"
            << run.out;
        EXPECT_EQ(site.requests(path), 1) << path; // by the plain crawl only
    }
    // The three excluded pages count as failed.
    EXPECT_NE(run.err.find("6 pages: 3 done, 3 failed"), std::string::npos) << run.err;
    EXPECT_EQ(site.requests("/robots.txt"), 1);

    // The saved setting does the same without the option.
    {
        Registry store(home.file("config/trellisway/trellisway.conf"));
        GlobalSettings saved;
        saved.obeyRobots = 1;
        Settings::saveGlobal(store, saved);
    }
    CliResult saved = cli.run({ "--check-updates", site.url("/index.html") });
    std::vector<std::string> savedLines = lines(saved.out);
    std::vector<std::string> optionLines = lines(run.out);
    std::sort(savedLines.begin(), savedLines.end());
    std::sort(optionLines.begin(), optionLines.end());
    EXPECT_EQ(savedLines, optionLines);
    // The crawl with the saved setting fetches the robots file again: two fetches in all.
    EXPECT_EQ(site.requests("/robots.txt"), 2);
}

TEST(CrawlCommand, UnusableArgumentsFailWithAMessage)
{
    TempDir home("tw-cli-crawl");
    CliRunner cli(home);
    // Port 65616 is above 65535, the largest TCP port, which is why that address is not valid.
    struct Case {
        std::vector<std::string> args;
        const char* message;
    } cases[] = {
        { {}, "no start address" },
        { { "http://127.0.0.1:1/search.html?q=1" }, "is not an HTML page address" },
        { { "http://127.0.0.1:1/notes.txt" }, "is not an HTML page address" },
        { { "--scope", "planet", "http://127.0.0.1:1/" }, "unknown scope 'planet'" },
        { { "--agents", "1,0", "http://127.0.0.1:1/" }, "background agents" },
        { { "--agents", "12", "http://127.0.0.1:1/" }, "--agents needs FG,BG" },
        { { "--levels", "-1", "http://127.0.0.1:1/" }, "--levels needs" },
        { { "--proxy", "noport", "http://127.0.0.1:1/" }, "--proxy needs HOST:PORT" },
        { { "--proxy", "no-such-proxy.invalid:3128", "http://127.0.0.1:1/" },
            "cannot resolve the proxy host" },
        { { "--frobnicate", "http://127.0.0.1:1/" }, "unknown option '--frobnicate'" },
        { { "http://127.0.0.1:1/", "http://127.0.0.1:1/a.html" }, "only one start address" },
        { { "http://" }, "names no host" },
        { { "http:///index.html" }, "names no host" },
        { { "http://:8080/" }, "names no host" },
        { { "http://?/" }, "names no host" },
        { { "http://127.0.0.1:65616/" }, "is not a valid address" },
        { { "http://[::1/index.html" }, "is not a valid address" },
        { { "--cache-dir", "/proc/no-such/cache", "http://127.0.0.1:1/" }, "cannot use the cache folder" },
        { { "--cache-dir", home.file("stdout-is-a-file") + "/cache", "http://127.0.0.1:1/" },
            "cannot use the cache folder" },
    };
    // Written before the loop, so the last case's cache folder lies below a regular file and
    // cannot be made.
    std::ofstream(home.file("stdout-is-a-file")) << "x";
    for (const Case& c : cases) {
        CliResult run = cli.run(c.args);
        // Every unusable argument is a usage error: status 2, a message on standard error and
        // nothing on standard output.
        EXPECT_EQ(run.status, 2) << c.message;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_EQ(run.out, "");
    }
    CliResult help = cli.run({ "--help" });
    EXPECT_EQ(help.status, 0);
    // The help lists the accepted scopes, which the 'planet' case is not among.
    EXPECT_NE(help.out.find("--scope domain|host|path|any"), std::string::npos);

    // A site that cannot be reached lists its failed page, and the crawl
    // that retrieved nothing fails.
    CliResult refused = cli.run({ "http://127.0.0.1:1/index.html" });
    // Status 1, not 2: the arguments were usable, but no page was retrieved.
    EXPECT_EQ(refused.status, 1) << refused.err;
    EXPECT_EQ(refused.out, "error\t0\t0\tError - Could not connect to host\thttp://127.0.0.1:1/index.html\n");
    EXPECT_NE(refused.err.find("no page could be retrieved"), std::string::npos) << refused.err;
}

TEST(CrawlCommand, ProxyAndUserAgentReachTheRequest)
{
    // The server stands in for a proxy: it gets the whole address in the
    // request line and answers for any host.
    const std::string page = "HTTP/1.1 200 OK\r\n\r\n<html><title>Via proxy</title></html>";
    FaultServer proxy(FaultServer::reply(page));
    ASSERT_TRUE(proxy.ok());
    TempDir home("tw-cli-crawl");
    CliRunner cli(home);
    struct Case {
        std::vector<std::string> options;
        const char* present;
        const char* absent;
    } cases[] = {
        { { "--user-agent", "Bench/1" }, "User-Agent: Bench/1\r\n", nullptr },
        { { "--no-user-agent" }, nullptr, "User-Agent:" },
        { {}, "User-Agent: Trellisway/2.0\r\n", nullptr },
    };
    int n = 0;
    for (const Case& c : cases) {
        std::vector<std::string> args = c.options;
        // Every case sends its request through the server as a proxy; the .invalid host is a
        // reserved name no resolver answers for.
        args.insert(args.end(), { "--proxy", proxy.hostPort() });
        // A new address per case, so each case asks for a page of its own.
        std::string address = "http://far-away.invalid/p" + std::to_string(++n) + ".html";
        args.push_back(address);
        CliResult run = cli.run(args);
        EXPECT_EQ(run.status, 0) << run.err;
        // The size printed is page.size(): the whole reply as the server sends it, status line and
        // headers included.
        EXPECT_EQ(run.out, "done\t0\t" + std::to_string(page.size()) + "\tVia proxy\t" + address + "\n");
        std::string request = proxy.lastRequest();
        // A proxied request line carries the absolute address, and the request must begin with it.
        EXPECT_EQ(request.find("GET " + address + " HTTP/1.1\r\n"), 0u) << request;
        if (c.present) {
            EXPECT_NE(request.find(c.present), std::string::npos) << request;
        }
        if (c.absent) {
            EXPECT_EQ(request.find(c.absent), std::string::npos) << request;
        }
    }
}

TEST(CrawlCommand, UserOptionAnswersBasicAuthentication)
{
    const std::string page = "HTTP/1.1 200 OK\r\n\r\n<html><title>In</title></html>";
    FaultServer server(FaultServer::basicAuth("Club", "ann", "pw", page));
    ASSERT_TRUE(server.ok());
    TempDir home("tw-cli-crawl");
    CliRunner cli(home);
    CliResult in = cli.run({ "--user", "ann:pw", server.url("/a.html") });
    EXPECT_EQ(in.out, "done\t0\t" + std::to_string(page.size()) + "\tIn\t" + server.url("/a.html") + "\n")
        << in.err;
    // Wrong credentials are tried once; then the page fails.
    CliResult refused = cli.run({ "--user", "ann:nope", server.url("/b.html") });
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.out, "error\t0\t0\tHTTP/1.1 401 Unauthorized\t" + server.url("/b.html") + "\n");
    // Without --user nobody answers: the page fails at once.
    CliResult none = cli.run({ server.url("/c.html") });
    EXPECT_EQ(none.out, "error\t0\t0\tHTTP/1.1 401 Unauthorized\t" + server.url("/c.html") + "\n");
    // Five connections: ann:pw takes two (refused, then answered with the credentials), ann:nope
    // takes two, and the run without --user takes one.
    EXPECT_EQ(server.connectionCount(), 5);
}

TEST(CrawlCommand, InterruptStopsTheCrawlAndPrintsWhatWasFound)
{
    const std::string start = "HTTP/1.1 200 OK\r\n\r\n<html><title>Start</title>"
                              "<a href=\"quick.html\">q</a><a href=\"slow.html\">s</a></html>";
    // The server stalls any request for /slow, answers /quick at once and gives every other
    // request the start page, which links to both.
    FaultServer server([&](FaultConnection& c) {
        std::string request = c.readRequest();
        if (request.find("GET /slow") == 0)
            c.stall();
        else if (request.find("GET /quick") == 0)
            c.send("HTTP/1.1 200 OK\r\n\r\n<html><title>Quick</title></html>");
        else
            c.send(start);
    });
    ASSERT_TRUE(server.ok());
    TempDir home("tw-cli-crawl");
    CliRunner cli(home);
    // The predicate is polled, and SIGINT is sent once the server has seen a request for the slow
    // page, so the crawl is stopped with that page still pending.
    CliResult run = cli.run({ server.url("/start.html") }, [&] {
        for (const std::string& request : server.requests()) {
            if (request.find("GET /slow") == 0)
                return true;
        }
        return false;
    });
    // Stopped by the first Ctrl-C, the crawl still ran: status 0.
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("done\t0\t"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("\tStart\t" + server.url("/start.html") + "\n"), std::string::npos) << run.out;
    // The stalled page never finished, so its address appears nowhere in the output.
    EXPECT_EQ(run.out.find("slow.html"), std::string::npos) << run.out;
    EXPECT_NE(run.err.find("Stopped."), std::string::npos) << run.err;
    server.stop();
}

TEST(CrawlCommand, ControlBytesFromThePageNeverReachTheTerminal)
{
    // Title, link name and address carry ESC sequences (clear screen, set the
    // window title), a bell, a backspace and DEL.
    const std::string body = "<html><title>\x1b]0;owned\x07Ti\x08tle\x7f</title>"
                             "<a href=\"b%1B.html\">\x1b[2Jname</a></html>";
    FaultServer server([&](FaultConnection& c) {
        c.readRequest();
        c.send("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\n\r\n" + body);
    });
    ASSERT_TRUE(server.ok());
    TempDir home("tw-cli-crawl");
    CliRunner cli(home);
    CliResult run = cli.run({ "--links", "--levels", "1", server.url("/a.html") });
    ASSERT_EQ(run.status, 0) << run.err;
    // Every output byte must be printable or a tab or line end; 0x7f, DEL, lies above 0x20 and so
    // is excluded on its own.
    for (char c : run.out + run.err) {
        unsigned char byte = static_cast<unsigned char>(c);
        EXPECT_TRUE((byte >= 0x20 && byte != 0x7f) || byte == '\t' || byte == '\n') << "byte " << int(byte);
    }
    // Each control byte is expected as this replacement character with the rest of its sequence
    // kept as text: ESC ]0;owned BEL comes out as r]0;owned r.
    const std::string r = "\xEF\xBF\xBD"; // U+FFFD
    EXPECT_NE(run.out.find("\t" + r + "]0;owned" + r + "Ti" + r + "tle" + r + "\t"), std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("\t" + r + "[2Jname\n"), std::string::npos) << run.out;
}

TEST(CrawlCommand, RelativeCacheFolderIsTakenFromTheCurrentFolder)
{
    FaultServer server(FaultServer::reply("HTTP/1.1 200 OK\r\n\r\n<html><title>T</title></html>"));
    ASSERT_TRUE(server.ok());
    TempDir home("tw-cli-crawl");
    std::filesystem::create_directories(home.file("runtime"));
    // This run goes through the shell, so cd sets the current folder and the relative --cache-dir
    // rel/cache resolves to home/rel/cache.
    std::string cli_path = builtProgram("src/cli/trellisway-cli");
    // Paths are single-quoted for the shell; only the runtime and config folders are set here.
    ProgramRun run = runProgram("cd '" + home.path() + "' && XDG_RUNTIME_DIR='" + home.file("runtime")
        + "' XDG_CONFIG_HOME='" + home.file("config") + "' '" + cli_path + "' crawl --cache-dir rel/cache "
        + server.url("/a.html"));
    ASSERT_EQ(run.status, 0) << run.err;
    // CACHE.FAT in that folder shows the cache was made there.
    EXPECT_TRUE(std::filesystem::exists(home.file("rel/cache/CACHE.FAT")));
}

} // namespace
