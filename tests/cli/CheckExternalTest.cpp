// check --check-external: links that leave the site, to another host on
// 127.0.0.2 served by its own nginx and to a host that never answers, are
// checked but never explored; links of other schemes are not checked.
#include "support/NginxServer.h"
#include "support/TempDir.h"

#include "CliRunner.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <map>
#include <string>

namespace {

// A host that takes connections (the system's backlog accepts them) and
// never answers.
class SilentHost {
public:
    SilentHost()
    {
        m_fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = inet_addr("127.0.0.2");
        socklen_t length = sizeof address;
        if (m_fd < 0 || bind(m_fd, reinterpret_cast<sockaddr*>(&address), length) != 0 || listen(m_fd, 8) != 0
            || getsockname(m_fd, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            return;
        m_port = ntohs(address.sin_port);
    }
    ~SilentHost()
    {
        if (m_fd >= 0)
            close(m_fd);
    }
    // Not copyable, because a copy would close the same descriptor a second time.
    SilentHost(const SilentHost&) = delete;
    SilentHost& operator=(const SilentHost&) = delete;
    bool ok() const { return m_port != 0; }
    std::string url(const std::string& path) const
    {
        return "http://127.0.0.2:" + std::to_string(m_port) + path;
    }

private:
    int m_fd = -1;
    int m_port = 0;
};

class CheckExternalTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!NginxServer::available())
            GTEST_SKIP() << "nginx is not installed";
        ASSERT_TRUE(m_silent.ok());
        // The outside host serves a page linking deeper.html, an image, and a robots.txt with a
        // crawl delay; moved.html redirects to a page that does not exist. Only its log is kept,
        // to show which requests reached it.
        m_outside.writeFile("ok.html", "<html><title>Fine</title><a href=\"deeper.html\">deeper</a></html>");
        m_outside.writeFile("deeper.html", "<html><title>Deeper</title></html>");
        m_outside.writeFile("logo.png", "png");
        m_outside.writeFile("robots.txt", "User-agent: *\nCrawl-delay: 0.2\n");
        ASSERT_TRUE(m_outside.start("location = /moved.html { return 301 /missing.html; }\n"
                                    "access_log "
            + m_home.file("outside.log") + ";\n"))
            << m_outside.errorLog();
        // The site's index links three outside pages, an outside image, the silent host, mailto
        // and ftp links, and one inside page. page.html links the missing outside page a second
        // time.
        m_site.writeFile("index.html",
            "<html><title>Home</title><a href=\"" + m_outside.url("/ok.html") + "\">outside</a>"
                + "<a href=\"" + m_outside.url("/missing.html") + "\">outside gone</a>" + "<a href=\""
                + m_outside.url("/moved.html") + "\">outside moved</a>" + "<img src=\""
                + m_outside.url("/logo.png") + "\">" + "<a href=\"" + m_silent.url("/x.html")
                + "\">silent</a>"
                + "<a href=\"mailto:someone@example.test\">mail</a><a "
                  "href=\"ftp://ftp.example.test/f\">ftp</a>"
                + "<a href=\"page.html\">page</a></html>");
        m_site.writeFile("page.html",
            "<html><title>Page</title><a href=\"" + m_outside.url("/missing.html")
                + "\">gone again</a></html>");
        ASSERT_TRUE(m_site.start()) << m_site.errorLog();
    }

    // m_home comes before m_check, which is built from it. m_outside listens on the second IPv4
    // loopback address, so it is a different host from m_site.
    TempDir m_home { "tw-cli-check-external" };
    NginxServer m_site;
    NginxServer m_outside { NginxServer::Loopback::IPv4Second };
    SilentHost m_silent;
    CliRunner m_check { m_home, "check" };
};

TEST_F(CheckExternalTest, OutsideLinksCheckedOnceNeverExploredSilentHostBounded)
{
    const std::string home = m_site.url("/index.html");
    // --timeout 1 bounds the wait on the silent host, and --robots has the outside host's
    // robots.txt read before its targets.
    CliResult run = m_check.run({ "--check-external", "--robots", "--timeout", "1", home });
    EXPECT_EQ(run.status, 1) << run.err;
    // Targets come sorted by address, whichever port each server got.
    const std::map<std::string, std::string> blocks = {
        { m_outside.url("/missing.html"),
            "Not Found (404)\t" + m_outside.url("/missing.html") + "\n\t" + home + "\toutside gone\n\t"
                + m_site.url("/page.html") + "\tgone again\n" },
        { m_outside.url("/moved.html"),
            "Not Found (404)\t" + m_outside.url("/moved.html") + "\n\t" + home + "\toutside moved\n" },
        { m_silent.url("/x.html"),
            "Timed out waiting for host\t" + m_silent.url("/x.html") + "\n\t" + home + "\tsilent\n" },
    };
    std::string expected;
    for (const auto& block : blocks)
        expected += block.second;
    EXPECT_EQ(run.out, expected);
    // The links checked are the three outside pages, the outside image and the silent host. The
    // broken links are missing.html twice, moved.html once and the silent host once, 4 in all.
    EXPECT_NE(run.err.find("5 links checked; 3 broken targets, 4 broken links"), std::string::npos)
        << run.err;

    // Outside: robots.txt first, then one HEAD per address; nothing explored.
    const std::string log = readFile(m_home.file("outside.log"));
    // A GET of ok.html, or any request for deeper.html, would mean the outside page was read for
    // links.
    EXPECT_EQ(log.find("GET /ok.html"), std::string::npos) << log;
    EXPECT_EQ(log.find("deeper.html"), std::string::npos) << log;
    const size_t robots = log.find("\"GET /robots.txt");
    ASSERT_NE(robots, std::string::npos) << log;
    EXPECT_LT(robots, log.find("\"HEAD "));
    size_t missing = 0;
    for (size_t at = log.find("HEAD /missing.html"); at != std::string::npos;
         at = log.find("HEAD /missing.html", at + 1))
        ++missing;
    EXPECT_EQ(missing, 2u) << "once as itself, once at the end of the redirect";
}

TEST_F(CheckExternalTest, WithoutTheOptionOutsideLinksAreLeftAlone)
{
    CliResult run = m_check.run({ m_site.url("/index.html") });
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "");
    // Not even robots.txt is fetched from the outside host.
    EXPECT_EQ(readFile(m_home.file("outside.log")), "");
}

TEST_F(CheckExternalTest, CrawlExportCarriesTheCheckedStatus)
{
    CliRunner crawl(m_home);
    // The crawl command with --check-external puts each link's checked status in the export, and
    // it exits 0 despite the broken targets.
    CliResult run = crawl.run({ "--check-external", "--timeout", "1", "--links", "--export",
        m_home.file("links.csv"), "--format", "csv", m_site.url("/index.html") });
    EXPECT_EQ(run.status, 0) << run.err;
    const std::string csv = readFile(m_home.file("links.csv"));
    const std::string home = m_site.url("/index.html");
    // Each row holds the linking page, address, name, kind and status. Outside pages show the
    // status with its code, mailto shows Not checked, and the inside page shows OK without a code.
    for (const std::string& row :
        { home + "," + m_outside.url("/ok.html") + ",outside,Html Page,OK (200)\r\n",
            home + "," + m_outside.url("/missing.html") + ",outside gone,Html Page,Not Found (404)\r\n",
            home + ",mailto:someone@example.test,mail,Mail,Not checked\r\n",
            home + "," + m_site.url("/page.html") + ",page,Html Page,OK\r\n" })
        EXPECT_NE(csv.find(row), std::string::npos) << row << csv;
}

} // namespace
