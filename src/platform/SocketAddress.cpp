/*
 * Builds and reads SocketAddress values, which keep the sockaddr bytes in a sockaddr_storage along
 * with the exact length of the family's struct. The length is set only in fromSystem, which
 * fromIPv4 and fromNumeric pass through and withPort copies. So a non-zero length always means
 * AF_INET or AF_INET6 data.
 */
#include "platform/SocketAddress.h"

#include <arpa/inet.h>
#include <cstring>
#include <netinet/in.h>

SocketAddress SocketAddress::fromIPv4(IPv4Address address, uint16_t port)
{
    // Zero-initializing clears sin_zero, which operator== compares byte by byte.
    sockaddr_in in {};
    in.sin_family = AF_INET;
    in.sin_port = htons(port);
    in.sin_addr.s_addr = address;
    return fromSystem(reinterpret_cast<const sockaddr*>(&in), sizeof in);
}

SocketAddress SocketAddress::fromNumeric(const char* text, uint16_t port)
{
    if (!text)
        return SocketAddress();
    in_addr v4 {};
    if (::inet_pton(AF_INET, text, &v4) == 1)
        return fromIPv4(v4.s_addr, port);
    sockaddr_in6 in6 {};
    // Flow info and scope id stay zero, since the text taken here carries neither.
    if (::inet_pton(AF_INET6, text, &in6.sin6_addr) != 1)
        return SocketAddress();
    in6.sin6_family = AF_INET6;
    in6.sin6_port = htons(port);
    return fromSystem(reinterpret_cast<const sockaddr*>(&in6), sizeof in6);
}

SocketAddress SocketAddress::fromSystem(const sockaddr* address, socklen_t length)
{
    SocketAddress result;
    if (!address)
        return result;
    // A length shorter than the family's struct is refused rather than partly copied.
    const bool v4 = address->sa_family == AF_INET && length >= static_cast<socklen_t>(sizeof(sockaddr_in));
    const bool v6 = address->sa_family == AF_INET6 && length >= static_cast<socklen_t>(sizeof(sockaddr_in6));
    if (!v4 && !v6)
        return result;
    // The stored length is the family's struct size, not the given length, so spare bytes from a
    // larger buffer such as sockaddr_storage are dropped.
    result.m_length = v4 ? sizeof(sockaddr_in) : sizeof(sockaddr_in6);
    std::memcpy(&result.m_storage, address, result.m_length);
    return result;
}

uint16_t SocketAddress::port() const
{
    if (family() == AF_INET)
        return ntohs(reinterpret_cast<const sockaddr_in*>(&m_storage)->sin_port);
    if (family() == AF_INET6)
        return ntohs(reinterpret_cast<const sockaddr_in6*>(&m_storage)->sin6_port);
    return 0;
}

SocketAddress SocketAddress::withPort(uint16_t port) const
{
    SocketAddress result(*this);
    if (family() == AF_INET)
        reinterpret_cast<sockaddr_in*>(&result.m_storage)->sin_port = htons(port);
    else if (family() == AF_INET6)
        reinterpret_cast<sockaddr_in6*>(&result.m_storage)->sin6_port = htons(port);
    return result;
}

std::string SocketAddress::text() const
{
    char buffer[INET6_ADDRSTRLEN] = "";
    if (family() == AF_INET) {
        const auto* in = reinterpret_cast<const sockaddr_in*>(&m_storage);
        if (!::inet_ntop(AF_INET, &in->sin_addr, buffer, sizeof buffer))
            return std::string();
        return std::string(buffer) + ":" + std::to_string(port());
    }
    if (family() == AF_INET6) {
        const auto* in6 = reinterpret_cast<const sockaddr_in6*>(&m_storage);
        if (!::inet_ntop(AF_INET6, &in6->sin6_addr, buffer, sizeof buffer))
            return std::string();
        // Brackets keep the IPv6 colons apart from the port's colon, as in "[::1]:80".
        std::string text = "[";
        text += buffer;
        text += "]:";
        return text + std::to_string(port());
    }
    return std::string();
}

bool SocketAddress::operator==(const SocketAddress& other) const
{
    // Equality is byte equality of the stored struct, so two addresses that differ only in port or
    // scope id are unequal.
    return m_length == other.m_length && std::memcmp(&m_storage, &other.m_storage, m_length) == 0;
}
