// The search's worker against the rest of the program: bodies fetched for
// pages the cache lacks, a stop while a fetch hangs, the cache read outside
// the site's lock, and a search while the crawl is still adding pages.
#include "SearchSiteFixture.h"

#include "support/FaultServer.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

// Adds a finished page that the cache does not hold.
void addUncachedPage(SiteExplorer& explorer, const std::string& address, const char* title)
{
    URL url;
    url.setURL(Str(address.c_str()));
    // Marked done with only a title, so a body search has to fetch the page itself.
    auto* page = new WebPage(url);
    page->state = WebPage::kDone;
    page->text = title;
    // A fatal assertion here only returns from this helper; the calling test goes on and the
    // failure is still recorded.
    ASSERT_EQ(explorer.adoptFinishedPage(page), 0);
}

// Polls the condition every 10 ms, at most 500 times (about 5 s); false means it never held.
bool waitFor(const std::function<bool()>& condition)
{
    for (int i = 0; i < 500; ++i) {
        if (condition())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

// The reply's header carries a word the body lacks: body searches find the body's phrase but
// neither the header value nor the status line. Each of the three searches fetches the page once,
// hence three requests.
TEST_F(SearchSiteTest, FetchedBodyIsSearchedWithoutItsHeaders)
{
    const std::string body = "<html><body>zebra crossing</body></html>";
    // Content-Length is the body's exact size, so the reply ends with the body.
    FaultServer server(FaultServer::reply("HTTP/1.1 200 OK\r\nServer: zebra-header\r\nContent-Length: "
        + std::to_string(body.size()) + "\r\n\r\n" + body));
    ASSERT_TRUE(server.ok());
    addUncachedPage(m_explorer, server.url("/fetched.html"), "Fetched");

    struct Case {
        const char* text;
        std::vector<std::string> names;
    };
    const Case cases[] = { { "zebra crossing", { "Fetched" } }, { "zebra-header", {} }, { "HTTP/1.1", {} } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        FindCriteria criteria;
        criteria.setText(Str(c.text), 0, 0, 1, 0, 0, 0, 0);
        EXPECT_EQ(namesOf(searchToEnd(&m_explorer, criteria)), c.names);
    }
    EXPECT_EQ(server.requests().size(), 3u);
}

TEST_F(SearchSiteTest, StopEndsAHangingFetchAndKeepsTheResults)
{
    // The server reads the request and never answers, so the worker hangs inside the fetch.
    FaultServer server([](FaultConnection& connection) {
        connection.readRequest();
        connection.stall();
    });
    ASSERT_TRUE(server.ok());
    addUncachedPage(m_explorer, server.url("/slow.html"), "Slow");
    FindCriteria criteria;
    criteria.setText("garden", 0, 0, 1, 0, 0, 0, 0);
    RecordingObserver observer;
    SiteSearch search(&m_explorer, criteria, &observer);
    ASSERT_EQ(search.start(), 0);
    // Waits until the request has arrived, so the stop below lands while the fetch is under way.
    ASSERT_TRUE(waitFor([&] { return !server.requests().empty(); }));

    const auto before = Clock::now();
    search.stop();
    // A generous bound: without the stop reaching the agent the fetch would
    // wait for the server for good.
    EXPECT_LT(Clock::now() - before, std::chrono::seconds(10));
    EXPECT_FALSE(search.running());
    Results results;
    search.takeResults(results);
    // Results found before the stop stay in the search and can still be taken.
    EXPECT_EQ(namesOf(results), (std::vector<std::string> { "Garden Club Home" }));
    for (int event : observer.events())
        EXPECT_NE(event, -1) << "a stopped walk does not report its end";
}

TEST_F(SearchSiteTest, StopAtAnyMomentOfAFetchIsSafe)
{
    // Each reply is sent slowly, so a stop can come before, during or after the bytes of one
    // fetch.
    FaultServer server(FaultServer::trickle("HTTP/1.0 200 OK\r\n\r\n<html>slowly</html>", 5));
    ASSERT_TRUE(server.ok());
    // Four pages to fetch keep the walk busy through every stop time tried.
    for (int i = 0; i < 4; ++i)
        addUncachedPage(m_explorer, server.url("/t" + std::to_string(i) + ".html"), "Trickle");
    FindCriteria criteria;
    criteria.setText("slowly", 0, 0, 1, 0, 0, 0, 0);
    for (int round = 0; round < 20; ++round) {
        SiteSearch search(&m_explorer, criteria);
        ASSERT_EQ(search.start(), 0);
        // Waits 0, 7, 14, ... up to 133 ms before stopping, moving the stop across the fetches;
        // each round must end with the search no longer running.
        std::this_thread::sleep_for(std::chrono::milliseconds(round * 7));
        search.stop();
        EXPECT_FALSE(search.running());
    }
}

TEST_F(SearchSiteTest, CacheIsReadWithoutTheSiteLock)
{
    FindCriteria criteria;
    criteria.setText("ferns", 0, 0, 1, 0, 0, 0, 0);
    // This thread takes the cache, so the worker blocks on it; CacheUnblock below must let it go
    // before the search can finish.
    ASSERT_EQ(CacheBlock(), 0);
    SiteSearch search(&m_explorer, criteria);
    ASSERT_EQ(search.start(), 0);
    // Give the worker time to reach the cache, which this thread holds.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    // Another thread takes the site's lock, as the crawl would. The cache
    // gives up waiting after 3 s, so "at once" is checked well before that.
    std::atomic<bool> locked { false };
    std::thread crawl([&] {
        m_explorer.lock.block();
        locked = true;
        m_explorer.lock.unblock();
    });
    bool lockedSoon = false;
    // Up to 150 checks 10 ms apart, about 1.5 s in all.
    for (int i = 0; i < 150 && !lockedSoon; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        lockedSoon = locked;
    }
    // The cache is released before joining and waiting: the worker cannot go on until it is.
    CacheUnblock();
    crawl.join();
    search.wait();
    EXPECT_TRUE(lockedSoon) << "the search held the site's lock while it waited for the cache";
    Results results;
    search.takeResults(results);
    // Only the about page has "ferns" in its body, as in the criteria table.
    EXPECT_EQ(namesOf(results), (std::vector<std::string> { "About the Club" }));
}

TEST(SiteSearchCrawlTest, SearchWhileTheCrawlAddsPages)
{
    ensureTestCache();
    const std::string host = uniqueHost();
    const int pageCount = 400;
    auto address = [&](int i) { return "http://" + host + "/p" + std::to_string(i) + ".html"; };
    // Four hundred cached pages, each linking to the next one round a ring and to page i*7 mod
    // 400, plus an image: page 3 links to p4 and p21, page 399 to p0 and p393.
    for (int i = 0; i < pageCount; ++i) {
        std::string links = "<a href=\"p" + std::to_string((i + 1) % pageCount) + ".html\">next</a>"
            + "<a href=\"p" + std::to_string((i * 7) % pageCount) + ".html\">jump</a><img src=\"i.gif\">";
        URL url;
        url.setURL(Str(address(i).c_str()));
        ASSERT_EQ(
            CacheSavePage(url, Str(), Str(htmlResponse("Page " + std::to_string(i), links).c_str())), 0);
    }
    SiteExplorer explorer;
    // One link per crawl step makes the crawl add pages slowly while the other thread searches
    // again and again.
    explorer.linksPerStep = 1;
    URL start;
    start.setURL(Str(address(0).c_str()));
    ASSERT_NE(explorer.addStartPage(start), nullptr);

    FindCriteria criteria;
    criteria.setTypeIndex(2);
    // All links, with "page" or "next" looked for in titles and bodies and duplicates dropped:
    // every "Page i" title matches, and so does each page's "next" link.
    criteria.setText("page next", 0, 1, 1, 0, 0, 1, 0);
    std::atomic<bool> crawled { false };
    std::atomic<int> searches { 0 };
    // The do-while makes at least one search run even if the crawl ends first.
    std::thread searcher([&] {
        do {
            searchToEnd(&explorer, criteria);
            ++searches;
        } while (!crawled);
    });
    EXPECT_TRUE(runToEnd(explorer));
    crawled = true;
    searcher.join();
    EXPECT_GE(searches.load(), 1);

    // After the crawl: every page, and its "next" link (no duplicates).
    Results results = searchToEnd(&explorer, criteria);
    int pages = 0;
    for (const auto& result : results)
        pages += result->foundOn().len() == 0;
    EXPECT_EQ(pages, pageCount);
    // 400 pages plus 400 "next" links gives 800.
    EXPECT_EQ(static_cast<int>(results.size()), 2 * pageCount);
}

} // namespace

// Takes the results as each batch is announced, as a window does.
class TakingObserver : public SearchObserver {
public:
    // Set after the search is built, since the search takes the observer in its constructor.
    SiteSearch* search = nullptr;
    Results taken;
    std::vector<int> announced;
    // The number of results held after each handover, to compare with the count announced.
    std::vector<size_t> held;
    int ends = 0;

    void resultsReady(int count) override
    {
        // Takes the new results into taken before noting the count, so held shows what had been
        // handed over when the count came.
        search->takeResults(taken);
        announced.push_back(count);
        held.push_back(taken.size());
    }
    void searchEnded() override { ++ends; }
};

TEST_F(SearchSiteTest, EachAnnouncedCountHasBeenHandedOver)
{
    FindCriteria criteria;
    criteria.setTypeIndex(2);
    TakingObserver observer;
    SiteSearch search(&m_explorer, criteria, &observer);
    observer.search = &search;
    // Report interval 0; the test still asks only for counts that rise, end at 15 and come with a
    // single end notice.
    search.setReportInterval(0);
    ASSERT_EQ(search.start(), 0);
    search.wait();
    ASSERT_FALSE(observer.announced.empty());
    for (size_t i = 0; i < observer.announced.size(); ++i) {
        // Each count equals everything taken so far: counts are running totals and the results are
        // handed over before their announcement.
        EXPECT_EQ(observer.held[i], static_cast<size_t>(observer.announced[i]));
        if (i > 0) {
            EXPECT_GT(observer.announced[i], observer.announced[i - 1]);
        }
    }
    EXPECT_EQ(observer.announced.back(), 15);
    EXPECT_EQ(observer.ends, 1);
}

// Six links to one host: the first two differ only in the host's case and count as one; the #top
// link differs in path case, the Y link by name, the port and query links by address.
// setIgnorePathCase(1) then drops the X.HTML link too.
TEST(SiteSearchDuplicatesTest, SameAddressAsTheSiteComparesItAndSameName)
{
    ensureTestCache();
    const std::string host = uniqueHost();
    const std::string address = "http://" + host + "/index.html";
    URL url;
    url.setURL(Str(address.c_str()));
    const std::string links
        = "<a href=\"http://Other.Example/x.html\">X</a><a href=\"http://other.example/x.html\">X</a>"
          "<a href=\"http://other.example/X.HTML#top\">X</a><a href=\"http://other.example/x.html\">Y</a>"
          "<a href=\"http://other.example:81/x.html\">X</a><a href=\"http://other.example/x.html?a\">X</a>";
    ASSERT_EQ(CacheSavePage(url, Str(), Str(htmlResponse("Dups", links).c_str())), 0);
    SiteExplorer explorer;
    ASSERT_NE(explorer.addStartPage(url), nullptr);
    ASSERT_TRUE(runToEnd(explorer));

    FindCriteria criteria;
    criteria.setTypeIndex(4);
    criteria.setText("", 0, 1, 0, 0, 0, 1, 0);
    auto found = [&] {
        std::vector<std::string> out;
        for (const auto& result : searchToEnd(&explorer, criteria)) {
            Str printed;
            // The expected strings show the #top link printed without its fragment.
            result->url.getURLString(printed, 0);
            out.push_back(std::string(printed) + " " + static_cast<const char*>(result->name));
        }
        return out;
    };
    // The path's case counts, the host's does not.
    EXPECT_EQ(found(),
        (std::vector<std::string> { "http://Other.Example/x.html X", "http://other.example/X.HTML X",
            "http://other.example/x.html Y", "http://other.example:81/x.html X",
            "http://other.example/x.html?a X" }));
    explorer.setIgnorePathCase(1);
    EXPECT_EQ(found(),
        (std::vector<std::string> { "http://Other.Example/x.html X", "http://other.example/x.html Y",
            "http://other.example:81/x.html X", "http://other.example/x.html?a X" }));
}
