// The proxy's answer to CONNECT, read in pieces.
#include "retrieval/TunnelReply.h"

#include <gtest/gtest.h>

#include <string>

// 2xx status lines open the tunnel and 403 or 407 refuse it; a head without its empty line needs
// more, while bytes after the head, a non-HTTP line or a non-digit code are Malformed. Control
// bytes in the status line come back as '?'.
TEST(TunnelReply, StatusDecidesWhetherTheTunnelOpens)
{
    using S = TunnelReply::Status;
    struct Case {
        std::string bytes;
        S status;
        std::string line;
    } cases[] = {
        { "HTTP/1.1 200 Connection established\r\n\r\n", S::Open, "HTTP/1.1 200 Connection established" },
        { "HTTP/1.0 200 OK\r\nProxy-Agent: x\r\n\r\n", S::Open, "HTTP/1.0 200 OK" },
        { "HTTP/1.1 204 No Content\n\n", S::Open, "HTTP/1.1 204 No Content" },
        { "HTTP/1.1 403 Forbidden\r\nContent-Length: 0\r\n\r\n", S::Refused, "HTTP/1.1 403 Forbidden" },
        { "HTTP/1.1 407 Proxy Authentication Required\r\n\r\n", S::Refused,
            "HTTP/1.1 407 Proxy Authentication Required" },
        { "HTTP/1.1 200 OK\r\n", S::NeedMore, "HTTP/1.1 200 OK" },
        { "HTTP/1.1 200 OK\r\n\r\n\x16\x03\x01", S::Malformed, "HTTP/1.1 200 OK" }, // bytes after the head
        { "SSH-2.0-OpenSSH\r\n\r\n", S::Malformed, "SSH-2.0-OpenSSH" },
        { "HTTP/1.1 2x0 OK\r\n\r\n", S::Malformed, "HTTP/1.1 2x0 OK" },
        { "HTTP/1.1 200\x01\x7f\r\n\r\n", S::Open, "HTTP/1.1 200??" },
    };
    for (const Case& c : cases) {
        // Whole, and one byte at a time.
        TunnelReply whole;
        EXPECT_EQ(whole.feed(c.bytes.data(), c.bytes.size()), c.status) << c.bytes;
        EXPECT_EQ(whole.statusLine(), c.line);
        TunnelReply bytewise;
        // Fed one byte at a time, the reader must settle on the same status as when fed whole.
        for (char b : c.bytes)
            bytewise.feed(&b, 1);
        EXPECT_EQ(bytewise.status(), c.status) << c.bytes;
    }
}

TEST(TunnelReply, AHeadBeyondItsCapIsRefused)
{
    TunnelReply reply;
    std::string line = "HTTP/1.1 200 OK\r\n";
    EXPECT_EQ(reply.feed(line.data(), line.size()), TunnelReply::Status::NeedMore);
    std::string field = "X-Padding: " + std::string(1000, 'a') + "\r\n";
    TunnelReply::Status status = TunnelReply::Status::NeedMore;
    // Each field is 1013 bytes; feeding stops once the status leaves NeedMore, and within 100
    // fields the head's cap must make it Malformed while the stored status line stays at most 200
    // characters.
    for (int i = 0; i < 100 && status == TunnelReply::Status::NeedMore; ++i)
        status = reply.feed(field.data(), field.size());
    EXPECT_EQ(status, TunnelReply::Status::Malformed);
    EXPECT_LE(reply.statusLine().size(), 200u);
}
