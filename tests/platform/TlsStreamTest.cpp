// TLS client streams against nginx serving good and bad certificates on
// loopback, and against in-process servers that never answer or do not speak
// TLS at all.
#include "platform/TlsStream.h"
#include "platform/Socket.h"
#include "platform/TlsContext.h"
#include "support/FaultServer.h"
#include "support/NginxSuite.h"
#include "support/TempDir.h"
#include "support/TestCertificates.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

// htonl puts the loopback address in network byte order before it is passed to Socket::connect for
// both nginx and the fault servers.
const IPv4Address loopback = htonl(INADDR_LOOPBACK);

// EXPECT rather than ASSERT, since gtest's ASSERT cannot be used in a function that returns a
// value. The failure message carries the problem create reported, and callers check the returned
// pointer themselves.
std::shared_ptr<TlsContext> makeContext(const std::string& caFile)
{
    std::string problem;
    std::shared_ptr<TlsContext> context = TlsContext::create(caFile, problem);
    EXPECT_TRUE(context) << problem;
    return context;
}

// Sends a GET for `path` and reads the response to the close.
std::string getOver(TlsStream& stream, const std::string& path, SocketResult* last)
{
    // "Connection: close" makes the server end the connection after its response, so reading until
    // a zero-byte receive collects the whole response.
    std::string request = "GET " + path + " HTTP/1.1\r\nHost: localhost\r\nConnection: close\r\n\r\n";
    *last = stream.sendAll(request.data(), request.size());
    std::string data;
    char buffer[4096];
    // The loop stops at the first result that is not Ok, at an empty read, or after 10000 rounds.
    // At 4096 bytes a round, that caps a response that never closes at about 41 MB instead of
    // hanging the test.
    for (int rounds = 0; *last == SocketResult::Ok && rounds < 10000; ++rounds) {
        size_t got = 0;
        *last = stream.receive(buffer, sizeof buffer, &got);
        // The zero-byte read marks the close. *last keeps what that receive returned, and the
        // first test expects it to be Ok.
        if (got == 0)
            break;
        data.append(buffer, got);
    }
    return data;
}

// serve configures the nginx instance the tests reach through s_nginx. The refused-certificate
// cases use listeners 0 to 3 with different certificates, and this adds listener 4.
class TlsStreamNginx : public NginxSuite<TlsStreamNginx, NginxTls::On> {
public:
    static void serve(NginxServer& nginx)
    {
        // Every nginx test fetches this page, and the first test matches its body byte for byte
        // after the header break.
        nginx.writeFile("index.html", "<html>over TLS</html>\n");
        // Listener 4 stays with TLS 1.2, whose sessions arrive with the
        // handshake rather than after it.
        nginx.addTlsListener(
            certs().certFile(TestCertificates::Valid), certs().keyFile(), "ssl_protocols TLSv1.2;");
    }

protected:
    void SetUp() override
    {
        NginxSuite::SetUp();
        // In a skipped suite the context is never built and the test bodies do not run.
        if (IsSkipped())
            return;
        // A fresh context in each test means the handshake counters and the session cache start
        // empty, which the exact counts below rely on.
        m_context = makeContext(certs().caFile());
        ASSERT_TRUE(m_context);
    }

    // Connects to the listener and runs the handshake for `host`.
    SocketResult connect(Socket& socket, TlsStream& stream, int listener, const std::string& host)
    {
        // The timeout is in milliseconds, like the 10000 that a later comment calls 10 s.
        socket.setTimeout(5000);
        // A failed open or TCP connect returns Failed before any TLS begins.
        if (!socket.open() || socket.connect(loopback, s_nginx->tlsPort(listener)) != SocketResult::Ok)
            return SocketResult::Failed;
        // The host is what the certificate is checked against. With the port, it is also what a
        // later connection must match to resume, as the last part of the resume test shows.
        return stream.handshake(host, s_nginx->tlsPort(listener));
    }

    // One context is shared by a test's connections, so a session stored by one connection is
    // offered to the next.
    std::shared_ptr<TlsContext> m_context;
};

} // namespace

TEST_F(TlsStreamNginx, FetchesAPageByAddressAndByName)
{
    // An address literal and a name must both validate against the good certificate on listener 0.
    for (const char* host : { "127.0.0.1", "localhost" }) {
        Socket socket;
        TlsStream stream(socket, *m_context);
        ASSERT_EQ(connect(socket, stream, 0, host), SocketResult::Ok) << host << ": " << stream.failureText();
        SocketResult last;
        std::string response = getOver(stream, "/index.html", &last);
        EXPECT_EQ(last, SocketResult::Ok);
        // 15 is the length of "HTTP/1.1 200 OK".
        EXPECT_EQ(response.substr(0, 15), "HTTP/1.1 200 OK") << host;
        EXPECT_NE(response.find("\r\n\r\n<html>over TLS</html>\n"), std::string::npos) << host;
    }
    // The request shows up in nginx's access log, so it arrived and was decrypted by the server.
    EXPECT_NE(s_nginx->accessLog(0).find("\"GET /index.html HTTP/1.1\" 200"), std::string::npos);
}

TEST_F(TlsStreamNginx, RefusedCertificatesFailWithTheirReasonBeforeAnyRequest)
{
    struct Case {
        int listener;
        const char* host;
        bool trustTestCa;
        const char* text;
    } cases[] = {
        { 3, "127.0.0.1", true, "Error - Certificate not trusted" },
        { 0, "127.0.0.1", false, "Error - Certificate not trusted" }, // system store only
        { 1, "127.0.0.1", true, "Error - Certificate does not match host name" },
        { 1, "localhost", true, "Error - Certificate does not match host name" },
        { 0, "127.0.0.2", true, "Error - Certificate does not match host name" }, // address literal
        { 0, "otherhost", true, "Error - Certificate does not match host name" },
        { 2, "127.0.0.1", true, "Error - Certificate expired" },
    };
    // An empty CA file name leaves out the test CA, so even listener 0's good certificate is
    // untrusted.
    std::shared_ptr<TlsContext> systemOnly = makeContext("");
    for (const Case& c : cases) {
        Socket socket;
        TlsStream stream(socket, c.trustTestCa ? *m_context : *systemOnly);
        // connect also returns Failed for TCP errors, so the failure text is what shows that the
        // certificate was the cause.
        EXPECT_EQ(connect(socket, stream, c.listener, c.host), SocketResult::Failed) << c.host;
        EXPECT_STREQ(stream.failureText(), c.text) << "listener " << c.listener << ", " << c.host;
        // Nothing can be sent over a refused connection.
        const char line[] = "GET / HTTP/1.1\r\n\r\n";
        // Subtracting one leaves the array's terminating NUL out of what is sent.
        EXPECT_EQ(stream.sendAll(line, sizeof line - 1), SocketResult::Failed);
    }
    for (int listener : { 1, 2, 3 })
        EXPECT_EQ(s_nginx->accessLog(listener), "") << listener;
    // A refused handshake counts as neither full nor resumed.
    EXPECT_EQ(m_context->handshakes().full + m_context->handshakes().resumed, 0);
}

TEST_F(TlsStreamNginx, LaterConnectionsToTheSameServerResume)
{
    // Each listener's port is its own cache entry. Round 0 makes a full handshake there, and
    // rounds 1 and 2 resume it.
    for (int listener : { 0, 4 }) { // TLS 1.3, TLS 1.2
        for (int round = 0; round < 3; ++round) {
            Socket socket;
            TlsStream stream(socket, *m_context);
            ASSERT_EQ(connect(socket, stream, listener, "127.0.0.1"), SocketResult::Ok)
                << stream.failureText();
            EXPECT_EQ(stream.resumed(), round > 0) << listener << ", round " << round;
            SocketResult last;
            EXPECT_EQ(getOver(stream, "/index.html", &last).substr(0, 15), "HTTP/1.1 200 OK");
        }
    }
    // Two listeners each give one full handshake, two resumed rounds and one cached session.
    EXPECT_EQ(m_context->handshakes().full, 2);
    EXPECT_EQ(m_context->handshakes().resumed, 4);
    EXPECT_EQ(m_context->sessions().size(), 2u);

    // Another name for the same server is another cache entry: a full
    // handshake.
    Socket socket;
    TlsStream stream(socket, *m_context);
    ASSERT_EQ(connect(socket, stream, 0, "localhost"), SocketResult::Ok) << stream.failureText();
    EXPECT_FALSE(stream.resumed());
}

TEST(TlsStream, StopEndsAHandshakeTheServerNeverAnswers)
{
    FaultServer server(FaultServer::silent());
    ASSERT_TRUE(server.ok());
    std::string problem;
    std::shared_ptr<TlsContext> context = TlsContext::create("", problem);
    ASSERT_TRUE(context) << problem;
    // The stop signal is attached to the socket, which is how the handshake's wait on it learns of
    // the stop.
    StopSignal stop;
    Socket socket;
    socket.setStopSignal(&stop);
    // 10000 ms keeps the time-out well past the 5 s bound below, so only the stop can end the
    // handshake in time.
    socket.setTimeout(10000);
    ASSERT_TRUE(socket.open());
    ASSERT_EQ(socket.connect(loopback, server.port()), SocketResult::Ok);
    TlsStream stream(socket, *context);

    using Clock = std::chrono::steady_clock;
    Clock::time_point raisedAt;
    // The 50 ms sleep lets the handshake start waiting first. raisedAt is written here and read
    // only after join.
    std::thread stopper([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        raisedAt = Clock::now();
        stop.raise();
    });
    SocketResult result = stream.handshake("127.0.0.1", server.port());
    Clock::time_point endedAt = Clock::now();
    stopper.join();
    // A stop must be reported as Cancelled, not TimedOut or Failed.
    EXPECT_EQ(result, SocketResult::Cancelled);
    // Well before the socket's 10 s time-out: the stop ended the wait. (A
    // tighter bound would measure how busy the machine is.)
    EXPECT_LT(endedAt - raisedAt, std::chrono::seconds(5));
}

TEST(TlsStream, StallLimitAndPlainHttpServersEndTheHandshake)
{
    struct Case {
        FaultHandler handler;
        SocketResult result;
        const char* text;
    } cases[] = {
        { FaultServer::silent(), SocketResult::TimedOut, "" },
        // A plain HTTP server answering at once, and one that resets: never
        // a fall-back to plain text.
        { [](FaultConnection& c) { c.send("HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\n\r\n"); },
            SocketResult::Failed, "Error - Secure connection failed" },
        { [](FaultConnection& c) { c.reset(); }, SocketResult::Failed, "Error - Secure connection failed" },
    };
    std::string problem;
    std::shared_ptr<TlsContext> context = TlsContext::create("", problem);
    ASSERT_TRUE(context) << problem;
    for (Case& c : cases) {
        FaultServer server(c.handler);
        ASSERT_TRUE(server.ok());
        Socket socket;
        // 200 ms keeps the silent case short. Its time-out is told by the result alone, with an
        // empty failure text.
        socket.setTimeout(200);
        ASSERT_TRUE(socket.open());
        ASSERT_EQ(socket.connect(loopback, server.port()), SocketResult::Ok);
        TlsStream stream(socket, *context);
        EXPECT_EQ(stream.handshake("localhost", server.port()), c.result) << c.text;
        EXPECT_STREQ(stream.failureText(), c.text);
    }
}

TEST(TlsContext, AnUnusableCaFileIsRefusedWithItsName)
{
    TempDir dir("tw-ca");
    dir.write("junk.pem", "not a certificate\n");
    for (std::string file : { dir.file("missing.pem"), dir.file("junk.pem") }) {
        std::string problem;
        // Both a missing file and one holding no certificate must make create fail, and the
        // problem must quote the path.
        EXPECT_FALSE(TlsContext::create(file, problem));
        EXPECT_NE(problem.find("cannot use the CA file '" + file + "'"), std::string::npos) << problem;
    }
}

// Each connection resumes from a copy of the cached session: connections
// that shared one object while handshaking at once sometimes fell back to
// full handshakes.
TEST_F(TlsStreamNginx, ConnectionsRunningAtOnceAllResume)
{
    auto fetchOnce = [&] {
        Socket socket;
        TlsStream stream(socket, *m_context);
        // EXPECT rather than ASSERT, so a failed connect still lets the thread read and close like
        // the others.
        EXPECT_EQ(connect(socket, stream, 0, "127.0.0.1"), SocketResult::Ok) << stream.failureText();
        SocketResult last;
        EXPECT_EQ(getOver(stream, "/index.html", &last).substr(0, 15), "HTTP/1.1 200 OK");
    };
    // The first fetch runs alone, making the one full handshake and caching the session that every
    // threaded fetch then resumes.
    fetchOnce();
    for (int round = 0; round < 5; ++round) {
        std::vector<std::thread> threads;
        for (int i = 0; i < 4; ++i)
            threads.emplace_back(fetchOnce);
        for (std::thread& thread : threads)
            thread.join();
    }
    EXPECT_EQ(m_context->handshakes().full, 1);
    // 5 rounds of 4 threads give 20 resumptions, on top of the single full handshake.
    EXPECT_EQ(m_context->handshakes().resumed, 20);
}
