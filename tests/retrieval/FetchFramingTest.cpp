// Responses whose framing is unusual or hostile, through in-process servers
// that send exact bytes: interim responses, repeated or conflicting lengths,
// a length beside chunked coding, gzip files of several members, and stacked
// content codings.
#include "retrieval/FetchAgent.h"
#include "retrieval/HttpSettings.h"
#include "support/FaultServer.h"

#include "Compressed.h"
#include "ResponseText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// This is a byte-exact final response. The runs compare the agent's raw response with it, so any
// interim head kept in the response would make them fail.
const std::string finalResponse = "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello";

// Answers every request of a connection with the pieces, 50 ms apart, until
// the client closes it.
FaultHandler answerEachInPieces(std::vector<std::string> pieces)
{
    // The first piece goes out at once and each later piece after a 50 ms pause, so the client
    // sees them in separate reads. A failed pause or send ends the handler.
    return [pieces = std::move(pieces)](FaultConnection& c) {
        while (!c.readRequest().empty()) {
            for (size_t i = 0; i < pieces.size(); ++i) {
                if ((i > 0 && !c.pause(50)) || !c.send(pieces[i]))
                    return;
            }
        }
    };
}

struct Exchanges {
    HttpSettings settings;
    FetchAgent agent { &settings };
    int run(const std::string& url)
    {
        // Recycling before every fetch lets one agent run several fetches in a row, which is what
        // allows its kept connection to be reused.
        agent.recycle();
        return agent.fetchNow(makeURL(url));
    }
    // The global qualifier is needed because this member named body hides the free function.
    std::string body() const { return ::body(agent.response); }
    std::string error() const { return str(agent.errorText); }
};

} // namespace

TEST(FetchFraming, InterimResponsesAreSkippedOnNewAndReusedConnections)
{
    const std::string continued = "HTTP/1.1 100 Continue\r\n\r\n";
    const std::string hints = "HTTP/1.1 103 Early Hints\r\nLink: </s.css>; rel=preload\r\n\r\n";
    struct Case {
        const char* name;
        std::vector<std::string> pieces;
    } cases[] = {
        { "interim and final together", { continued + hints + finalResponse } },
        { "interim alone, final later", { continued, hints, finalResponse } },
        { "split inside the heads",
            { "HTTP/1.1 100 Cont", "inue\r\n\r\nHTTP/1.1 200 OK\r\nCon", "tent-Length: 5\r\n\r\nhello" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FaultServer server(answerEachInPieces(c.pieces));
        ASSERT_TRUE(server.ok());
        Exchanges exchanges;
        // There are three fetches on one agent against a server that answers every request of its
        // connection. A connectionCount of 1 shows that the interim heads left the connection
        // reusable.
        for (int i = 0; i < 3; ++i) {
            ASSERT_EQ(exchanges.run(server.url("/a.html")), 0) << exchanges.error();
            EXPECT_EQ(exchanges.agent.statusCode, 200);
            EXPECT_EQ(str(exchanges.agent.response), finalResponse);
        }
        EXPECT_EQ(server.connectionCount(), 1);
    }
}

TEST(FetchFraming, ResponsesThatCannotBeFramedFailAndCloseTheConnection)
{
    struct Case {
        const char* name;
        std::string response;
        const char* error;
    } cases[] = {
        { "an interim response, then the close", "HTTP/1.1 100 Continue\r\n\r\n",
            "Error - Connection closed before the whole page arrived" },
        { "switching protocols", "HTTP/1.1 101 Switching Protocols\r\nUpgrade: h2c\r\n\r\n",
            "Error - The server switched to another protocol" },
        { "lengths that differ",
            "HTTP/1.1 200 OK\r\nContent-Length: 30\r\nContent-Length: 145\r\n\r\n"
            "<title>ok</title><a href=lost.html>"
                + std::string(112, ' '),
            "Error - The server stated different lengths for the page" },
        { "content codings that cannot be undone",
            "HTTP/1.1 200 OK\r\nContent-Encoding: gzip, br\r\nContent-Length: 3\r\n\r\nabc",
            "Error - The page is in a content coding that cannot be decoded" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The server keeps the connection open (only the first case closes
        // it, as its point is the close).
        FaultServer server(c.response.find("100 Continue") != std::string::npos
                ? FaultServer::reply(c.response)
                : answerEachInPieces({ c.response }));
        ASSERT_TRUE(server.ok());
        Exchanges exchanges;
        EXPECT_EQ(exchanges.run(server.url("/a.html")), 1);
        EXPECT_EQ(exchanges.error(), c.error);
        EXPECT_EQ(str(exchanges.agent.response), "");
        // After each of these failures no idle connection is left in the pool.
        EXPECT_EQ(exchanges.settings.values().pool->idleCount(), 0u);
    }
}

TEST(FetchFraming, RepeatedEqualLengthsAreAccepted)
{
    // A comma list of equal values and a repeated header with the same value must both count as a
    // single length of 5.
    const std::string head = "HTTP/1.1 200 OK\r\nContent-Length: 5, 5\r\nContent-Length: 5\r\n\r\n";
    FaultServer server(answerEachInPieces({ head + "hello" }));
    ASSERT_TRUE(server.ok());
    Exchanges exchanges;
    for (int i = 0; i < 2; ++i) {
        ASSERT_EQ(exchanges.run(server.url("/a.html")), 0) << exchanges.error();
        EXPECT_EQ(exchanges.body(), "hello");
    }
    // Two runs on a single connection show that the duplicated lengths did not stop reuse.
    EXPECT_EQ(server.connectionCount(), 1);
}

// A response framed both ways, and bytes the server sends shortly after it:
// the chunked body is the page, and the connection is never asked again, so
// the bytes that follow become no page of their own.
TEST(FetchFraming, ALengthBesideChunkedCodingClosesTheConnection)
{
    // Under Content-Length 5 the body would end after "5\r\nfi". Under chunked framing it is
    // "first", which is what every fetch must show.
    const std::string smuggling = "HTTP/1.1 200 OK\r\nContent-Length: 5\r\nTransfer-Encoding: chunked\r\n\r\n"
                                  "5\r\nfirst\r\n0\r\n\r\n";
    // The forged response is a complete answer of exactly 22 bytes. It would be taken as the next
    // page if the connection were asked again.
    const std::string forged = "HTTP/1.1 200 OK\r\nContent-Length: 22\r\n\r\n<title>forged</title>\n";
    FaultServer server([&](FaultConnection& c) {
        while (!c.readRequest().empty()) {
            // The 50 ms pause sends the forged bytes apart from the first response, not within the
            // same read.
            if (!c.send(smuggling) || !c.pause(50) || !c.send(forged))
                return;
        }
    });
    ASSERT_TRUE(server.ok());
    Exchanges exchanges;
    for (const char* path : { "/ok1.html", "/ok2.html", "/ok3.html" }) {
        SCOPED_TRACE(path);
        ASSERT_EQ(exchanges.run(server.url(path)), 0) << exchanges.error();
        EXPECT_EQ(exchanges.body(), "first");
    }
    // Three fetches opened three connections, because each connection was closed after its one
    // exchange.
    EXPECT_EQ(server.connectionCount(), 3);
    EXPECT_EQ(exchanges.settings.connections().opened, 3);
}

TEST(FetchFraming, EveryGzipMemberAndEveryStackedCodingIsInflated)
{
    const std::string first = "<html><title>members</title><a href=a.html>a</a>";
    const std::string second = "<a href=later.html>later</a></html>";
    struct Case {
        const char* name;
        std::string coding;
        std::string body;
        std::string text;
    } cases[] = {
        { "two gzip members", "gzip", gzipped(first) + gzipped(second), first + second },
        { "gzip, gzip", "gzip, gzip", gzipped(gzipped(first + second)), first + second },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FaultServer server(FaultServer::reply("HTTP/1.1 200 OK\r\nContent-Encoding: " + c.coding
            + "\r\nContent-Length: " + std::to_string(c.body.size()) + "\r\n\r\n" + c.body));
        ASSERT_TRUE(server.ok());
        Exchanges exchanges;
        ASSERT_EQ(exchanges.run(server.url("/a.html")), 0) << exchanges.error();
        EXPECT_EQ(exchanges.body(), c.text);
    }
}
