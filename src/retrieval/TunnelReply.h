#pragma once

#include <cstddef>
#include <string>

// The proxy's answer to "CONNECT host:port HTTP/1.1" (RFC 9110, section
// 9.3.6): a status line and header fields up to the empty line, after which
// the connection is a tunnel. Fed the bytes as they arrive; the head may be at
// most maxHead bytes. The client speaks first in TLS, so a proxy that sends
// anything after the head before the handshake has begun breaks the protocol.
class TunnelReply {
public:
    enum class Status {
        NeedMore, // the head has not ended yet
        Open, // a 2xx status: the tunnel is open
        Refused, // another status; statusLine() says which
        Malformed, // not an HTTP status line, bytes after the head, or too long
    };

    static const size_t maxHead = 16 * 1024;

    Status feed(const char* bytes, size_t length);
    Status status() const { return m_status; }
    int statusCode() const { return m_code; }
    // The status line without its line end, with bytes other than printable
    // ASCII replaced by '?', for messages.
    std::string statusLine() const;

private:
    Status interpretHead();

    std::string m_head;
    Status m_status = Status::NeedMore;
    int m_code = 0;
};
