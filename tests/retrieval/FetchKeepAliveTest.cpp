// Connections kept between exchanges, against in-process servers that close,
// overrun or stall on purpose.
#include "retrieval/FetchAgent.h"
#include "retrieval/HttpSettings.h"
#include "support/FaultServer.h"

#include "ResponseText.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

// Each header in headers must end with "\r\n", because it is placed directly before
// Content-Length.
std::string framed(const std::string& body, const std::string& headers = "")
{
    return "HTTP/1.1 200 OK\r\n" + headers + "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n"
        + body;
}

// Answers every request of a connection with `response` until the client
// closes it.
FaultHandler answerEach(std::string response)
{
    return [response = std::move(response)](FaultConnection& c) {
        // The loop stops on an empty read, meaning the client closed, or on a failed send.
        while (!c.readRequest().empty() && c.send(response)) { }
    };
}

// The first connection answers its first request with `first`, then does
// `afterwards` with the next one; later connections answer every request.
FaultHandler firstConnectionThen(std::string first, std::function<void(FaultConnection&)> afterwards)
{
    // The lambda is copied by value, so the counter sits behind a shared_ptr to be shared by every
    // copy. fetch_add returns the old value, so only the first connection sees 0.
    auto connections = std::make_shared<std::atomic<int>>(0);
    // The handler for later connections is built once and captured by every copy.
    FaultHandler later = answerEach(framed("again"));
    return [=](FaultConnection& c) {
        if (connections->fetch_add(1) > 0)
            return later(c);
        // The first connection reads one request before afterwards runs, so afterwards handles the
        // second request of that connection.
        c.readRequest();
        c.send(first);
        afterwards(c);
    };
}

// Only non-empty entries of requests() are counted.
int requestCount(const FaultServer& server)
{
    int count = 0;
    for (const std::string& request : server.requests())
        count += request.empty() ? 0 : 1;
    return count;
}

struct Exchanges {
    HttpSettings settings;
    FetchAgent agent { &settings };
    int run(const std::string& url)
    {
        agent.recycle();
        return agent.fetchNow(makeURL(url));
    }
    // The global qualifier is needed because this member named body hides the free function.
    std::string body() const { return ::body(agent.response); }
};

} // namespace

TEST(FetchKeepAlive, FramedResponsesShareOneConnection)
{
    const std::string chunked = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n2\r\nhi\r\n0\r\n\r\n";
    struct Case {
        const char* name;
        std::string response;
        const char* body;
    } cases[] = {
        { "content length", framed("hello"), "hello" },
        { "chunked", chunked, "hi" },
        { "no content", "HTTP/1.1 204 No Content\r\n\r\n", "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FaultServer server(answerEach(c.response));
        ASSERT_TRUE(server.ok());
        Exchanges exchanges;
        for (int i = 0; i < 3; ++i) {
            ASSERT_EQ(exchanges.run(server.url("/a.html")), 0) << str(exchanges.agent.errorText);
            EXPECT_EQ(exchanges.body(), c.body);
        }
        EXPECT_EQ(server.connectionCount(), 1);
        // One connection opened and three exchanges carried, on both the agent's side and the
        // server's side.
        EXPECT_EQ(exchanges.settings.connections().opened, 1);
        EXPECT_EQ(exchanges.settings.connections().exchanges, 3);
        server.stop();
        // The agent never asked the server to close.
        EXPECT_EQ(server.lastRequest().find("Connection: close"), std::string::npos);
    }
}

TEST(FetchKeepAlive, TheConnectionToAProxyIsKeptPerServer)
{
    FaultServer proxy(answerEach(framed("proxied")));
    ASSERT_TRUE(proxy.ok());
    Exchanges exchanges;
    exchanges.settings.setProxy(htonl(INADDR_LOOPBACK), proxy.port());
    // The first host's two pages share one proxy connection and the third page, for another host,
    // gets its own, giving two in all.
    for (const char* address : { "http://a.test/1.html", "http://a.test/2.html", "http://b.test/1.html" })
        ASSERT_EQ(exchanges.run(address), 0) << str(exchanges.agent.errorText);
    EXPECT_EQ(exchanges.body(), "proxied");
    EXPECT_EQ(proxy.connectionCount(), 2);
}

TEST(FetchKeepAlive, ConnectionsThatCannotCarryAnotherExchangeAreClosed)
{
    struct Case {
        const char* name;
        FaultHandler handler;
    } cases[] = {
        { "server closes without saying so", FaultServer::reply(framed("first")) },
        { "extra bytes after the response", answerEach(framed("first") + "HTTP/1.1 200 OK\r\n\r\nstray") },
        { "server answers Connection: close", answerEach(framed("first", "Connection: close\r\n")) },
        { "no framing: read to the close", FaultServer::reply("HTTP/1.1 200 OK\r\n\r\nfirst") },
        { "HTTP/1.0 answer", answerEach("HTTP/1.0 200 OK\r\nContent-Length: 5\r\n\r\nfirst") },
        { "Keep-Alive: timeout=0", answerEach(framed("first", "Keep-Alive: timeout=0\r\n")) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FaultServer server(c.handler);
        ASSERT_TRUE(server.ok());
        Exchanges exchanges;
        for (int i = 0; i < 2; ++i) {
            ASSERT_EQ(exchanges.run(server.url("/a.html")), 0) << str(exchanges.agent.errorText);
            EXPECT_EQ(exchanges.body(), "first");
        }
        // Both fetches succeed on two connections, which shows that the first connection was not
        // reused for the second page.
        EXPECT_EQ(server.connectionCount(), 2);
        EXPECT_EQ(exchanges.settings.connections().opened, 2);
    }
}

TEST(FetchKeepAlive, ServerClosingOnTheNextRequestIsAskedOnceMoreOnANewConnection)
{
    // This variant reads the next request and returns, closing the connection without an answer.
    const std::function<void(FaultConnection&)> closeOnNextRequest
        = [](FaultConnection& c) { c.readRequest(); };
    const std::function<void(FaultConnection&)> resetOnNextRequest = [](FaultConnection& c) {
        c.readRequest();
        // This variant answers the next request with a reset instead of a plain close.
        c.reset();
    };
    for (const auto& afterwards : { closeOnNextRequest, resetOnNextRequest }) {
        FaultServer server(firstConnectionThen(framed("first"), afterwards));
        ASSERT_TRUE(server.ok());
        Exchanges exchanges;
        ASSERT_EQ(exchanges.run(server.url("/a.html")), 0) << str(exchanges.agent.errorText);
        ASSERT_EQ(exchanges.run(server.url("/b.html")), 0) << str(exchanges.agent.errorText);
        EXPECT_EQ(exchanges.body(), "again");
        EXPECT_EQ(str(exchanges.agent.errorText), "");
        EXPECT_EQ(server.connectionCount(), 2);
        // Three requests arrived: /a.html, /b.html on the dead kept connection, and /b.html again
        // on a new one.
        EXPECT_EQ(requestCount(server), 3);
    }
}

TEST(FetchKeepAlive, AFailureAfterTheFirstResponseByteIsNotRetried)
{
    FaultServer server(firstConnectionThen(framed("first"), [](FaultConnection& c) {
        c.readRequest();
        // The head promises 50 bytes but only 3 arrive before the close. Because part of the
        // response had already come, the agent fails the page instead of retrying, so there is one
        // connection.
        c.send("HTTP/1.1 200 OK\r\nContent-Length: 50\r\n\r\ncut");
    }));
    ASSERT_TRUE(server.ok());
    Exchanges exchanges;
    ASSERT_EQ(exchanges.run(server.url("/a.html")), 0);
    EXPECT_EQ(exchanges.run(server.url("/b.html")), 1);
    EXPECT_EQ(str(exchanges.agent.errorText), "Error - Connection closed before the whole page arrived");
    EXPECT_EQ(server.connectionCount(), 1);
}

TEST(FetchKeepAlive, ShorterKeepAliveTimeoutOfTheServerIsHonoured)
{
    // The server limits idle connections to 1 second.
    FaultServer server(answerEach(framed("first", "Keep-Alive: timeout=1\r\n")));
    ASSERT_TRUE(server.ok());
    Exchanges exchanges;
    ASSERT_EQ(exchanges.run(server.url("/a.html")), 0);
    ASSERT_EQ(exchanges.run(server.url("/a.html")), 0);
    EXPECT_EQ(exchanges.settings.connections().opened, 1);
    // After two fetches on one connection, that connection waits idle in the pool.
    EXPECT_EQ(exchanges.settings.values().pool->idleCount(), 1u);
    // 1100 ms is longer than the server's 1-second limit.
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    // The expired connection is dropped here, by an explicit call.
    exchanges.settings.closeExpiredConnections();
    EXPECT_EQ(exchanges.settings.values().pool->idleCount(), 0u);
    ASSERT_EQ(exchanges.run(server.url("/a.html")), 0);
    // The third fetch needs a second connection because the first one expired.
    EXPECT_EQ(exchanges.settings.connections().opened, 2);
}

TEST(FetchKeepAlive, WithReuseOffEveryExchangeHasItsOwnConnection)
{
    FaultServer server(answerEach(framed("first")));
    ASSERT_TRUE(server.ok());
    Exchanges exchanges;
    exchanges.settings.setReuseConnections(0);
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(exchanges.run(server.url("/a.html")), 0);
    EXPECT_EQ(exchanges.settings.connections().opened, 3);
    EXPECT_EQ(exchanges.settings.connections().exchanges, 3);
    server.stop();
    ASSERT_FALSE(server.requests().empty());
    // With reuse off, the request itself asks the server to close the connection.
    EXPECT_NE(server.requests()[0].find("\r\nConnection: close\r\n"), std::string::npos);
}

TEST(FetchKeepAlive, StopEndsAReusedOrRetriedExchangeAndClosesItsConnection)
{
    struct Case {
        const char* name;
        std::function<void(FaultConnection&)> afterwards;
        int connections; // when the stop comes
    } cases[] = {
        { "reused connection waits for an answer",
            [](FaultConnection& c) {
                c.readRequest();
                c.stall();
            },
            1 },
        { "retry's new connection waits for an answer", [](FaultConnection& c) { c.readRequest(); }, 2 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto connections = std::make_shared<std::atomic<int>>(0);
        // first has its own connection counter, which only the first connection reaches. Any later
        // connection stalls without reading, so in the retry case the new connection never
        // answers.
        FaultHandler first = firstConnectionThen(framed("first"), c.afterwards);
        FaultServer server([&](FaultConnection& connection) {
            if (connections->fetch_add(1) > 0)
                return connection.stall();
            first(connection);
        });
        ASSERT_TRUE(server.ok());
        Exchanges exchanges;
        ASSERT_EQ(exchanges.run(server.url("/a.html")), 0);
        // startFetch does not recycle the agent as run does, so it is recycled here first.
        exchanges.agent.recycle();
        ASSERT_EQ(exchanges.agent.startFetch(makeURL(server.url("/b.html")), nullptr), 0);
        // The loop polls every 2 ms, for up to 1 s, until both requests are recorded and the
        // expected number of connections exists.
        for (int i = 0; i < 500 && (requestCount(server) < 2 || server.connectionCount() < c.connections);
             ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        // The extra 20 ms leaves the agent waiting on the stalled connection when the stop
        // arrives.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        EXPECT_EQ(exchanges.agent.state.load(), AGENT_BUSY);
        exchanges.agent.requestStop();
        exchanges.agent.waitForThread();
        EXPECT_EQ(exchanges.agent.state.load(), AGENT_CANCELLED);
        EXPECT_EQ(server.connectionCount(), c.connections);
        // The stopped exchange's connection is not returned to the pool.
        EXPECT_EQ(exchanges.settings.values().pool->idleCount(), 0u);
    }
}

// Agents exchanging with one server at once, as many as the pool's own
// bound and more: between two rounds of exchanges every connection waits in
// the pool, so the second round opens none.
TEST(FetchKeepAlive, AgentsNeverOpenMoreConnectionsToAServerThanThereAreAgents)
{
    // The second count goes past the pool's per-server bound by 2, to see what happens when there
    // are more agents than the pool would keep.
    for (int agents : { 3, static_cast<int>(ConnectionPool::maxPerServer) + 2 }) {
        SCOPED_TRACE(agents);
        // Holds each answer until every agent of the round has asked (at
        // most 5 s), so that all of them are in flight together.
        auto asked = std::make_shared<std::atomic<int>>(0);
        FaultServer server([asked, agents](FaultConnection& c) {
            while (!c.readRequest().empty()) {
                const int number = asked->fetch_add(1) + 1;
                // This rounds number up to the end of its round. With 3 agents, requests 1 to 3
                // give 3, and request 4 gives (4+2)/3*3 = 6.
                const int roundEnd = (number + agents - 1) / agents * agents;
                // The loop waits in steps of 10 ms, up to 5 s, until every agent of the round has
                // asked.
                for (int i = 0; i < 500 && asked->load() < roundEnd; ++i)
                    std::this_thread::sleep_for(std::chrono::milliseconds(10));
                if (!c.send(framed("page")))
                    break;
            }
        });
        ASSERT_TRUE(server.ok());
        HttpSettings settings;
        settings.setAgentCount(agents);
        std::vector<std::unique_ptr<FetchAgent>> pool;
        for (int i = 0; i < agents; ++i)
            pool.push_back(std::make_unique<FetchAgent>(&settings));
        std::atomic<int> failures { 0 };
        for (int round = 0; round < 2; ++round) {
            std::vector<std::thread> threads;
            for (int i = 0; i < agents; ++i) {
                // Each thread drives its own agent, so no agent is shared between threads.
                threads.emplace_back([&, i] {
                    pool[i]->recycle();
                    if (pool[i]->fetchNow(makeURL(server.url("/" + std::to_string(i) + ".html"))) != 0)
                        failures.fetch_add(1);
                });
            }
            for (std::thread& thread : threads)
                thread.join();
        }
        EXPECT_EQ(failures.load(), 0);
        // Opened connections equal agents even past maxPerServer. The second round therefore found
        // every connection idle in the pool and opened none.
        EXPECT_EQ(server.connectionCount(), agents);
        EXPECT_EQ(settings.connections().opened, agents);
        // Each agent made two exchanges, one per round.
        EXPECT_EQ(settings.connections().exchanges, 2 * agents);
    }
}
