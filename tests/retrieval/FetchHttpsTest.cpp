// https exchanges with a real nginx speaking TLS on loopback: pages, session
// resumption, redirects between http and https, refused certificates, a
// CONNECT tunnel through an in-process proxy, and stops and stalls during the
// handshake.
#include "ResponseText.h"
#include "retrieval/FetchAgent.h"
#include "retrieval/HttpSettings.h"
#include "support/FaultServer.h"
#include "support/NginxSuite.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>

namespace {

// nginx listens plainly and with TLS; its TLS listeners serve, in this order,
// the valid, wrong-host, expired and untrusted certificates.
class FetchHttps : public NginxSuite<FetchHttps, NginxTls::On> {
public:
    static void serve(NginxServer& nginx)
    {
        nginx.writeFile("index.html", "<html>index</html>\n");
        nginx.writeFile("docs/new.html", "<html>new</html>\n");
    }
    static std::string directives()
    {
        // The {tls_port} and {port} placeholders must become the listener ports, because the
        // redirect fetches check the port they land on.
        return "location = /to-https.html { return 302 https://127.0.0.1:{tls_port}/docs/new.html; }\n"
               "location = /to-http.html { return 301 http://127.0.0.1:{port}/index.html; }\n";
    }

protected:
    void SetUp() override
    {
        NginxSuite::SetUp();
        // A skipped test returns here, before any CA file is set.
        if (IsSkipped())
            return;
        // setCaFile returns an empty string when it succeeds. Every fetch in this suite then
        // trusts the test CA.
        ASSERT_EQ(settings.setCaFile(certs().caFile()), "");
    }

    int fetch(const std::string& address)
    {
        agent.recycle();
        return agent.fetchNow(makeURL(address));
    }

    // settings is declared before agent, because the agent is built from its address.
    HttpSettings settings;
    FetchAgent agent { &settings };
};

} // namespace

TEST_F(FetchHttps, PageOverTlsAndTheSecondFetchResumes)
{
    // With reuse off, the second fetch needs a new connection and a new handshake. That handshake
    // resumes the first session, so full stays 1 and resumed becomes 1.
    settings.setReuseConnections(0);
    ASSERT_EQ(fetch(s_nginx->tlsUrl("/index.html")), 0) << str(agent.errorText);
    EXPECT_EQ(agent.statusCode, 200);
    EXPECT_EQ(body(agent.response), "<html>index</html>\n");
    EXPECT_EQ(settings.handshakes().full, 1);
    EXPECT_EQ(settings.handshakes().resumed, 0);

    ASSERT_EQ(fetch(s_nginx->tlsUrl("/docs/new.html")), 0) << str(agent.errorText);
    EXPECT_EQ(body(agent.response), "<html>new</html>\n");
    EXPECT_EQ(settings.handshakes().full, 1);
    EXPECT_EQ(settings.handshakes().resumed, 1);
}

TEST_F(FetchHttps, RedirectsLeadFromHttpToHttpsAndBack)
{
    // Two exchanges on two connections: the plain /to-https.html, then the redirect target over
    // TLS.
    ASSERT_EQ(fetch(s_nginx->url("/to-https.html")), 0) << str(agent.errorText);
    EXPECT_TRUE(agent.url.isHttps());
    EXPECT_EQ(agent.url.getPort(), s_nginx->tlsPort());
    EXPECT_EQ(body(agent.response), "<html>new</html>\n");

    // This fetch reuses the TLS connection for /to-http.html, then the kept plain connection for
    // /index.html. That totals 2 connections, 4 exchanges and a single full handshake.
    ASSERT_EQ(fetch(s_nginx->tlsUrl("/to-http.html")), 0) << str(agent.errorText);
    EXPECT_TRUE(agent.url.isHttp());
    EXPECT_EQ(body(agent.response), "<html>index</html>\n");
    // One connection to each port carried both of its exchanges.
    EXPECT_EQ(settings.handshakes().full, 1);
    EXPECT_EQ(settings.handshakes().resumed, 0);
    EXPECT_EQ(settings.connections().opened, 2);
    EXPECT_EQ(settings.connections().exchanges, 4);
}

TEST_F(FetchHttps, KeptConnectionCarriesTheNextExchangeWithoutAHandshake)
{
    // One kept connection carries all three fetches. The full handshake happens once, and nothing
    // is resumed because no second connection is ever opened.
    for (const char* path : { "/index.html", "/docs/new.html", "/index.html" })
        ASSERT_EQ(fetch(s_nginx->tlsUrl(path)), 0) << str(agent.errorText);
    EXPECT_EQ(body(agent.response), "<html>index</html>\n");
    EXPECT_EQ(settings.handshakes().full, 1);
    EXPECT_EQ(settings.handshakes().resumed, 0);
    EXPECT_EQ(settings.connections().opened, 1);
    EXPECT_EQ(settings.connections().exchanges, 3);
}

TEST_F(FetchHttps, RefusedCertificatesFailWithoutSendingTheRequest)
{
    struct Case {
        int listener;
        const char* text;
    } cases[] = {
        { 1, "Error - Certificate does not match host name" },
        { 2, "Error - Certificate expired" },
        { 3, "Error - Certificate not trusted" },
    };
    for (const Case& c : cases) {
        // The listener index selects the certificate: 1 is the wrong host, 2 is expired and 3 is
        // untrusted.
        EXPECT_EQ(fetch(s_nginx->tlsUrl("/index.html", c.listener)), 1);
        EXPECT_EQ(agent.state.load(), AGENT_FAILED);
        EXPECT_EQ(str(agent.errorText), c.text);
        EXPECT_EQ(agent.statusCode, 0);
        // An empty access log on that listener shows that the request never reached nginx.
        EXPECT_EQ(s_nginx->accessLog(c.listener), "") << c.text;
    }
    // Without the test CA even the valid certificate is refused.
    HttpSettings systemOnly;
    // systemOnly has no CA file set, unlike the suite's settings.
    FetchAgent plainAgent(&systemOnly);
    EXPECT_EQ(plainAgent.fetchNow(makeURL(s_nginx->tlsUrl("/index.html"))), 1);
    EXPECT_EQ(str(plainAgent.errorText), "Error - Certificate not trusted");
}

TEST_F(FetchHttps, ThroughAProxyTheRequestTravelsOnlyInsideTheTunnel)
{
    std::mutex mutex;
    std::string tunnelled;
    uint16_t tlsPort = s_nginx->tlsPort();
    // The proxy reads the CONNECT request, accepts it, then relays to nginx's TLS port. The bytes
    // relayTo returns are what the check below searches for plaintext.
    FaultServer proxy([&](FaultConnection& c) {
        c.readRequest();
        c.send("HTTP/1.1 200 Connection established\r\n\r\n");
        std::string through = c.relayTo(tlsPort);
        // tunnelled is shared with the test body, so appends to it are made under the mutex.
        std::lock_guard<std::mutex> hold(mutex);
        tunnelled += through;
    });
    ASSERT_TRUE(proxy.ok());
    // setProxy takes the address in network byte order, hence htonl.
    settings.setProxy(htonl(INADDR_LOOPBACK), proxy.port());
    ASSERT_EQ(fetch(s_nginx->tlsUrl("/docs/new.html")), 0) << str(agent.errorText);
    EXPECT_EQ(body(agent.response), "<html>new</html>\n");
    // The next page travels through the same tunnel.
    ASSERT_EQ(fetch(s_nginx->tlsUrl("/index.html")), 0) << str(agent.errorText);
    EXPECT_EQ(body(agent.response), "<html>index</html>\n");
    proxy.stop();

    std::string authority = "127.0.0.1:" + std::to_string(tlsPort);
    // A single CONNECT shows that the second fetch reused the open tunnel instead of asking again.
    ASSERT_EQ(proxy.requests().size(), 1u);
    EXPECT_EQ(proxy.requests()[0], "CONNECT " + authority + " HTTP/1.1\r\nHost: " + authority + "\r\n\r\n");
    EXPECT_FALSE(tunnelled.empty());
    // No "GET " and no path appear in the relayed bytes, so the request crossed the proxy only
    // inside TLS.
    EXPECT_EQ(tunnelled.find("GET "), std::string::npos);
    EXPECT_EQ(tunnelled.find("new.html"), std::string::npos);
    // The request line the server read is in origin form.
    EXPECT_NE(s_nginx->accessLog(0).find("\"GET /docs/new.html HTTP/1.1\" 200"), std::string::npos);
}

TEST_F(FetchHttps, AProxyThatRefusesTheTunnelFailsThePage)
{
    FaultServer proxy(FaultServer::reply("HTTP/1.1 403 Forbidden\r\nContent-Length: 0\r\n\r\n"));
    ASSERT_TRUE(proxy.ok());
    settings.setProxy(htonl(INADDR_LOOPBACK), proxy.port());
    EXPECT_EQ(fetch(s_nginx->tlsUrl("/index.html")), 1);
    // The error text carries the proxy's status line as received.
    EXPECT_EQ(str(agent.errorText), "Error - Proxy refused the tunnel: HTTP/1.1 403 Forbidden");
    proxy.stop();
    ASSERT_EQ(proxy.requests().size(), 1u);
    // The proxy saw only a CONNECT, so the page request itself was never sent to it.
    EXPECT_EQ(proxy.requests()[0].substr(0, 8), "CONNECT ");
}

TEST(FetchHttpsHandshake, StopEndsAStalledHandshakeAtOnce)
{
    // The silent server accepts the connection and never answers, so the TLS handshake stalls.
    FaultServer server(FaultServer::silent());
    ASSERT_TRUE(server.ok());
    HttpSettings settings;
    FetchAgent agent(&settings);
    std::string address = "https://127.0.0.1:" + std::to_string(server.port()) + "/index.html";
    // startFetch returning 0 means the fetch started. It runs on the agent's thread, which
    // waitForThread joins below.
    ASSERT_EQ(agent.startFetch(makeURL(address), nullptr), 0);
    // The 100 ms pause lets the agent connect and begin the handshake before the stop arrives.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    auto stopped = std::chrono::steady_clock::now();
    agent.requestStop();
    agent.waitForThread();
    // Far below any time-out, so only the stop can have ended it; loose enough
    // for a machine busy with other tests.
    EXPECT_LT(std::chrono::steady_clock::now() - stopped, std::chrono::seconds(2));
    EXPECT_EQ(agent.state.load(), AGENT_CANCELLED);
    // The stop is recorded as exactly one cancellation.
    EXPECT_EQ(agent.callCancelled.load(), 1);
}

TEST(FetchHttpsHandshake, StallLimitEndsAHandshakeTheServerNeverAnswers)
{
    FaultServer server(FaultServer::silent());
    ASSERT_TRUE(server.ok());
    HttpSettings settings;
    // The short stall limit makes the silent handshake fail with the time-out text instead of
    // hanging.
    settings.setStallTimeout(100);
    FetchAgent agent(&settings);
    std::string address = "https://127.0.0.1:" + std::to_string(server.port()) + "/index.html";
    EXPECT_EQ(agent.fetchNow(makeURL(address)), 1);
    EXPECT_EQ(str(agent.errorText), "Error - Timed out waiting for host");
}
