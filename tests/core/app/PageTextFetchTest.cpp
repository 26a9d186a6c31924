// Where a page's source comes from when the cache has lost it: the site map
// it was opened from, read again, else the server; and the reason in words
// when neither has it. Only loopback servers are asked.
#include "core/app/PageTextFetch.h"

#include "support/ClosedPort.h"
#include "support/ExportFixture.h"
#include "support/FaultServer.h"
#include "support/ScratchCache.h"
#include "support/TempDir.h"

#include "cache/Cache.h"
#include "core/app/MapPageText.h"
#include "site/SiteMapFile.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

namespace {

// This is a whole HTTP response as the cache stores it. Reading it from the map gives back only
// the body after the blank line.
const char kResponse[] = "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\n\r\n<html><title>A</title>a</html>";

// The fixture builds pages and links on an explorer that the saved map is written from. It also
// owns a scratch folder and a scratch cache for each test.
class PageTextFetchTest : public ExportFixture {
protected:
    // A map of two pages, the first saved with its text; the cache then
    // emptied, as when it evicted them.
    std::string savedMap()
    {
        WebPage* a = page("http://map.test/a.html", WebPage::kDone, "A", 0);
        WebPage* b = page("http://map.test/b.html", WebPage::kDone, "B");
        link(a, b, "b");
        // Page a's response goes into the cache before the map is saved, so the map can hold a's
        // text. Clearing the cache afterwards leaves the map as the only place that has it.
        EXPECT_EQ(CacheSavePage(a->url, Str(""), Str(kResponse)), 0);
        SiteMapFile map(explorer);
        map.path = m_dir.file("site.web").c_str();
        EXPECT_EQ(map.save(nullptr, 1), SiteMapFile::kOk);
        EXPECT_EQ(CacheClear(), 0);
        return m_dir.file("site.web");
    }

    // A page counts as cached when CacheLoadPage returns 0 for its address.
    static bool cached(const URL& url)
    {
        Str whole;
        return CacheLoadPage(url, whole) == 0;
    }

    TempDir m_dir { "tw-page-text" };
    ScratchCache m_cache { "tw-page-text-cache" };
};

TEST_F(PageTextFetchTest, APageTheCacheLostIsReadFromItsMapAndCachedAgain)
{
    const std::string map = savedMap();
    // The fragment is part of the address asked for, yet the page saved as a.html is still found.
    const URL a = address("http://map.test/a.html#part");
    ASSERT_FALSE(cached(a));
    PageTextFetch::Setup offline;
    // The first map file does not exist; the search goes on to the next map and finds the page
    // there.
    offline.maps = { m_dir.file("missing.web"), map };
    // With the network off, only the cache and the maps are tried. The problem text then has no
    // server clause.
    offline.network = false;
    PageTextFetch fetch(a, offline);
    // The cache was emptied in savedMap(), so there is nothing to take before the search.
    EXPECT_FALSE(fetch.takeCached());
    // runHere() hands back the result directly, without the start() and finished() polling used in
    // the next test.
    const PageTextFetch::Result& result = fetch.runHere();
    EXPECT_TRUE(result.found) << result.problem;
    EXPECT_STREQ(result.response, "<html><title>A</title>a</html>") << "a map keeps the body only";
    // A page read from a map is written back to the cache, so a later fetch can take it from
    // there.
    EXPECT_TRUE(cached(a));

    // A page the map holds without its text, and one it does not hold.
    for (const char* other : { "http://map.test/b.html", "http://map.test/c.html" }) {
        PageTextFetch none(address(other), offline);
        EXPECT_FALSE(none.runHere().found) << other;
        // A page the map holds without text gets the same message as a page the map does not hold
        // at all.
        EXPECT_EQ(none.result().problem, "This page's source is not in the cache or the site map.");
    }
    Str text;
    EXPECT_FALSE(MapPageText::find(m_dir.file("missing.web"), a, text));
}

TEST_F(PageTextFetchTest, ThePageIsFetchedAgainOrTheReasonSaid)
{
    // Each connection reads one request. It answers 404 for /gone.html and the full page for
    // anything else, then closes.
    FaultServer server([](FaultConnection& connection) {
        const std::string request = connection.readRequest();
        if (request.find("GET /gone.html") == 0)
            connection.send("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        else
            connection.send(std::string(kResponse));
        connection.close();
    });
    ASSERT_TRUE(server.ok());
    const std::string base = "http://127.0.0.1:" + std::to_string(server.port());
    // The default setup names no maps, and it does ask the server, as the found result shows.
    PageTextFetch fetch(address(base + "/a.html"), {});
    fetch.start();
    // Polls every 10 ms for up to 500 rounds, about 5 s, before failing.
    for (int i = 0; i < 500 && !fetch.finished(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(fetch.finished());
    EXPECT_TRUE(fetch.result().found) << fetch.result().problem;
    EXPECT_TRUE(cached(address(base + "/a.html")));

    PageTextFetch gone(address(base + "/gone.html"), {});
    EXPECT_FALSE(gone.runHere().found);
    // rfind(prefix, 0) == 0 checks only that the problem starts with the fixed sentence; the
    // server's detail follows it and may vary.
    EXPECT_EQ(
        gone.result().problem.rfind(
            "This page's source is not in the cache or the site map, and the server did not give it again: ",
            0),
        0u)
        << gone.result().problem;

    // Nothing listens on this port, so the connection fails. That is reported as the server not
    // being reached, not as a refusal to give the page.
    ClosedPort closed;
    PageTextFetch unreachable(address("http://127.0.0.1:" + std::to_string(closed.port()) + "/a.html"), {});
    EXPECT_FALSE(unreachable.runHere().found);
    EXPECT_EQ(
        unreachable.result().problem.rfind(
            "This page's source is not in the cache or the site map, and the server could not be reached: ",
            0),
        0u)
        << unreachable.result().problem;
}

TEST_F(PageTextFetchTest, StopEndsASearchForAServerThatNeverAnswers)
{
    // The server takes the request and then never answers, so only stop() can end the exchange.
    FaultServer server([](FaultConnection& connection) {
        connection.readRequest();
        connection.stall();
    });
    ASSERT_TRUE(server.ok());
    PageTextFetch fetch(address("http://127.0.0.1:" + std::to_string(server.port()) + "/slow.html"), {});
    fetch.start();
    // After 100 ms the fetch should be waiting on the server, not yet done.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(fetch.finished());
    fetch.stop();
    // stop() must take effect within about 3 s (300 rounds of 10 ms).
    for (int i = 0; i < 300 && !fetch.finished(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(fetch.finished()) << "Stop did not end the exchange";
    EXPECT_EQ(fetch.result().problem, PageTextFetch::kStoppedText);
}

} // namespace
