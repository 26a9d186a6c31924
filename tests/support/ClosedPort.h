#pragma once

#include <cstdint>

// A loopback port that refuses connections for as long as the object lives.
// Its socket is bound (without SO_REUSEADDR) but never listens, so a connect
// to it is refused and no other socket, of this program or another one
// running beside it, can take the port meanwhile; a port bound and let go
// at once would be free for anyone to take.
class ClosedPort {
public:
    // `address` is a numeric loopback address ("127.0.0.1", "::1").
    explicit ClosedPort(const char* address = "127.0.0.1");
    ~ClosedPort();
    ClosedPort(const ClosedPort&) = delete;
    ClosedPort& operator=(const ClosedPort&) = delete;

    // 0 when no port could be bound.
    uint16_t port() const { return m_port; }

private:
    int m_fd = -1;
    uint16_t m_port = 0;
};
