// How an exchange reaches its server: every address of the host in the
// resolver's order until one connects, IPv6 as well as IPv4, literal IPv6
// hosts, and the proxy instead of any of them.
#include "ResponseText.h"
#include "retrieval/FetchAgent.h"
#include "retrieval/HttpSettings.h"
#include "support/ClosedPort.h"
#include "support/FaultServer.h"
#include "support/Loopback6.h"
#include "support/ScopedResolver.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace {

// The two-byte body matches its Content-Length, so the exchange is complete as soon as both bytes
// arrive.
const char okResponse[] = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok";

// A one-connection HTTP server on [::1]: reads the request head, answers
// okResponse and closes. Every wait is bounded (5 s).
class Loopback6Server {
public:
    // If listening on [::1] fails, port stays 0 and no thread starts; the tests check for this
    // through port().
    Loopback6Server()
    {
        if (!m_listener.listen(SocketAddress::fromNumeric("::1", 0)))
            return;
        m_port = m_listener.localPort();
        // Bounds the accept, so a test that never connects does not leave the destructor's join
        // hanging.
        m_listener.setTimeout(5000);
        m_thread = std::thread([this] { serveOne(); });
    }
    ~Loopback6Server()
    {
        if (m_thread.joinable())
            m_thread.join();
    }

    uint16_t port() const { return m_port; }
    // The request head, once the connection was served.
    std::string request()
    {
        // Joining first ensures m_request is complete and that reading it does not race the
        // serving thread.
        if (m_thread.joinable())
            m_thread.join();
        return m_request;
    }

private:
    void serveOne()
    {
        Socket client;
        if (m_listener.accept(client) != SocketResult::Ok)
            return;
        client.setTimeout(5000);
        char buffer[1024];
        // Reads until the blank line that ends the head, capped at 64 KiB; any body after the head
        // is not read.
        while (m_request.find("\r\n\r\n") == std::string::npos && m_request.size() < 65536) {
            size_t got = 0;
            // A failed or empty read ends serving without an answer, and the connection closes
            // when the thread returns.
            if (client.receive(buffer, sizeof buffer, &got) != SocketResult::Ok || got == 0)
                return;
            m_request.append(buffer, got);
        }
        // sizeof counts the array's terminating NUL, so one is subtracted to send only the
        // response text.
        client.sendAll(okResponse, sizeof okResponse - 1);
    }

    Socket m_listener;
    uint16_t m_port = 0;
    std::thread m_thread;
    std::string m_request;
};

// settings is declared before agent, so it is constructed first and its address is valid when the
// agent is built from it.
struct Exchange {
    HttpSettings settings;
    FetchAgent agent { &settings };
    // In these tests fetchNow returns 0 when the exchange succeeds and 1 when it fails or is
    // stopped.
    int run(const std::string& url) { return agent.fetchNow(makeURL(url)); }
    std::string response() const { return std::string(static_cast<const char*>(agent.response)); }
    std::string error() const { return std::string(static_cast<const char*>(agent.errorText)); }
};

// A resolver that gives `addresses` for every name and counts its calls.
NameResolver::Function giving(std::vector<SocketAddress> addresses, std::atomic<int>* calls = nullptr)
{
    // The host and port asked for are ignored; addresses and the calls pointer are captured by
    // value, so the counter must outlive the resolver.
    return [addresses, calls](const std::string&, uint16_t) {
        if (calls)
            ++*calls;
        return addresses;
    };
}

TEST(FetchAgentAddresses, TriesEachAddressInTurnUntilOneConnects)
{
    FaultServer server(FaultServer::reply(okResponse));
    ASSERT_TRUE(server.ok());
    const ClosedPort closed2("127.0.0.2"), closed6("::1"), closed1("127.0.0.1");
    std::vector<SocketAddress> addresses { SocketAddress::fromNumeric("127.0.0.2", closed2.port()) };
    if (hasLoopback6())
        addresses.push_back(SocketAddress::fromNumeric("::1", closed6.port()));
    addresses.push_back(SocketAddress::fromNumeric("127.0.0.1", closed1.port()));
    // Only this last address has a listener; the ones before it are refused, so the agent must try
    // every address in the resolver's order.
    addresses.push_back(SocketAddress::fromNumeric("127.0.0.1", server.port()));
    ScopedResolver resolver(giving(addresses));

    Exchange exchange;
    ASSERT_EQ(exchange.run("http://multi.test:8123/a.html"), 0) << exchange.error();
    EXPECT_EQ(exchange.response(), okResponse);
    std::vector<std::string> expected;
    for (const SocketAddress& a : addresses)
        expected.push_back(a.text());
    // connectAttempts holds the text of each address tried, so it matches the resolver's list in
    // the same order, with three or four entries depending on IPv6.
    EXPECT_EQ(exchange.agent.connectAttempts, expected);
    server.stop();
    // Host keeps the name and port from the URL, not the address that was actually connected to.
    EXPECT_NE(server.lastRequest().find("\r\nHost: multi.test:8123\r\n"), std::string::npos);
    // Only one connection arrives, because the refused attempts never reach this server.
    EXPECT_EQ(server.connectionCount(), 1);
}

TEST(FetchAgentAddresses, AnIPv6AddressFirstIsTheOneUsed)
{
    if (!hasLoopback6())
        GTEST_SKIP() << kNoLoopback6;
    Loopback6Server server;
    ASSERT_NE(server.port(), 0);
    // This IPv4 server answers 500, so an exchange that fell through to it could not return
    // okResponse.
    FaultServer v4(FaultServer::reply("HTTP/1.1 500 Wrong server\r\n\r\n"));
    ASSERT_TRUE(v4.ok());
    ScopedResolver resolver(giving({ SocketAddress::fromNumeric("::1", server.port()),
        SocketAddress::fromNumeric("127.0.0.1", v4.port()) }));

    Exchange exchange;
    ASSERT_EQ(exchange.run("http://dual.test/a.html"), 0) << exchange.error();
    EXPECT_EQ(exchange.response(), okResponse);
    // Only the first address is tried, and an IPv6 address is written in brackets before its port.
    EXPECT_EQ(exchange.agent.connectAttempts,
        std::vector<std::string> { "[::1]:" + std::to_string(server.port()) });
    // The URL names no port, so Host holds only the name; without a proxy, the request line holds
    // only the path.
    EXPECT_EQ(server.request(),
        "GET /a.html HTTP/1.1\r\nHost: dual.test\r\nAccept-Encoding: gzip, deflate\r\nAccept: */*\r\n\r\n");
    v4.stop();
    EXPECT_EQ(v4.connectionCount(), 0);
}

TEST(FetchAgentAddresses, LiteralIPv6HostIsReachedAndNamedInHost)
{
    if (!hasLoopback6())
        GTEST_SKIP() << kNoLoopback6;
    Loopback6Server server;
    ASSERT_NE(server.port(), 0);
    std::atomic<int> calls { 0 };
    // The resolver returns nothing, so the exchange can succeed only by connecting to the literal
    // address directly.
    ScopedResolver resolver(giving({}, &calls));

    Exchange exchange;
    const std::string port = std::to_string(server.port());
    ASSERT_EQ(exchange.run("http://[::1]:" + port + "/d/p.html"), 0) << exchange.error();
    EXPECT_EQ(exchange.response(), okResponse);
    EXPECT_EQ(server.request(),
        "GET /d/p.html HTTP/1.1\r\nHost: [::1]:" + port
            + "\r\nAccept-Encoding: gzip, deflate\r\nAccept: */*\r\n\r\n");
    EXPECT_EQ(calls.load(), 0); // a literal never asks the name service
}

TEST(FetchAgentAddresses, FailuresNameTheStepThatFailed)
{
    const ClosedPort closed2("127.0.0.2"), closed1("127.0.0.1");
    const struct {
        const char* name;
        std::vector<SocketAddress> addresses;
        const char* error;
    } cases[] = {
        { "nothing resolved", {}, "Error - Could not resolve host address" },
        { "every address refuses",
            { SocketAddress::fromNumeric("127.0.0.2", closed2.port()),
                SocketAddress::fromNumeric("127.0.0.1", closed1.port()) },
            "Error - Could not connect to host" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedResolver resolver(giving(c.addresses));
        Exchange exchange;
        // Both failures return 1 and end in AGENT_FAILED; the agent records one attempt for each
        // resolved address, and none when nothing resolved.
        EXPECT_EQ(exchange.run("http://down.test/a.html"), 1);
        EXPECT_EQ(exchange.agent.state.load(), AGENT_FAILED);
        EXPECT_EQ(exchange.error(), c.error);
        EXPECT_EQ(exchange.agent.connectAttempts.size(), c.addresses.size());
    }
}

TEST(FetchAgentAddresses, StopEndsTheAttemptsAtOnce)
{
    FaultServer server(FaultServer::reply(okResponse));
    ASSERT_TRUE(server.ok());
    Exchange exchange;
    // The stop arrives while the name is being resolved: no address is tried.
    ScopedResolver resolver([&](const std::string&, uint16_t) {
        exchange.agent.requestStop();
        return std::vector<SocketAddress> { SocketAddress::fromNumeric("127.0.0.1", server.port()) };
    });
    EXPECT_EQ(exchange.run("http://stop.test/a.html"), 1);
    // A stop returns 1 like a failure, but the state is AGENT_CANCELLED instead of AGENT_FAILED.
    EXPECT_EQ(exchange.agent.state.load(), AGENT_CANCELLED);
    EXPECT_TRUE(exchange.agent.connectAttempts.empty());
    server.stop();
    EXPECT_EQ(server.connectionCount(), 0);
}

TEST(FetchAgentAddresses, ProxyIsUsedWithoutResolvingTheHost)
{
    FaultServer proxy(FaultServer::reply(okResponse));
    ASSERT_TRUE(proxy.ok());
    std::atomic<int> calls { 0 };
    ScopedResolver resolver(giving({}, &calls));
    Exchange exchange;
    // setProxy takes the IPv4 address in network byte order, hence htonl on the loopback constant.
    exchange.settings.setProxy(htonl(INADDR_LOOPBACK), proxy.port());
    // The target is an IPv6 literal from the documentation range; with the proxy set, the target
    // itself is never connected to.
    ASSERT_EQ(exchange.run("http://[2001:db8::1]:8080/a.html"), 0) << exchange.error();
    // The resolver is never called, and the proxy's address is the only connect attempt.
    EXPECT_EQ(calls.load(), 0);
    EXPECT_EQ(exchange.agent.connectAttempts,
        std::vector<std::string> { "127.0.0.1:" + std::to_string(proxy.port()) });
    proxy.stop();
    // Through a proxy, the request line holds the absolute URL, while Host still names the target
    // host and its port.
    EXPECT_EQ(proxy.lastRequest(),
        "GET http://[2001:db8::1]:8080/a.html HTTP/1.1\r\nHost: [2001:db8::1]:8080\r\nAccept-Encoding: gzip, "
        "deflate\r\nAccept: */*\r\n\r\n");
}

} // namespace
