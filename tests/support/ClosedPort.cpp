/*
 * Holds a socket that is bound but never listening on a loopback address, and reports the port the
 * system chose.
 */
#include "ClosedPort.h"

#include "platform/SocketAddress.h"

#include <sys/socket.h>
#include <unistd.h>

ClosedPort::ClosedPort(const char* address)
{
    // Port 0 lets bind pick a free port, and getsockname then reads which one; on any failure
    // m_port stays 0.
    const SocketAddress at = SocketAddress::fromNumeric(address, 0);
    if (!at.valid())
        return;
    m_fd = ::socket(at.family(), SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_fd < 0 || ::bind(m_fd, at.get(), at.length()) != 0)
        return;
    sockaddr_storage bound {};
    socklen_t length = sizeof bound;
    if (::getsockname(m_fd, reinterpret_cast<sockaddr*>(&bound), &length) == 0)
        m_port = SocketAddress::fromSystem(reinterpret_cast<sockaddr*>(&bound), length).port();
}

ClosedPort::~ClosedPort()
{
    if (m_fd >= 0)
        ::close(m_fd);
}
