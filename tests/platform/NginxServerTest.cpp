// The nginx that the network tests start: it comes up on ports of its own
// even when another program takes a chosen port first, and a test begins only
// once every listener is nginx's.
#include "support/NginxServer.h"
#include "support/FaultServer.h"
#include "support/TestCertificates.h"

#include "platform/Socket.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// What the server on 127.0.0.1:port answers to `request`, up to its close.
std::string answerAt(uint16_t port, const std::string& request)
{
    Socket socket;
    socket.setTimeout(5000);
    if (!socket.open() || socket.connect(SocketAddress::fromNumeric("127.0.0.1", port)) != SocketResult::Ok
        || socket.sendAll(request.data(), request.size()) != SocketResult::Ok)
        return "";
    std::string answer;
    char buffer[4096];
    size_t got = 0;
    while (
        answer.size() < 65536 && socket.receive(buffer, sizeof buffer, &got) == SocketResult::Ok && got > 0)
        answer.append(buffer, got);
    return answer;
}

TEST(NginxServer, TakenPortIsReplacedBeforeAnyTestRequest)
{
    if (!NginxServer::available() || !TestCertificates::available())
        GTEST_SKIP() << "nginx or openssl is not installed";
    TestCertificates certs;
    ASSERT_TRUE(certs.ok()) << certs.problem();
    FaultServer impostor(FaultServer::reply("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\nimpostor"));
    ASSERT_TRUE(impostor.ok());
    const char* const listeners[] = { "plain listener", "TLS listener" };
    for (int taken = 0; taken < 2; ++taken) {
        SCOPED_TRACE(listeners[taken]);
        NginxServer nginx;
        nginx.addTlsListener(certs.certFile(TestCertificates::Valid), certs.keyFile());
        ASSERT_TRUE(nginx.writeFile("index.html", "from nginx"));
        // The chosen port of one listener is already taken when nginx binds.
        int picks = 0;
        nginx.setPortPicker([&](const char* address) {
            return picks++ == taken ? impostor.port() : NginxServer::pickFreePort(address);
        });
        ASSERT_TRUE(nginx.start()) << nginx.errorLog();
        EXPECT_NE(nginx.port(), impostor.port());
        EXPECT_NE(nginx.tlsPort(), impostor.port());
        const std::string plain = answerAt(nginx.port(), "GET /index.html HTTP/1.0\r\n\r\n");
        EXPECT_NE(plain.find("\r\n\r\nfrom nginx"), std::string::npos) << plain;
        // Plain HTTP to the TLS listener: nginx's own refusal.
        const std::string tls = answerAt(nginx.tlsPort(), "GET / HTTP/1.0\r\n\r\n");
        EXPECT_NE(tls.find("sent to HTTPS port"), std::string::npos) << tls;
    }
}

} // namespace
