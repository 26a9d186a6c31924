// The idle loop: it collects a worker's result as soon as the worker
// signals, and sleeps rather than spins while the network is slow.
#include "support/FaultServer.h"
#include "support/TempDir.h"

#include "cache/Cache.h"
#include "core/app/CrawlSession.h"
#include "core/app/WorkLoop.h"
#include "retrieval/AgentManager.h"
#include "site/SiteExplorer.h"
#include "site/WebPage.h"
#include "url/URL.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// A runtime folder of this program's own, so the cache's lock is not shared
// with other programs running at the same time.
void usePrivateRuntimeDir()
{
    static TempDir runtime("tw-workloop-runtime");
    setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), 1);
}

struct Engine {
    Engine()
    {
        usePrivateRuntimeDir();
        agents.configure(1, 2);
    }
    CrawlSession session;
    AgentManager& agents = session.agents();
    SiteExplorer& explorer = session.explorer();
};

URL at(const std::string& address)
{
    URL url;
    url.setURL(Str(address.c_str()));
    return url;
}

bool until(void* deadline)
{
    return std::chrono::steady_clock::now() < *static_cast<std::chrono::steady_clock::time_point*>(deadline);
}

TEST(WorkLoop, WithoutWorkItEndsAtOnce)
{
    Engine engine;
    WorkLoop loop(engine.agents, engine.explorer);
    EXPECT_EQ(loop.run(nullptr, nullptr), 1);
    EXPECT_EQ(loop.steps(), 1);
}

TEST(WorkLoop, SleepsWhileTheServerIsSilentAndWakesForTheAnswer)
{
    // A server that never answers keeps one agent busy: the loop must wait
    // for it without stepping in a tight circle.
    FaultServer silent(FaultServer::silent());
    ASSERT_TRUE(silent.ok());
    Engine engine;
    engine.explorer.addStartPage(at(silent.url("/quiet.html")));
    WorkLoop loop(engine.agents, engine.explorer);
    loop.setIdleWait(100);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(600);
    EXPECT_EQ(loop.run(until, &deadline), 0);
    // About one step per idle wait, not thousands.
    EXPECT_LT(loop.steps(), 30);
    EXPECT_EQ(engine.agents.busyCount(), 1);

    const std::string page = "HTTP/1.1 200 OK\r\n\r\n<html><title>Answer</title></html>";
    FaultServer answering(FaultServer::reply(page));
    ASSERT_TRUE(answering.ok());
    engine.explorer.addStartPage(at(answering.url("/loud.html")));
    loop.setIdleWait(10000); // only a worker's notice can end a wait in time
    deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    auto before = std::chrono::steady_clock::now();
    while (engine.explorer.pages.len() == 0 && std::chrono::steady_clock::now() < deadline) {
        if (loop.step() == 0)
            WorkLoop::waitForWork(10000);
    }
    ASSERT_EQ(engine.explorer.pages.len(), 1);
    EXPECT_STREQ(engine.explorer.pageAt(0)->text, "Answer");
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(5));
    silent.stop();
}

TEST(WorkLoop, SleepsUntilACrawlDelayedRequestFallsDue)
{
    // Four pages of a host that asks for 0.2 s between requests. The idle
    // wait is far longer than the delay: the loop must wake when the next
    // request is due, not when the idle wait ends, and must not spin before.
    std::mutex mutex;
    std::vector<std::chrono::steady_clock::time_point> times;
    FaultServer server([&](FaultConnection& c) {
        std::string head = c.readRequest();
        {
            std::lock_guard<std::mutex> hold(mutex);
            times.push_back(std::chrono::steady_clock::now());
        }
        if (head.compare(0, 16, "GET /robots.txt ") == 0)
            c.send("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\nUser-agent: *\nCrawl-delay: 0.2\n");
        else
            c.send("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n<html><title>P</title>"
                   "<a href=\"/a.html\">a</a><a href=\"/b.html\">b</a><a href=\"/c.html\">c</a></html>");
    });
    ASSERT_TRUE(server.ok());
    Engine engine;
    engine.explorer.obeyRobots = 1;
    engine.explorer.addStartPage(at(server.url("/start.html")));
    WorkLoop loop(engine.agents, engine.explorer);
    loop.setIdleWait(5000);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    ASSERT_EQ(loop.run(until, &deadline), 1);
    EXPECT_EQ(engine.explorer.pages.len(), 4);
    EXPECT_LT(loop.idleSteps(), 40);
    std::lock_guard<std::mutex> hold(mutex);
    ASSERT_EQ(times.size(), 5u);
    for (size_t i = 1; i < times.size(); ++i) {
        EXPECT_GE(times[i] - times[i - 1], std::chrono::milliseconds(180));
        EXPECT_LT(times[i] - times[i - 1], std::chrono::milliseconds(2500));
    }
}

} // namespace
