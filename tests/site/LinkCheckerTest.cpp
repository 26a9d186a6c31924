// The link checker's own rules: each address once, at most two requests to
// a host at a time, and a stop that leaves the rest unchecked.
#include "site/LinkChecker.h"

#include "retrieval/HttpSettings.h"
#include "support/FaultServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <string>

namespace {

// Builds a URL from absolute text; add and outcome both take such values, so a lookup must name
// the same address as the one queued.
URL address(const std::string& text)
{
    URL url;
    url.setURL(Str(text.c_str()));
    return url;
}

TEST(LinkChecker, EachAddressOnceAndTwoAtATimePerHost)
{
    // inFlight counts handlers between reading a request and answering it; most keeps the highest
    // count seen, raised by a compare-exchange loop so that a handler that read a stale maximum
    // retries and never lowers it.
    std::atomic<int> inFlight { 0 };
    std::atomic<int> most { 0 };
    FaultServer server([&](FaultConnection& c) {
        const std::string request = c.readRequest();
        const int now = ++inFlight;
        int seen = most.load();
        while (now > seen && !most.compare_exchange_weak(seen, now)) { }
        // Holding each connection open for 60 ms gives requests that are allowed to overlap time
        // to do so, so the peak in most reflects the checker's limit.
        c.pause(60);
        --inFlight;
        // Any request line containing /missing gets a 404; every other request gets a 200.
        c.send(request.find("/missing") != std::string::npos
                ? "HTTP/1.1 404 Not Found\r\n\r\n"
                : "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\n");
    });
    ASSERT_TRUE(server.ok());
    HttpSettings settings;
    LinkChecker checker(&settings, 6);
    for (int i = 0; i < 6; ++i)
        EXPECT_TRUE(checker.add(address(server.url("/f" + std::to_string(i) + ".png"))));
    EXPECT_TRUE(checker.add(address(server.url("/missing.pdf"))));
    // A fragment names the same resource as /f0.png, so add refuses it; the mailto link, resolved
    // against the server root, is refused too, leaving seven accepted addresses.
    EXPECT_FALSE(checker.add(address(server.url("/f0.png#part"))));
    URL mail;
    mail.setURL(address(server.url("/")), Str("mailto:a@b.test"));
    EXPECT_FALSE(checker.add(mail));
    // A callback that always returns true never stops the run, so every queued check finishes.
    checker.run([] { return true; });

    // Seven connections means each accepted address was fetched once.
    EXPECT_EQ(server.connectionCount(), 7);
    // A peak of exactly 2 shows the per-host limit was both reached and kept.
    EXPECT_EQ(most.load(), 2);
    // A different fragment still finds /f3.png's outcome, so outcomes are looked up without the
    // fragment; text pairs the reason phrase with the code, as in "OK (200)".
    const LinkChecker::Outcome* found = checker.outcome(address(server.url("/f3.png#x")));
    ASSERT_NE(found, nullptr);
    EXPECT_TRUE(found->checked);
    EXPECT_FALSE(found->broken);
    EXPECT_EQ(found->text, "OK (200)");
    const LinkChecker::Outcome* missing = checker.outcome(address(server.url("/missing.pdf")));
    ASSERT_NE(missing, nullptr);
    EXPECT_TRUE(missing->broken);
    EXPECT_EQ(missing->status, 404);
    EXPECT_EQ(missing->text, "Not Found (404)");
    // An address that was never added has no outcome, giving nullptr.
    EXPECT_EQ(checker.outcome(address(server.url("/other.png"))), nullptr);
}

TEST(LinkChecker, StopEndsTheChecksAndLeavesTheRestUnchecked)
{
    // The silent server never answers, so every check waits until the callback stops the run.
    FaultServer server(FaultServer::silent());
    ASSERT_TRUE(server.ok());
    HttpSettings settings;
    LinkChecker checker(&settings, 2);
    for (int i = 0; i < 5; ++i)
        checker.add(address(server.url("/f" + std::to_string(i) + ".png")));
    const auto start = std::chrono::steady_clock::now();
    // The callback turns false after 200 ms; run must then return well inside 3 s, with an outcome
    // still present but unchecked for every link.
    checker.run([&] { return std::chrono::steady_clock::now() - start < std::chrono::milliseconds(200); });
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
    for (int i = 0; i < 5; ++i)
        EXPECT_FALSE(checker.outcome(address(server.url("/f" + std::to_string(i) + ".png")))->checked) << i;
}

// A host that takes requests and never answers: two time-outs (three at
// most, as checks overlap), then its other links fail at once, and the
// settings count them.
TEST(LinkChecker, LinksToAHostThatNeverAnswersAreSkippedAfterTwoTimeOuts)
{
    FaultServer server(FaultServer::silent());
    ASSERT_TRUE(server.ok());
    HttpSettings settings;
    settings.setStallTimeout(300);
    LinkChecker checker(&settings, 4);
    for (int i = 0; i < 8; ++i)
        checker.add(address(server.url("/f" + std::to_string(i) + ".png")));
    checker.run([] { return true; });
    int timedOut = 0, skipped = 0;
    for (int i = 0; i < 8; ++i) {
        const LinkChecker::Outcome* outcome
            = checker.outcome(address(server.url("/f" + std::to_string(i) + ".png")));
        ASSERT_NE(outcome, nullptr);
        EXPECT_TRUE(outcome->checked && outcome->broken) << i;
        timedOut += outcome->text == "Timed out waiting for host" ? 1 : 0;
        skipped += outcome->text == "Host did not answer (skipped after 2 time-outs)" ? 1 : 0;
    }
    // Two checks run at once per host: a third may start between the first
    // and the second time-out.
    EXPECT_GE(timedOut, 2);
    EXPECT_LE(timedOut, 3);
    // Each link either timed out or was skipped; skipped links open no connection, so the server's
    // count equals timedOut and the settings count equals skipped.
    EXPECT_EQ(timedOut + skipped, 8);
    EXPECT_EQ(settings.skippedForSilence(), skipped);
    EXPECT_EQ(server.connectionCount(), timedOut);
}

// statusText takes the reason phrase after the code on the status line, ignoring later header
// lines; when there is none, as with a bare code, trailing spaces or an empty response, it falls
// back to "Status N".
TEST(LinkChecker, StatusWords)
{
    struct WordsCase {
        const char* response;
        int status;
        const char* text;
    } cases[] = {
        { "HTTP/1.1 404 Not Found\r\n\r\n", 404, "Not Found (404)" },
        { "HTTP/1.1 410 Gone\r\nX: y\r\n", 410, "Gone (410)" },
        { "HTTP/1.1 200\r\n\r\n", 200, "Status 200" },
        { "HTTP/1.1 500   \r\n", 500, "Status 500" },
        { "", 0, "Status 0" },
    };
    for (const WordsCase& c : cases)
        EXPECT_EQ(LinkChecker::statusText(Str(c.response), c.status), c.text) << c.response;
}

} // namespace
