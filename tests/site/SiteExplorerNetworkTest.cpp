// Crawls against a real nginx and against small in-process servers: the
// whole example site, cache use with and without update checking, the
// credentials retry, stalled exchanges and a stop with pages in every state.
#include "SiteExplorerFixture.h"
#include "support/ExampleSiteTest.h"
#include "support/FaultServer.h"
#include "support/NginxServer.h"
#include "support/TempDir.h"
#include "support/TlsNginx.h"

#include "cache/Cache.h"
#include "retrieval/AgentManager.h"
#include "site/SiteExplorer.h"
#include "site/SiteMapFile.h"
#include "site/WebPage.h"
#include "url/URL.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace {

URL at(const std::string& address)
{
    URL url;
    url.setURL(Str(address.c_str()));
    return url;
}

// The engine wired as the window wires it: agents deliver to the explorer.
struct Crawl {
    explicit Crawl(int background = 4)
    {
        ensureTestCache();
        explorer.setAgentManager(&agents);
        agents.configure(1, background);
    }
    ~Crawl()
    {
        explorer.stopped = 1;
        agents.suspended = 1;
        agents.stopAll();
        explorer.clearAll();
    }

    // One idle step as WorkLoop runs it: a delivery, else a crawl step;
    // 0 when neither did anything.
    int step()
    {
        if (agents.pump())
            return 1;
        return explorer.pump() && !explorer.heldBack() ? 1 : 0;
    }

    // Steps until the work runs out, sleeping until a worker's notice when a
    // step did nothing; false after `seconds`.
    bool run(double seconds = 30)
    {
        auto deadline = std::chrono::steady_clock::now()
            + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                std::chrono::duration<double>(seconds));
        while (explorer.isBusy()) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            if (step() == 0)
                WorkSignal::wait(20);
        }
        return true;
    }

    std::map<std::string, const WebPage*> finished() const
    {
        std::map<std::string, const WebPage*> out;
        for (int i = 0; i < explorer.pages.len(); ++i) {
            const WebPage* page = explorer.pageAt(i);
            Str address;
            page->url.getURLString(address, 0);
            out[static_cast<const char*>(address)] = page;
        }
        return out;
    }

    AgentManager agents;
    SiteExplorer explorer;
};

// The example site as one background agent finds it below `base`. One agent
// fetches pages in the order they were found, so the levels are those of a
// breadth-first walk. With several, a page linked from two levels
// (api/reference.html) takes the level of whichever referrer finished first.
void expectExampleSite(Crawl& crawl, const std::string& base)
{
    ASSERT_NE(crawl.explorer.addStartPage(at(base + "/index.html")), nullptr);
    ASSERT_TRUE(crawl.run());
    auto pages = crawl.finished();
    std::map<std::string, std::pair<int, std::string>> expected = {
        { base + "/index.html", { 0, "Corvenhall Garden Club" } },
        { base + "/about.html", { 1, "About the club" } },
        { base + "/docs/", { 1, "Handbook" } },
        { base + "/blog/index.html", { 1, "Club news" } },
        { base + "/members.html", { 1, "HTTP/1.1 404 Not Found" } },
        { base + "/docs/guide.html", { 2, "Guide for new members" } },
        { base + "/docs/api/reference.html", { 2, "Plant reference" } },
        { base + "/blog/spring-show.html", { 2, "The spring show & plant sale" } },
    };
    ASSERT_EQ(pages.size(), expected.size());
    for (const auto& [address, want] : expected) {
        ASSERT_TRUE(pages.count(address)) << address;
        const WebPage* page = pages[address];
        EXPECT_EQ(page->level, want.first) << address;
        EXPECT_STREQ(page->text, want.second.c_str()) << address;
        EXPECT_EQ(
            page->state, address.find("members") != std::string::npos ? WebPage::kError : WebPage::kDone);
    }
    // The pages went into the cache under the address they were asked for.
    Str cached;
    EXPECT_EQ(CacheLoadPage(at(base + "/docs/"), cached), 0);
    EXPECT_NE(cached.find("Handbook"), -1);
}

TEST_F(ExampleSiteTest, CrawlFindsEveryPageOnce)
{
    Crawl crawl(1);
    expectExampleSite(crawl, m_nginx.url(""));
}

TEST(SiteExplorerHttps, CrawlFindsEveryPageOfTheSiteServedOverTls)
{
    TlsNginx server;
    if (!server.available())
        GTEST_SKIP() << server.problem();
    ASSERT_TRUE(server.nginx.copyTree(TW_SOURCE_DIR "/examples/site"));
    ASSERT_TRUE(server.start()) << server.problem();
    Crawl crawl(1);
    ASSERT_EQ(crawl.agents.settings().setCaFile(server.certs.caFile()), "");
    expectExampleSite(crawl, server.nginx.tlsUrl(""));
    // One agent keeps one connection for all eight pages: one handshake.
    EXPECT_EQ(crawl.agents.settings().handshakes().full, 1);
    EXPECT_EQ(crawl.agents.settings().handshakes().resumed, 0);
    EXPECT_EQ(crawl.agents.settings().connections().opened, 1);
    EXPECT_EQ(crawl.agents.settings().connections().exchanges, 8);
}

TEST_F(ExampleSiteIPv6Test, CrawlsASiteServedOnIPv6LoopbackOnly)
{
    const std::string base = "http://[::1]:" + std::to_string(m_nginx.port());
    ASSERT_EQ(m_nginx.url("/"), base + "/");

    Crawl crawl(2);
    ASSERT_NE(crawl.explorer.addStartPage(at(base + "/")), nullptr);
    ASSERT_TRUE(crawl.run());
    auto pages = crawl.finished();
    // The example site's pages, all on the literal host (the start page is
    // the directory rather than index.html).
    const std::map<std::string, const char*> expected = {
        { base + "/", "Corvenhall Garden Club" },
        { base + "/about.html", "About the club" },
        { base + "/docs/", "Handbook" },
        { base + "/blog/index.html", "Club news" },
        { base + "/members.html", "HTTP/1.1 404 Not Found" },
        { base + "/docs/guide.html", "Guide for new members" },
        { base + "/docs/api/reference.html", "Plant reference" },
        { base + "/blog/spring-show.html", "The spring show & plant sale" },
    };
    for (const auto& [address, title] : expected) {
        ASSERT_TRUE(pages.count(address)) << address;
        EXPECT_STREQ(pages[address]->text, title) << address;
    }
    for (const auto& [address, page] : pages)
        EXPECT_EQ(address.rfind(base + "/", 0), 0u) << address;
}

TEST_F(ExampleSiteTest, LargePagesArePassedToParsingThreads)
{
    std::string links;
    for (int i = 0; i < 30; ++i)
        links += "<a href=\"gen/p" + std::to_string(i) + ".html\">page " + std::to_string(i) + "</a>\n";
    // Each generated page is above the inline limit and links to the next.
    for (int i = 0; i < 30; ++i) {
        std::string body = htmlResponse("Generated " + std::to_string(i),
            "<a href=\"p" + std::to_string((i + 1) % 30) + ".html\">next</a>", 40000);
        ASSERT_TRUE(
            m_nginx.writeFile("gen/p" + std::to_string(i) + ".html", body.substr(body.find("<html>"))));
    }
    ASSERT_TRUE(m_nginx.writeFile("gen.html", "<html><title>Gen</title>" + links + "</html>"));
    Crawl crawl;
    crawl.explorer.addStartPage(at(m_nginx.url("/gen.html")));
    ASSERT_TRUE(crawl.run());
    auto pages = crawl.finished();
    ASSERT_EQ(pages.size(), 31u);
    const WebPage* p7 = pages[m_nginx.url("/gen/p7.html")];
    ASSERT_NE(p7, nullptr);
    EXPECT_STREQ(p7->text, "Generated 7");
    EXPECT_GT(p7->size, 40000);
    EXPECT_EQ(p7->children.len(), 1);
    EXPECT_EQ(p7->referrers.len(), 2); // gen.html and p6.html
    EXPECT_EQ(crawl.explorer.parseJobs.len(), 0);
}

TEST(SiteExplorerNetwork, CachedCopiesAreUsedOrRevalidated)
{
    const std::string page = "HTTP/1.1 200 OK\r\nLast-Modified: Tue, 01 Dec 2026 10:00:00 GMT\r\n"
                             "Connection: close\r\n\r\n<html><title>Cached</title></html>";
    FaultServer server(
        FaultServer::sequence({ page, "HTTP/1.1 304 Not Modified\r\nConnection: close\r\n\r\n" }));
    ASSERT_TRUE(server.ok());
    URL address = at(server.url("/cached.html"));
    {
        Crawl crawl;
        crawl.explorer.addStartPage(address);
        ASSERT_TRUE(crawl.run());
        ASSERT_EQ(crawl.explorer.pages.len(), 1);
        EXPECT_STREQ(crawl.explorer.pageAt(0)->text, "Cached");
    }
    EXPECT_EQ(server.connectionCount(), 1);
    {
        // Without update checking the cached copy serves: no connection.
        Crawl crawl;
        crawl.explorer.addStartPage(address);
        ASSERT_TRUE(crawl.run());
        EXPECT_STREQ(crawl.explorer.pageAt(0)->text, "Cached");
    }
    EXPECT_EQ(server.connectionCount(), 1);
    {
        // With it, the server is asked with the cached date and its 304
        // brings the cached copy.
        Crawl crawl;
        crawl.explorer.checkForUpdates = 1;
        crawl.explorer.addStartPage(address);
        ASSERT_TRUE(crawl.run());
        ASSERT_EQ(crawl.explorer.pages.len(), 1);
        EXPECT_EQ(crawl.explorer.pageAt(0)->state, WebPage::kDone);
        EXPECT_STREQ(crawl.explorer.pageAt(0)->text, "Cached");
    }
    EXPECT_EQ(server.connectionCount(), 2);
    EXPECT_NE(
        server.lastRequest().find("If-Modified-Since: Tue, 01 Dec 2026 10:00:00 GMT\r\n"), std::string::npos)
        << server.lastRequest();
}

int g_prompts = 0;
const char* g_password = "";

// Answers the first prompt with the test's credentials and cancels any
// later one, as a user does after the server refused them.
int prompt(const Str& realm, Str& user, Str& password)
{
    EXPECT_STREQ(realm, "Members");
    if (++g_prompts > 1)
        return 1;
    user = "ann";
    password = g_password;
    return 0;
}

TEST(SiteExplorerNetwork, CredentialsAreAskedForAndRetried)
{
    FaultServer server(FaultServer::basicAuth(
        "Members", "ann", "secret", "HTTP/1.1 200 OK\r\n\r\n<html><title>Inside</title></html>"));
    ASSERT_TRUE(server.ok());
    struct Case {
        const char* password;
        int state;
        const char* text;
        int prompts;
        int requests;
    } cases[] = {
        { "secret", WebPage::kDone, "Inside", 1, 2 },
        // Refused credentials: the second prompt is cancelled and the page
        // fails with the status line of the 401 answer.
        { "wrong", WebPage::kError, "HTTP/1.1 401 Unauthorized", 2, 2 },
    };
    int page = 0;
    for (const Case& c : cases) {
        g_prompts = 0;
        g_password = c.password;
        int before = server.connectionCount();
        Crawl crawl;
        crawl.agents.setCredentialsPrompt(prompt);
        // A fresh address each time, so the cache does not serve it.
        crawl.explorer.addStartPage(at(server.url("/p" + std::to_string(++page) + ".html")));
        ASSERT_TRUE(crawl.run(10)) << c.password;
        ASSERT_EQ(crawl.explorer.pages.len(), 1);
        const WebPage* result = crawl.explorer.pageAt(0);
        EXPECT_EQ(result->state, c.state) << c.password;
        EXPECT_STREQ(result->text, c.text);
        EXPECT_EQ(g_prompts, c.prompts) << c.password;
        EXPECT_EQ(server.connectionCount() - before, c.requests) << c.password;
        EXPECT_STREQ(result->realm, "Members");
    }
    EXPECT_NE(server.lastRequest().find("Authorization: Basic " + FaultServer::base64("ann:wrong") + "\r\n"),
        std::string::npos);
}

TEST(SiteExplorerNetwork, StalledExchangeFailsAfterTheStallLimit)
{
    FaultServer server(FaultServer::stallAfter("HTTP/1.1 200 OK\r\n\r\n<html><title>Half"));
    ASSERT_TRUE(server.ok());
    Crawl crawl;
    crawl.agents.setStallTimeout(300);
    crawl.explorer.addStartPage(at(server.url("/stall.html")));
    ASSERT_TRUE(crawl.run(10));
    ASSERT_EQ(crawl.explorer.pages.len(), 1);
    EXPECT_EQ(crawl.explorer.pageAt(0)->state, WebPage::kError);
    EXPECT_STRNE(crawl.explorer.pageAt(0)->text, "");
}

// A site whose start page links to pages that answer at once, pages that
// never answer, and large pages; stopping it midway leaves only finished
// pages, whatever state the others were in.
TEST(SiteExplorerNetwork, StopLeavesOnlyFinishedPages)
{
    std::string links;
    for (int i = 0; i < 6; ++i)
        links += "<a href=\"quick" + std::to_string(i) + ".html\">q</a><a href=\"slow" + std::to_string(i)
            + ".html\">s</a><a href=\"big" + std::to_string(i) + ".html\">b</a>";
    std::string index = "HTTP/1.1 200 OK\r\n\r\n<html><title>Start</title>" + links + "</html>";
    std::string big = htmlResponse("Big", "<a href=\"more.html\">m</a>", 3000000);
    FaultServer server([&](FaultConnection& c) {
        std::string request = c.readRequest();
        if (request.find("GET /slow") == 0) {
            c.stall();
            return;
        }
        if (request.find("GET /big") == 0)
            c.send(big);
        else if (request.find("GET /quick") == 0)
            c.send("HTTP/1.1 200 OK\r\n\r\n<html><title>Quick</title></html>");
        else
            c.send(index);
    });
    ASSERT_TRUE(server.ok());
    Crawl crawl(3);
    crawl.explorer.addStartPage(at(server.url("/start.html")));
    // Run until some pages are done and others are stuck fetching.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
        if (crawl.step() == 0)
            WorkSignal::wait(20);
        if (crawl.agents.busyCount() == 3 && crawl.explorer.pages.len() >= 2)
            break;
    }
    ASSERT_EQ(crawl.agents.busyCount(), 3);
    ASSERT_GT(crawl.explorer.waiting.len(), 3);

    auto before = std::chrono::steady_clock::now();
    crawl.explorer.stopped = 1;
    crawl.agents.suspended = 1;
    crawl.agents.stopAll();
    crawl.explorer.stopParsing();
    for (int i = 0; i < crawl.explorer.pages.len(); ++i)
        crawl.explorer.pageAt(i)->addViewItem(1);
    crawl.explorer.discardUnshown();
    crawl.explorer.stopped = 0;
    crawl.agents.suspended = 0;
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(5));

    EXPECT_EQ(crawl.agents.busyCount(), 0);
    EXPECT_EQ(crawl.explorer.waiting.len(), 0);
    EXPECT_EQ(crawl.explorer.parseJobs.len(), 0);
    EXPECT_FALSE(crawl.explorer.isBusy());
    for (int i = 0; i < crawl.explorer.pages.len(); ++i) {
        const WebPage* page = crawl.explorer.pageAt(i);
        EXPECT_TRUE(page->state == WebPage::kDone || page->state == WebPage::kError);
        // No finished page keeps a child that was discarded.
        for (int k = 0; k < page->children.len(); ++k) {
            const WebPage* child = static_cast<const WebPage*>(page->children.get(k));
            EXPECT_TRUE(child->state == WebPage::kDone || child->state == WebPage::kError);
        }
    }
    server.stop();
}

// Answers each request by its path from a table; 404 for any other path.
FaultHandler routes(std::map<std::string, std::string> answers)
{
    return [answers](FaultConnection& c) {
        std::string request = c.readRequest();
        size_t start = request.find(' ') + 1;
        std::string path = request.substr(start, request.find(' ', start) - start);
        auto found = answers.find(path);
        c.send(found != answers.end() ? found->second : "HTTP/1.1 404 Not Found\r\n\r\n");
    };
}

std::vector<std::string> requestedPaths(const FaultServer& server)
{
    std::vector<std::string> paths;
    for (const std::string& request : server.requests())
        paths.push_back(request.substr(4, request.find(" HTTP/") - 4));
    return paths;
}

TEST(SiteExplorerNetwork, RedirectedPageLinksResolveAgainstTheFinalAddress)
{
    auto page = [](const std::string& title, const std::string& body) {
        return "HTTP/1.1 200 OK\r\n\r\n<html><title>" + title + "</title>" + body + "</html>";
    };
    FaultServer server(routes({
        { "/a.html", "HTTP/1.1 302 Found\r\nLocation: /sub/b.html\r\n\r\n" },
        { "/sub/b.html", page("B", "<a href=\"c.html\">c</a>") },
        { "/sub/c.html", page("C", "") },
        { "/c.html", page("Wrong", "") },
    }));
    ASSERT_TRUE(server.ok());
    Crawl crawl(1);
    WebPage* start = crawl.explorer.addStartPage(at(server.url("/a.html")));
    ASSERT_TRUE(crawl.run(10));
    EXPECT_EQ(requestedPaths(server), (std::vector<std::string> { "/a.html", "/sub/b.html", "/sub/c.html" }));
    // The start page keeps its own address and is cached under it.
    auto pages = crawl.finished();
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[server.url("/a.html")], start);
    EXPECT_STREQ(start->text, "B");
    ASSERT_TRUE(pages.count(server.url("/sub/c.html")));
    Str cached;
    EXPECT_EQ(CacheLoadPage(at(server.url("/a.html")), cached), 0);
    EXPECT_EQ(CacheLoadPage(at(server.url("/sub/b.html")), cached), 1);
}

// A site of `count` pages: page n links to pages 2n+1 and 2n+2 and back to
// page 0, so finished pages keep gaining referrers while the crawl runs.
std::map<std::string, std::string> linkedSite(int count)
{
    std::map<std::string, std::string> site;
    for (int n = 0; n < count; ++n) {
        std::string body = "<a href=\"p0.html\">home</a>";
        for (int child : { 2 * n + 1, 2 * n + 2 }) {
            if (child < count)
                body += "<a href=\"p" + std::to_string(child) + ".html\">c</a>";
        }
        site["/p" + std::to_string(n) + ".html"]
            = "HTTP/1.1 200 OK\r\n\r\n<html><title>P" + std::to_string(n) + "</title>" + body + "</html>";
    }
    return site;
}

TEST(SiteExplorerNetwork, ReadersUnderTheLockSeeConsistentFinishedPages)
{
    // A reader such as the search walks the finished pages and their edges
    // under the engine's lock while the crawl goes on; the crawl changes
    // them only under the lock (a sanitizer build reports any race).
    const int count = 200;
    FaultServer server(routes(linkedSite(count)));
    ASSERT_TRUE(server.ok());
    Crawl crawl(4);
    crawl.explorer.addStartPage(at(server.url("/p0.html")));
    std::atomic<bool> done { false };
    std::atomic<long> walks { 0 };
    std::atomic<long> nullEdges { 0 };
    std::thread reader([&] {
        while (!done.load() && crawl.explorer.lock.block() == 0) {
            for (int i = 0; i < crawl.explorer.pages.len(); ++i) {
                const WebPage* page = crawl.explorer.pageAt(i);
                for (const PtrList* list : { &page->referrers, &page->children }) {
                    for (int k = 0; k < list->len(); ++k)
                        nullEdges += list->get(k) == nullptr;
                }
            }
            crawl.explorer.lock.unblock();
            ++walks;
        }
    });
    bool finished = crawl.run(60);
    done = true;
    reader.join();
    ASSERT_TRUE(finished);
    EXPECT_GT(walks.load(), 0);
    EXPECT_EQ(nullEdges.load(), 0);
    ASSERT_EQ(crawl.explorer.pages.len(), count);
    const WebPage* home = crawl.explorer.findPage(at(server.url("/p0.html")), 1, 0);
    ASSERT_NE(home, nullptr);
    EXPECT_EQ(home->referrers.len(), count - 1);
}

// One answer of a timed route: the bytes sent at once, then after `pauseMs`
// the bytes sent last.
struct TimedAnswer {
    std::string first;
    int pauseMs = 0;
    std::string last;
};

FaultHandler timedRoutes(std::map<std::string, TimedAnswer> answers)
{
    return [answers](FaultConnection& c) {
        std::string request = c.readRequest();
        size_t start = request.find(' ') + 1;
        std::string path = request.substr(start, request.find(' ', start) - start);
        auto found = answers.find(path);
        if (found == answers.end()) {
            c.send("HTTP/1.1 404 Not Found\r\nConnection: close\r\n\r\n");
            return;
        }
        if (!found->second.first.empty())
            c.send(found->second.first);
        if (found->second.pauseMs > 0 && !c.pause(found->second.pauseMs))
            return;
        c.send(found->second.last);
    };
}

std::string okPage(const std::string& body)
{
    return "HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: "
        + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
}

// Each page keeps what its exchange recorded: status and reason, redirects
// and the final address, media type, sizes, times, canonical link and robots
// meta; the facts come back unchanged from a saved map.
TEST(SiteExplorerNetwork, EachPageKeepsWhatItsExchangeRecorded)
{
    const std::string index = "<html><head><title>Index</title><link rel=canonical href=\"/index.html\">"
                              "<meta name=robots content=\"noindex, nofollow\"></head><body>"
                              "<a href=slow.html>s</a><a href=late.html>l</a><a href=hop1.html>h</a>"
                              "<a href=gone.html>g</a></body></html>";
    const std::string slow = "<html><title>Slow</title></html>";
    const std::string late = "<html><title>Late</title></html>";
    const std::string final = "<html><title>Final</title></html>";
    const std::string lateHead = "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: "
        + std::to_string(late.size()) + "\r\nConnection: close\r\n\r\n";
    FaultServer server(timedRoutes({
        { "/index.html", { okPage(index), 0, "" } },
        { "/slow.html", { "", 300, okPage(slow) } },
        { "/late.html", { lateHead, 300, late } },
        { "/hop1.html",
            { "HTTP/1.1 302 Found\r\nLocation: /hop2.html\r\nConnection: close\r\n\r\n", 0, "" } },
        { "/hop2.html",
            { "HTTP/1.1 301 Moved\r\nLocation: /final.html\r\nConnection: close\r\n\r\n", 0, "" } },
        { "/final.html", { okPage(final), 0, "" } },
        { "/gone.html", { "HTTP/1.1 404 Nowhere To Be Found\r\nConnection: close\r\n\r\n", 0, "" } },
    }));
    ASSERT_TRUE(server.ok());
    TempDir folder("tw-exchange-facts");
    const std::string mapPath = folder.file("facts.web");
    std::map<std::string, ExchangeFacts> crawled;
    {
        Crawl crawl(2);
        crawl.explorer.addStartPage(at(server.url("/index.html")));
        ASSERT_TRUE(crawl.run(20));
        auto pages = crawl.finished();
        ASSERT_EQ(pages.size(), 5u);
        struct Case {
            std::string path;
            int status;
            std::string reason;
            int redirects;
            std::string finalAddress;
            std::int64_t decodedSize;
            int atLeastMs; // timeMs and, but for late.html, firstByteMs
        };
        const Case cases[] = {
            { "/index.html", 200, "OK", 0, "", static_cast<std::int64_t>(index.size()), 0 },
            { "/slow.html", 200, "OK", 0, "", static_cast<std::int64_t>(slow.size()), 300 },
            { "/late.html", 200, "OK", 0, "", static_cast<std::int64_t>(late.size()), 300 },
            { "/hop1.html", 200, "OK", 2, server.url("/final.html"), static_cast<std::int64_t>(final.size()),
                0 },
            { "/gone.html", 404, "Nowhere To Be Found", 0, "", -1, 0 },
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.path);
            const WebPage* page = pages[server.url(c.path)];
            ASSERT_NE(page, nullptr);
            ASSERT_NE(page->facts, nullptr);
            const ExchangeFacts& facts = *page->facts;
            EXPECT_EQ(page->statusCode, c.status);
            EXPECT_EQ(facts.reason, c.reason);
            EXPECT_EQ(facts.redirects, c.redirects);
            EXPECT_EQ(facts.finalAddress, c.finalAddress);
            EXPECT_EQ(facts.decodedSize, c.decodedSize);
            if (c.status == 200) {
                EXPECT_EQ(facts.mediaType, "text/html");
                // Sent as it is: the body on the wire is the decoded body.
                EXPECT_EQ(facts.wireSize, c.decodedSize);
            }
            EXPECT_GE(facts.timeMs, c.atLeastMs);
            EXPECT_GE(facts.firstByteMs, c.path == "/late.html" ? 0 : c.atLeastMs);
            EXPECT_LE(facts.firstByteMs, facts.timeMs);
            crawled[c.path] = facts;
        }
        const ExchangeFacts& home = *pages[server.url("/index.html")]->facts;
        EXPECT_EQ(home.canonical, server.url("/index.html"));
        EXPECT_TRUE(home.noindex);
        EXPECT_TRUE(home.nofollow);
        SiteMapFile map(crawl.explorer);
        map.path = mapPath.c_str();
        ASSERT_EQ(map.save(nullptr, 1), SiteMapFile::kOk);
    }
    Crawl reopened;
    SiteMapFile map(reopened.explorer);
    map.path = mapPath.c_str();
    ASSERT_EQ(map.load(), SiteMapFile::kOk);
    auto pages = reopened.finished();
    for (const auto& [path, facts] : crawled) {
        SCOPED_TRACE(path);
        const WebPage* page = pages[server.url(path)];
        ASSERT_TRUE(page && page->facts);
        EXPECT_EQ(*page->facts, facts);
    }
}

// nginx compresses the page: fewer bytes come over the wire than the page has.
TEST(SiteExplorerNetwork, CompressedPagesCostFewerBytesOnTheWire)
{
    if (!NginxServer::available())
        GTEST_SKIP() << "nginx is not installed";
    NginxServer nginx;
    std::string body = "<html><title>Zipped</title><body>";
    for (int i = 0; i < 400; ++i)
        body += "<p>The same words again and again, row " + std::to_string(i % 10) + ".</p>\n";
    body += "</body></html>";
    ASSERT_TRUE(nginx.writeFile("zipped.html", body));
    ASSERT_TRUE(nginx.start("gzip on; gzip_min_length 0;")) << nginx.errorLog();
    Crawl crawl(1);
    crawl.explorer.addStartPage(at(nginx.url("/zipped.html")));
    ASSERT_TRUE(crawl.run(20));
    ASSERT_EQ(crawl.explorer.pages.len(), 1);
    const WebPage* page = crawl.explorer.pageAt(0);
    ASSERT_TRUE(page->facts);
    EXPECT_EQ(page->facts->decodedSize, static_cast<std::int64_t>(body.size()));
    EXPECT_GT(page->facts->wireSize, 0);
    EXPECT_LT(page->facts->wireSize * 4, page->facts->decodedSize);
}

} // namespace
