// Crawls that obey robots.txt: against nginx with an access log that shows
// what was asked for, and against small in-process servers for the answers a
// robots.txt request can get, the Crawl-delay and a stop while the file is on
// its way.
#include "SiteExplorerFixture.h"
#include "support/FaultServer.h"
#include "support/NginxServer.h"
#include "support/RobotsSite.h"

#include "retrieval/AgentManager.h"
#include "site/SiteExplorer.h"
#include "site/WebPage.h"
#include "url/URL.h"

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace {

using namespace std::string_literals;
using Clock = std::chrono::steady_clock;

// Turns an address string into a URL through setURL, so tests can pass plain strings to
// addStartPage.
URL at(const std::string& address)
{
    URL url;
    url.setURL(Str(address.c_str()));
    return url;
}

// The engine wired as CrawlSession wires it, obeying robots.txt. Update
// checking is on so that every page is asked for, whatever the shared page
// cache holds from other tests.
struct RobotsCrawl {
    RobotsCrawl()
    {
        ensureTestCache();
        explorer.setAgentManager(&agents);
        agents.configure(1, 4);
        explorer.obeyRobots = 1;
        explorer.checkForUpdates = 1;
        explorer.scope = SiteExplorer::kNoLimit;
    }
    // The stop flags are set and every agent is stopped before clearAll, so the pages are cleared
    // only after the agents have been told to stop.
    ~RobotsCrawl()
    {
        explorer.stopped = 1;
        agents.suspended = 1;
        agents.stopAll();
        explorer.clearAll();
    }

    // Returns false when the start page cannot be added; otherwise returns whatever
    // crawlWithAgents reports for the whole crawl.
    bool run(const std::string& start)
    {
        if (!explorer.addStartPage(at(start)))
            return false;
        return crawlWithAgents(explorer, agents);
    }

    // Finished pages by address: "done" or the error text.
    std::map<std::string, std::string> outcomes() const
    {
        // Keys come from getURLString(address, 0). A page in any state other than kDone maps to
        // its text, such as kExcludedText, so the tests can compare a whole crawl with a single
        // map.
        std::map<std::string, std::string> out;
        for (int i = 0; i < explorer.pages.len(); ++i) {
            const WebPage* page = explorer.pageAt(i);
            Str address;
            page->url.getURLString(address, 0);
            out[static_cast<const char*>(address)]
                = page->state == WebPage::kDone ? "done" : static_cast<const char*>(page->text);
        }
        return out;
    }

    AgentManager agents;
    SiteExplorer explorer;
};

// A site on a FaultServer: /robots.txt gets `robots` (or a reset when it is
// "reset"), every other address a page that links `links`. It records the
// path and arrival time of every request.
class RecordingSite {
public:
    // Members are built in declaration order. m_server is declared last, so the robots text, the
    // links and the mutex exist before the server can call answer, and the server is destroyed
    // before them.
    RecordingSite(std::string robots, std::vector<std::string> links)
        : m_robots(std::move(robots))
        , m_links(std::move(links))
        , m_server([this](FaultConnection& c) { answer(c); })
    {
    }

    bool ok() const { return m_server.ok(); }
    std::string url(const std::string& path) const { return m_server.url(path); }

    struct Request {
        std::string path;
        // Taken when the request has been read and before it is answered; the Crawl-delay test
        // measures gaps between these times.
        Clock::time_point time;
    };
    // Returns a copy made under the lock, because the server's handler appends to the list while
    // the test reads it.
    std::vector<Request> requests() const
    {
        std::lock_guard<std::mutex> hold(m_mutex);
        return m_requests;
    }

private:
    void answer(FaultConnection& c)
    {
        std::string head = c.readRequest();
        // The path is the text between "GET " and the next space, so "GET /robots.txt HTTP/1.1"
        // gives "/robots.txt". The search starts at index 4 to skip the space after GET. Any other
        // method, or a line with no second space, leaves the path empty, and an empty path is
        // answered with a page.
        size_t end = head.find(' ', 4);
        std::string path
            = head.compare(0, 4, "GET ") == 0 && end != std::string::npos ? head.substr(4, end - 4) : "";
        {
            std::lock_guard<std::mutex> hold(m_mutex);
            m_requests.push_back({ path, Clock::now() });
        }
        // m_robots is sent byte for byte with no status line added, so each case must carry its
        // own HTTP head. A string without one is how the "no HTTP" case is built.
        if (path != "/robots.txt") {
            std::string body = "<html><title>" + path + "</title>";
            for (const std::string& link : m_links)
                body += "<a href=\"" + link + "\">x</a>";
            c.send(
                "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nConnection: close\r\n\r\n" + body + "</html>");
        } else if (m_robots == "reset") {
            c.reset();
        } else {
            c.send(m_robots);
        }
    }

    std::string m_robots;
    std::vector<std::string> m_links;
    // mutable so that the const requests() can lock it.
    mutable std::mutex m_mutex;
    std::vector<Request> m_requests;
    FaultServer m_server;
};

class RobotsSiteTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!NginxServer::available())
            GTEST_SKIP() << "nginx is not installed";
    }

    // A failed ASSERT here returns only from this helper; the calling test goes on running after
    // it.
    void start(const std::string& robots, const std::string& directives = "")
    {
        std::string problem;
        ASSERT_TRUE(m_site.start(robots, directives, problem)) << problem;
    }

    RobotsSite m_site;
};

// The Allow line is more specific than the Disallow, so /private/open.html is fetched while the
// other /private/ pages are excluded.
const char kSiteRobots[] = "# the shop's rules\n"
                           "User-agent: *\n"
                           "Disallow: /private/\n"
                           "Allow: /private/open.html\n";

} // namespace

TEST_F(RobotsSiteTest, ExcludedPagesAreNeverRequestedAndSaySo)
{
    start(kSiteRobots);
    RobotsCrawl crawl;
    ASSERT_TRUE(crawl.run(m_site.url("/index.html")));
    const std::map<std::string, std::string> expected = {
        { m_site.url("/index.html"), "done" },
        { m_site.url("/public/a.html"), "done" },
        { m_site.url("/private/open.html"), "done" },
        { m_site.url("/docs/c.html"), "done" },
        { m_site.url("/private/b.html"), SiteExplorer::kExcludedText },
        { m_site.url("/private/deep.html"), SiteExplorer::kExcludedText },
    };
    EXPECT_EQ(crawl.outcomes(), expected);
    const std::vector<std::string> targets = m_site.targets();
    ASSERT_FALSE(targets.empty());
    EXPECT_EQ(targets.front(), "/robots.txt");
    EXPECT_EQ(m_site.requests("/robots.txt"), 1);
    EXPECT_EQ(m_site.requests("/private/b.html"), 0);
    EXPECT_EQ(m_site.requests("/private/deep.html"), 0);
    EXPECT_EQ(m_site.requests("/private/open.html"), 1);
    // Five paths: robots.txt plus the four pages that finished as done. Neither excluded page was
    // ever asked for.
    EXPECT_EQ(targets.size(), 5u);
}

// The "s" suffix makes a std::string that keeps the zero byte; a plain literal would end at it.
TEST_F(RobotsSiteTest, ZeroByteInTheFileEndsNothing)
{
    // A zero byte in a comment before the rules: everything after it counts.
    start("# the shop's rules\0 and more\n"s + kSiteRobots);
    RobotsCrawl crawl;
    ASSERT_TRUE(crawl.run(m_site.url("/index.html")));
    EXPECT_EQ(crawl.outcomes().at(m_site.url("/private/b.html")), SiteExplorer::kExcludedText);
    EXPECT_EQ(m_site.requests("/private/b.html"), 0);
    EXPECT_EQ(m_site.requests("/private/deep.html"), 0);
    EXPECT_EQ(m_site.requests("/private/open.html"), 1);
}

TEST_F(RobotsSiteTest, MissingFileAllowsEverything)
{
    // With an empty file the test expects all six pages done, and robots.txt asked for once and
    // first.
    start("");
    RobotsCrawl crawl;
    ASSERT_TRUE(crawl.run(m_site.url("/index.html")));
    const std::map<std::string, std::string> outcomes = crawl.outcomes();
    EXPECT_EQ(outcomes.size(), 6u);
    for (const auto& [address, outcome] : outcomes)
        EXPECT_EQ(outcome, "done") << address;
    EXPECT_EQ(m_site.targets().front(), "/robots.txt");
    EXPECT_EQ(m_site.requests("/robots.txt"), 1);
}

// The 503 keeps the start page from being fetched, so its links are never found. Only one outcome
// exists, and robots.txt is the only path asked for.
TEST_F(RobotsSiteTest, ServerErrorExcludesTheWholeHost)
{
    start(kSiteRobots, "location = /robots.txt { return 503; }");
    RobotsCrawl crawl;
    ASSERT_TRUE(crawl.run(m_site.url("/index.html")));
    const std::map<std::string, std::string> expected = {
        { m_site.url("/index.html"), SiteExplorer::kUnreachableText },
    };
    EXPECT_EQ(crawl.outcomes(), expected);
    EXPECT_EQ(m_site.targets(), std::vector<std::string> { "/robots.txt" });
}

TEST_F(RobotsSiteTest, RedirectedFileIsFollowed)
{
    start("", "location = /robots.txt { return 301 /rules/robots.txt; }");
    // The redirect target names the agent and disallows /docs/. The excluded /docs/c.html shows
    // that the named group was matched, and /private/b.html is done because this file has no rule
    // for it.
    ASSERT_TRUE(m_site.nginx.writeFile("rules/robots.txt", "User-agent: Trellisway\nDisallow: /docs/\n"));
    RobotsCrawl crawl;
    ASSERT_TRUE(crawl.run(m_site.url("/index.html")));
    const std::map<std::string, std::string> outcomes = crawl.outcomes();
    EXPECT_EQ(outcomes.size(), 6u);
    EXPECT_EQ(outcomes.at(m_site.url("/docs/c.html")), SiteExplorer::kExcludedText);
    EXPECT_EQ(outcomes.at(m_site.url("/private/b.html")), "done");
    const std::vector<std::string> targets = m_site.targets();
    ASSERT_GE(targets.size(), 2u);
    EXPECT_EQ(targets[0], "/robots.txt");
    EXPECT_EQ(targets[1], "/rules/robots.txt");
    EXPECT_EQ(m_site.requests("/docs/c.html"), 0);
}

TEST_F(RobotsSiteTest, SettingOffAsksForNoRobotsFile)
{
    start("User-agent: *\nDisallow: /\n");
    RobotsCrawl crawl;
    // This is set after the constructor turned it on and before run. Disallow: / would otherwise
    // exclude every page, so all six paths here are pages and none is robots.txt.
    crawl.explorer.obeyRobots = 0;
    ASSERT_TRUE(crawl.run(m_site.url("/index.html")));
    EXPECT_EQ(crawl.outcomes().size(), 6u);
    EXPECT_EQ(m_site.requests("/robots.txt"), 0);
    EXPECT_EQ(m_site.targets().size(), 6u);
}

TEST(SiteExplorerRobots, AnswersToTheRobotsRequest)
{
    // RFC 9309, 2.3.1: a file that arrived is obeyed; an unavailable one
    // (4xx) allows everything; an unreachable one (5xx, no answer, no HTTP)
    // allows nothing.
    const std::string excluded = SiteExplorer::kExcludedText;
    const std::string unreachable = SiteExplorer::kUnreachableText;
    struct Case {
        const char* name;
        std::string robots;
        std::string startPage;
        size_t requests;
    };
    // A count of 1 means only robots.txt was asked for; 2 means robots.txt and then /start.html.
    // In the named case, "/s" is a prefix of "/start.html", and the lowercase agent name is
    // expected to match.
    const Case cases[] = {
        { "disallows everything", "HTTP/1.1 200 OK\r\n\r\nUser-agent: *\nDisallow: /\n", excluded, 1 },
        { "disallows us by name", "HTTP/1.1 200 OK\r\n\r\nUser-agent: trellisway\nDisallow: /s\n", excluded,
            1 },
        { "rules for others", "HTTP/1.1 200 OK\r\n\r\nUser-agent: Other\nDisallow: /\n", "done", 2 },
        { "404", "HTTP/1.1 404 Not Found\r\n\r\n", "done", 2 },
        { "403", "HTTP/1.1 403 Forbidden\r\n\r\n", "done", 2 },
        { "500", "HTTP/1.1 500 Internal Server Error\r\n\r\n", unreachable, 1 },
        { "reset", "reset", unreachable, 1 },
        { "no HTTP", "User-agent: *\nAllow: /\n", unreachable, 1 },
        { "zero byte before the rules", "HTTP/1.1 200 OK\r\n\r\n#\0\nUser-agent: *\nDisallow: /\n"s, excluded,
            1 },
    };
    // Each case gets a fresh server and crawl, and SCOPED_TRACE labels failures with the case
    // name. An ASSERT failure inside the loop ends the whole test.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingSite site(c.robots, {});
        ASSERT_TRUE(site.ok());
        RobotsCrawl crawl;
        ASSERT_TRUE(crawl.run(site.url("/start.html")));
        const std::map<std::string, std::string> outcomes = crawl.outcomes();
        ASSERT_EQ(outcomes.size(), 1u);
        EXPECT_EQ(outcomes.begin()->second, c.startPage);
        const std::vector<RecordingSite::Request> requests = site.requests();
        ASSERT_EQ(requests.size(), c.requests);
        EXPECT_EQ(requests[0].path, "/robots.txt");
    }
}

TEST(SiteExplorerRobots, EachHostHasItsOwnRules)
{
    RecordingSite closed("HTTP/1.1 200 OK\r\n\r\nUser-agent: *\nDisallow: /\n", {});
    // The 404 allows everything on this host. Its links mix absolute addresses on the closed host
    // with relative ones on this host.
    RecordingSite open("HTTP/1.1 404 Not Found\r\n\r\n",
        { closed.url("/x.html"), closed.url("/y.html"), "/a.html", "/b.html" });
    ASSERT_TRUE(open.ok() && closed.ok());
    RobotsCrawl crawl;
    ASSERT_TRUE(crawl.run(open.url("/start.html")));
    const std::map<std::string, std::string> expected = {
        { open.url("/start.html"), "done" },
        { open.url("/a.html"), "done" },
        { open.url("/b.html"), "done" },
        { closed.url("/x.html"), SiteExplorer::kExcludedText },
        { closed.url("/y.html"), SiteExplorer::kExcludedText },
    };
    EXPECT_EQ(crawl.outcomes(), expected);
    // Each file was asked for once, and nothing else of the closed host.
    EXPECT_EQ(closed.requests().size(), 1u);
    // Four requests: robots.txt, /start.html, /a.html and /b.html.
    EXPECT_EQ(open.requests().size(), 4u);
}

TEST(SiteExplorerRobots, CrawlDelaySpacesTheRequests)
{
    RecordingSite site(
        "HTTP/1.1 200 OK\r\n\r\nUser-agent: *\nCrawl-delay: 0.3\n", { "/a.html", "/b.html", "/c.html" });
    ASSERT_TRUE(site.ok());
    RobotsCrawl crawl;
    ASSERT_TRUE(crawl.run(site.url("/start.html")));
    EXPECT_EQ(crawl.outcomes().size(), 4u);
    const std::vector<RecordingSite::Request> requests = site.requests();
    ASSERT_EQ(requests.size(), 5u);
    EXPECT_EQ(requests[0].path, "/robots.txt");
    // Five requests give four gaps, and the first gap is the one between robots.txt and
    // /start.html.
    for (size_t i = 1; i < requests.size(); ++i) {
        auto gap
            = std::chrono::duration_cast<std::chrono::milliseconds>(requests[i].time - requests[i - 1].time);
        EXPECT_GE(gap.count(), 280) << requests[i].path;
    }
}

TEST(SiteExplorerRobots, FileDroppedByAStopIsAskedForAgain)
{
    // The first request for the file gets no answer; the crawl is stopped
    // while it waits, then goes on and asks again.
    std::mutex mutex;
    int robotsRequests = 0;
    // Only the first robots.txt request stalls; later ones get a 404, which allows everything. The
    // lock is released before stall so other requests can count while the first one hangs.
    FaultServer server([&](FaultConnection& c) {
        std::string head = c.readRequest();
        if (head.compare(0, 16, "GET /robots.txt ") == 0) {
            std::unique_lock<std::mutex> hold(mutex);
            if (++robotsRequests == 1) {
                hold.unlock();
                c.stall();
                return;
            }
            c.send("HTTP/1.1 404 Not Found\r\nConnection: close\r\n\r\n");
            return;
        }
        c.send("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n<html><title>Page</title></html>");
    });
    ASSERT_TRUE(server.ok());
    RobotsCrawl crawl;
    // addStartPage returns a pointer, and run tests that same value for truth.
    ASSERT_NE(crawl.explorer.addStartPage(at(server.url("/start.html"))), nullptr);
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    // Pumps agents and explorer by hand, for at most 10 seconds, until the stalled robots.txt
    // request has reached the server.
    while (server.requests().empty() && Clock::now() < deadline) {
        crawl.agents.pump();
        crawl.explorer.pump();
        WorkSignal::wait(10);
    }
    ASSERT_EQ(server.requests().size(), 1u);
    // The same stop order as the destructor, with stopParsing added. The flags are then cleared so
    // the same explorer can crawl on.
    crawl.explorer.stopped = 1;
    crawl.agents.suspended = 1;
    crawl.agents.stopAll();
    crawl.explorer.stopParsing();
    crawl.explorer.stopped = 0;
    crawl.agents.suspended = 0;

    // The resumed crawl must ask for robots.txt again; the 404 it gets lets the start page finish
    // as done.
    ASSERT_TRUE(crawlWithAgents(crawl.explorer, crawl.agents));
    EXPECT_EQ(crawl.outcomes().begin()->second, "done");
    // The server's handler writes robotsRequests on its own thread, so the read happens under the
    // same mutex.
    std::lock_guard<std::mutex> hold(mutex);
    EXPECT_EQ(robotsRequests, 2);
}
