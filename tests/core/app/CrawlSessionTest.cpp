// The owner of a crawl: every operation that deletes pages first stops and
// joins the fetch agents and parsing threads, so no worker is left with a
// deleted page (run under AddressSanitizer to see it), and a stop gets
// through between the slices of a long link take-over.
#include "support/FaultServer.h"
#include "support/TempDir.h"

#include "core/app/CrawlSession.h"
#include "site/WebPage.h"
#include "url/URL.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

namespace {

URL at(const std::string& address)
{
    URL url;
    url.setURL(Str(address.c_str()));
    return url;
}

// A runtime folder of this program's own, so the cache's lock is not shared
// with other programs running at the same time.
void usePrivateRuntimeDir()
{
    static TempDir runtime("tw-session-runtime");
    setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), 1);
}

// A server whose /slow.html answers only when the test opens the gate (or
// after 5 s), with a redirect: an agent still running would then build a
// second request for its page.
struct GatedRedirect {
    std::atomic<bool> open { false };
    FaultServer server { [this](FaultConnection& c) {
        std::string request = c.readRequest();
        if (request.find("GET /slow.html") != 0) {
            c.send("HTTP/1.1 200 OK\r\n\r\n<html><title>Next</title></html>");
            return;
        }
        for (int i = 0; i < 500 && !open.load(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        c.send("HTTP/1.1 302 Found\r\nLocation: /next.html\r\n\r\n");
    } };
};

// Steps the session's loop until `done` holds; false after 10 s.
template <class Done> bool stepUntil(CrawlSession& session, Done done)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        if (session.loop().step() == 0)
            WorkLoop::waitForWork(20);
    }
    return true;
}

TEST(CrawlSession, PagesAreDeletedOnlyAfterTheirAgentsStopped)
{
    enum class Operation { Stop, ClearAll, Destroy };
    for (Operation operation : { Operation::Stop, Operation::ClearAll, Operation::Destroy }) {
        SCOPED_TRACE(static_cast<int>(operation));
        usePrivateRuntimeDir();
        GatedRedirect site;
        ASSERT_TRUE(site.server.ok());
        auto session = std::make_unique<CrawlSession>();
        session->agents().configure(0, 1);
        WebPage* page = session->explorer().addStartPage(at(site.server.url("/slow.html")));
        page->realm = "Staff";
        // Mid-exchange: the request is out and the agent waits for the answer.
        ASSERT_TRUE(stepUntil(*session, [&] { return site.server.requests().size() == 1; }));
        ASSERT_EQ(session->agents().busyCount(), 1);

        auto before = std::chrono::steady_clock::now();
        if (operation == Operation::Stop) {
            session->stop();
            EXPECT_EQ(session->agents().busyCount(), 0);
            EXPECT_EQ(session->explorer().waiting.len(), 0); // unfinished and unshown
        } else if (operation == Operation::ClearAll) {
            session->clearAll();
            EXPECT_EQ(session->agents().busyCount(), 0);
            EXPECT_EQ(session->explorer().waiting.len() + session->explorer().pages.len(), 0);
        } else {
            session.reset();
        }
        // A stop cancels the blocked receive at once; 5 s is the server's own
        // limit, which a hang would reach.
        EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(4));

        // Let the redirect through: an agent that went on would now read its
        // deleted page for the second request.
        site.open = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        site.server.stop();
        EXPECT_EQ(site.server.requests().size(), 1u);
        if (session) {
            // The session still works: a new crawl of the same address.
            EXPECT_NE(session->explorer().addStartPage(at(site.server.url("/slow.html"))), nullptr);
        }
    }
}

TEST(CrawlSession, StopGetsThroughBetweenSlicesOfALongTakeOver)
{
    const int count = 100000;
    std::string body;
    for (int i = 0; i < count; ++i)
        body += "<a href=\"p" + std::to_string(i) + ".html\">x</a>\n";
    std::string response = "HTTP/1.1 200 OK\r\n\r\n<html><title>Many</title>" + body + "</html>";

    CrawlSession session;
    WebPage* done = session.explorer().addStartPage(at("http://h.test/done.html"));
    session.explorer().takeResponse(done, Str("HTTP/1.1 200 OK\r\n\r\n<html><title>Done</title></html>"));
    ASSERT_EQ(done->state, WebPage::kDone);
    WebPage* many = session.explorer().addStartPage(at("http://h.test/many.html"));
    session.explorer().takeResponse(many, Str(response.c_str()));

    // The loop's caller asks to stop as soon as the take-over has begun.
    struct Watch {
        WebPage* page;
        int children = 0;
    } watch { many };
    auto stopWhenBegun = [](void* context) {
        auto* w = static_cast<Watch*>(context);
        w->children = w->page->children.len();
        return w->children == 0;
    };
    EXPECT_EQ(session.loop().run(stopWhenBegun, &watch), 0);
    EXPECT_EQ(many->state, WebPage::kParsed);
    EXPECT_GT(watch.children, 0);
    EXPECT_LT(watch.children, count);

    session.stop();
    EXPECT_EQ(session.explorer().waiting.len(), 0);
    ASSERT_EQ(session.explorer().pages.len(), 1);
    EXPECT_EQ(session.explorer().pageAt(0), done);
    EXPECT_EQ(session.loop().run(nullptr, nullptr), 1);
}

} // namespace
