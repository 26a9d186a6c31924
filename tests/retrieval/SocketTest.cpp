// The cancellable socket layer against the in-process fault servers and nginx.
#include "platform/Socket.h"
#include "support/ClosedPort.h"
#include "support/FaultServer.h"
#include "support/NginxServer.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <chrono>
#include <future>
#include <string>

namespace {

// Loopback in network byte order, the form resolveIPv4 returns and connect takes.
const IPv4Address loopback = htonl(INADDR_LOOPBACK);

std::string receiveAll(Socket& socket, SocketResult* last)
{
    std::string data;
    char buffer[4096];
    // The loop stops on any result other than Ok or on a zero-byte read, which is how the peer's
    // orderly close shows; 10000 rounds of 4096 bytes bound the total read, and last carries the
    // final result so callers can tell a close from a failure.
    for (int rounds = 0; rounds < 10000; ++rounds) {
        size_t got = 0;
        *last = socket.receive(buffer, sizeof buffer, &got);
        if (*last != SocketResult::Ok || got == 0)
            break;
        data.append(buffer, got);
    }
    return data;
}

} // namespace

TEST(Socket, ResolvesDottedTextAndLocalhost)
{
    EXPECT_EQ(resolveIPv4("127.0.0.1"), loopback);
    EXPECT_EQ(resolveIPv4("localhost"), loopback);
    // Empty text, null and a name that does not resolve all give 0.
    EXPECT_EQ(resolveIPv4(""), 0u);
    EXPECT_EQ(resolveIPv4(nullptr), 0u);
    EXPECT_EQ(resolveIPv4("no-such-host.invalid"), 0u);
    char text[16];
    formatIPv4(loopback, text);
    EXPECT_STREQ(text, "127.0.0.1");
}

TEST(Socket, ExchangesBytesWithServer)
{
    FaultServer server(FaultServer::reply("HTTP/1.0 200 OK\r\n\r\nbody"));
    ASSERT_TRUE(server.ok());
    Socket socket;
    ASSERT_TRUE(socket.open());
    ASSERT_EQ(socket.connect(loopback, server.port()), SocketResult::Ok);
    std::string request = "GET / HTTP/1.1\r\n\r\n";
    size_t sent = 0;
    // sent reports the bytes written; later calls leave it out.
    ASSERT_EQ(socket.sendAll(request.data(), request.size(), &sent), SocketResult::Ok);
    EXPECT_EQ(sent, request.size());
    SocketResult last;
    EXPECT_EQ(receiveAll(socket, &last), "HTTP/1.0 200 OK\r\n\r\nbody");
    // An orderly close ends the read with a zero-byte Ok, not an error.
    EXPECT_EQ(last, SocketResult::Ok);
    server.stop();
    EXPECT_EQ(server.lastRequest(), request);
}

TEST(Socket, ConnectToClosedPortFails)
{
    ClosedPort closed;
    // Port 0 would mean no closed port was found.
    ASSERT_NE(closed.port(), 0);
    Socket socket;
    ASSERT_TRUE(socket.open());
    EXPECT_EQ(socket.connect(loopback, closed.port()), SocketResult::Failed);
}

TEST(Socket, ResetByPeerFailsReceive)
{
    FaultServer server(FaultServer::resetAfterRequest());
    ASSERT_TRUE(server.ok());
    Socket socket;
    ASSERT_TRUE(socket.open());
    ASSERT_EQ(socket.connect(loopback, server.port()), SocketResult::Ok);
    ASSERT_EQ(socket.sendAll("GET / HTTP/1.1\r\n\r\n", 18), SocketResult::Ok);
    SocketResult last;
    receiveAll(socket, &last);
    // A reset shows as Failed, unlike the zero-byte Ok of an orderly close.
    EXPECT_EQ(last, SocketResult::Failed);
}

TEST(Socket, StopSignalEndsBlockedReceiveAndStaysRaised)
{
    FaultServer server(FaultServer::silent());
    ASSERT_TRUE(server.ok());
    StopSignal stop;
    Socket socket;
    socket.setStopSignal(&stop);
    ASSERT_TRUE(socket.open());
    ASSERT_EQ(socket.connect(loopback, server.port()), SocketResult::Ok);

    auto blocked = std::async(std::launch::async, [&socket] {
        char buffer[64];
        size_t got = 0;
        return socket.receive(buffer, sizeof buffer, &got);
    });
    // The 50 ms wait proves receive is blocked before the signal is raised; the 5 s wait after it
    // bounds how long the raise may take to end it.
    EXPECT_EQ(blocked.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout);
    stop.raise();
    ASSERT_EQ(blocked.wait_for(std::chrono::seconds(5)), std::future_status::ready);
    EXPECT_EQ(blocked.get(), SocketResult::Cancelled);

    // A raised signal also ends the next call at once, until it is reset.
    EXPECT_TRUE(stop.raised());
    // While the signal stays raised, sendAll is Cancelled as well.
    EXPECT_EQ(socket.sendAll("x", 1), SocketResult::Cancelled);
    stop.reset();
    EXPECT_FALSE(stop.raised());
}

TEST(Socket, TimeoutEndsSilentWait)
{
    FaultServer server(FaultServer::silent());
    ASSERT_TRUE(server.ok());
    Socket socket;
    socket.setTimeout(20);
    ASSERT_TRUE(socket.open());
    ASSERT_EQ(socket.connect(loopback, server.port()), SocketResult::Ok);
    char buffer[16];
    size_t got = 0;
    // The silent server never sends, so receive ends with TimedOut once the timeout set above
    // passes.
    EXPECT_EQ(socket.receive(buffer, sizeof buffer, &got), SocketResult::TimedOut);
}

TEST(Socket, DeadlineEndsCallsEvenWhileDataIsWaiting)
{
    FaultServer server(FaultServer::stallAfter("more than one receive can take"));
    ASSERT_TRUE(server.ok());
    Socket socket;
    ASSERT_TRUE(socket.open());
    ASSERT_EQ(socket.connect(loopback, server.port()), SocketResult::Ok);
    ASSERT_EQ(socket.sendAll("GET / HTTP/1.0\r\n\r\n", 18), SocketResult::Ok);
    char buffer[4];
    size_t got = 0;
    // The 4-byte buffer leaves most of the stalled reply unread, so data is still queued when the
    // deadline is set.
    ASSERT_EQ(socket.receive(buffer, sizeof buffer, &got), SocketResult::Ok);
    EXPECT_GT(got, 0u);
    // A deadline of now makes receive and sendAll both give TimedOut, so the deadline is checked
    // before any waiting data is taken.
    socket.setDeadline(Socket::Clock::now());
    EXPECT_EQ(socket.receive(buffer, sizeof buffer, &got), SocketResult::TimedOut);
    EXPECT_EQ(socket.sendAll("x", 1), SocketResult::TimedOut);
}

TEST(NginxHarness, ServesItsDocumentRoot)
{
    // The test is skipped rather than failed when nginx is absent, and a failed start prints the
    // server's error log.
    if (!NginxServer::available())
        GTEST_SKIP() << "nginx is not installed";
    NginxServer nginx;
    ASSERT_TRUE(nginx.writeFile("hello.txt", "hello\n"));
    ASSERT_TRUE(nginx.start()) << nginx.errorLog();
    Socket socket;
    ASSERT_TRUE(socket.open());
    ASSERT_EQ(socket.connect(loopback, nginx.port()), SocketResult::Ok);
    std::string request = "GET /hello.txt HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n";
    ASSERT_EQ(socket.sendAll(request.data(), request.size()), SocketResult::Ok);
    SocketResult last;
    std::string response = receiveAll(socket, &last);
    // rfind from position 0 matches only at the start, so this checks the reply begins with the
    // status line; the last 6 bytes must be the file.
    EXPECT_EQ(response.rfind("HTTP/1.1 200 OK\r\n", 0), 0u) << response;
    EXPECT_EQ(response.substr(response.size() - 6), "hello\n");
    nginx.stop();
    EXPECT_FALSE(nginx.running());
}
