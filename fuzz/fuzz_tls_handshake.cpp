// Arbitrary bytes as a server's answer to our ClientHello, over a loopback
// connection: the handshake must end (failed, or timed out when the bytes
// leave a record unfinished) without a crash, and never count as done, since
// no certificate these bytes could carry is trusted for the host.
#include "platform/Socket.h"
#include "platform/TlsContext.h"
#include "platform/TlsStream.h"

#include <arpa/inet.h>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <sys/socket.h>

namespace {

const IPv4Address loopback = htonl(INADDR_LOOPBACK);
const size_t maxBytes = 32 * 1024; // fits the socket's buffer: the write never blocks

struct Fixture {
    Fixture()
    {
        std::string problem;
        context = TlsContext::create("", problem);
        if (!context || !listener.listen(loopback, 0))
            std::abort();
    }
    std::shared_ptr<TlsContext> context;
    Socket listener;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Fixture fixture;
    if (size > maxBytes)
        return 0;
    Socket client;
    Socket server;
    client.setTimeout(100);
    server.setTimeout(100);
    if (!client.open() || client.connect(loopback, fixture.listener.localPort()) != SocketResult::Ok
        || fixture.listener.accept(server) != SocketResult::Ok)
        std::abort();
    if (size > 0 && server.sendAll(data, size) != SocketResult::Ok)
        std::abort();
    // The server's side ends after the bytes; it still takes the ClientHello.
    ::shutdown(server.fd(), SHUT_WR);
    TlsStream stream(client, *fixture.context);
    if (stream.handshake("fuzz.invalid", 443) == SocketResult::Ok)
        std::abort();
    return 0;
}
