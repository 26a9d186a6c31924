#pragma once

#include <cstdint>
#include <string>
#include <sys/socket.h>

// An IPv4 address in network byte order (as inet_addr returns it), 0 for none.
using IPv4Address = uint32_t;

// One endpoint a TCP connection can be made to: an IPv4 or IPv6 address with
// its port, held as the system's sockaddr so that sockets of either family
// take it as it is.
class SocketAddress {
public:
    SocketAddress() = default;

    static SocketAddress fromIPv4(IPv4Address address, uint16_t port);
    // A numeric address ("127.0.0.1", "::1"; no brackets) and a port; an
    // invalid address for any other text.
    static SocketAddress fromNumeric(const char* text, uint16_t port);
    // A copy of an address the system gave (AF_INET or AF_INET6 only).
    static SocketAddress fromSystem(const sockaddr* address, socklen_t length);

    bool valid() const { return m_length > 0; }
    int family() const { return valid() ? m_storage.ss_family : AF_UNSPEC; }
    uint16_t port() const;
    // The same address with another port.
    SocketAddress withPort(uint16_t port) const;
    const sockaddr* get() const { return reinterpret_cast<const sockaddr*>(&m_storage); }
    socklen_t length() const { return m_length; }

    // "127.0.0.1:80" or "[::1]:80", for messages and tests; empty when invalid.
    std::string text() const;

    bool operator==(const SocketAddress& other) const;

private:
    sockaddr_storage m_storage {};
    socklen_t m_length = 0;
};
