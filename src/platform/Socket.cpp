/*
 * Implements TCP calls on non-blocking sockets that can be cancelled and time-limited. Each call
 * first tries the system call. On EAGAIN or EINPROGRESS it waits in waitFor, which polls the
 * socket together with the StopSignal's eventfd, bounded by waitLimitMs. Sockets hold the
 * StopSignal by pointer, and polling never consumes its counter, so one raise() ends the waits of
 * every socket that shares it. Loops check the stop signal and the deadline before each try.
 */
#include "platform/Socket.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>
#include <utility>

StopSignal::StopSignal()
    : m_fd(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
{
}

StopSignal::~StopSignal()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

void StopSignal::raise()
{
    if (m_fd < 0)
        return;
    uint64_t one = 1;
    // A full counter (EAGAIN) is still raised, so the result needs no check.
    [[maybe_unused]] ssize_t n = ::write(m_fd, &one, sizeof one);
}

void StopSignal::reset()
{
    if (m_fd < 0)
        return;
    uint64_t value;
    // Without EFD_SEMAPHORE one read returns and zeroes the whole counter, so it clears any number
    // of raise() calls; on a clear counter the read fails with EAGAIN and nothing changes.
    [[maybe_unused]] ssize_t n = ::read(m_fd, &value, sizeof value);
}

bool StopSignal::raised() const
{
    if (m_fd < 0)
        return false;
    pollfd p { m_fd, POLLIN, 0 };
    // A zero time-out makes this a check rather than a wait, and poll leaves the counter as it is.
    return ::poll(&p, 1, 0) > 0 && (p.revents & POLLIN);
}

IPv4Address resolveIPv4(const char* host)
{
    if (!host || !*host)
        return 0;
    in_addr parsed {};
    // A dotted literal is taken directly, with no name-service lookup.
    if (::inet_pton(AF_INET, host, &parsed) == 1)
        return parsed.s_addr;
    addrinfo hints {};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (::getaddrinfo(host, nullptr, &hints, &found) != 0 || !found)
        return 0;
    IPv4Address address = 0;
    // Only the first AF_INET entry is used; the family check guards each entry even though hints
    // already ask for AF_INET.
    for (addrinfo* entry = found; entry; entry = entry->ai_next) {
        if (entry->ai_family == AF_INET && entry->ai_addr) {
            address = reinterpret_cast<const sockaddr_in*>(entry->ai_addr)->sin_addr.s_addr;
            break;
        }
    }
    ::freeaddrinfo(found);
    return address;
}

void formatIPv4(IPv4Address address, char out[16])
{
    in_addr a {};
    a.s_addr = address;
    // 16 bytes holds the longest dotted form plus its terminator; on failure out is left as an
    // empty string.
    if (!::inet_ntop(AF_INET, &a, out, 16))
        out[0] = '\0';
}

Socket::~Socket()
{
    close();
}

Socket::Socket(Socket&& other) noexcept
    : m_fd(std::exchange(other.m_fd, -1))
    , m_stop(other.m_stop)
    , m_timeoutMs(other.m_timeoutMs)
    , m_deadline(other.m_deadline)
{
}

Socket& Socket::operator=(Socket&& other) noexcept
{
    if (this != &other) {
        close();
        m_fd = std::exchange(other.m_fd, -1);
        m_stop = other.m_stop;
        m_timeoutMs = other.m_timeoutMs;
        m_deadline = other.m_deadline;
    }
    return *this;
}

bool Socket::open(int family)
{
    close();
    m_fd = ::socket(family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (m_fd < 0)
        return false;
    int one = 1;
    ::setsockopt(m_fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    return true;
}

void Socket::close()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
}

void Socket::abortiveClose()
{
    if (m_fd < 0)
        return;
    // l_onoff 1 with l_linger 0 makes the close discard unsent data and send a reset.
    linger l { 1, 0 };
    ::setsockopt(m_fd, SOL_SOCKET, SO_LINGER, &l, sizeof l);
    close();
}

int Socket::waitLimitMs() const
{
    if (m_deadline == Clock::time_point::max())
        return m_timeoutMs;
    // Rounding up keeps a remainder such as 0.3 ms from becoming a 0 ms poll. With a 5000 ms limit
    // and 1200.4 ms left this returns 1201. With no limit (-1) it returns the time left, capped at
    // INT32_MAX.
    auto left = std::chrono::ceil<std::chrono::milliseconds>(m_deadline - Clock::now()).count();
    if (left <= 0)
        return 0;
    return m_timeoutMs < 0 || left < m_timeoutMs ? static_cast<int>(std::min<long long>(left, INT32_MAX))
                                                 : m_timeoutMs;
}

SocketResult Socket::waitFor(short events)
{
    // With no stop signal the second entry's fd is -1, which poll ignores.
    pollfd p[2] = { { m_fd, events, 0 }, { m_stop ? m_stop->fd() : -1, POLLIN, 0 } };
    for (;;) {
        int n = ::poll(p, 2, waitLimitMs());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return SocketResult::Failed;
        }
        if (n == 0)
            return SocketResult::TimedOut;
        // When one poll reports both a ready socket and a raised stop, the stop wins.
        if (p[1].revents & POLLIN)
            return SocketResult::Cancelled;
        // Errors and hang-ups are reported by the call that follows.
        return SocketResult::Ok;
    }
}

SocketResult Socket::connect(IPv4Address address, uint16_t port)
{
    return connect(SocketAddress::fromIPv4(address, port));
}

SocketResult Socket::connect(const SocketAddress& to)
{
    if (m_fd < 0 || !to.valid())
        return SocketResult::Failed;
    if (m_stop && m_stop->raised())
        return SocketResult::Cancelled;
    if (pastDeadline())
        return SocketResult::TimedOut;
    if (::connect(m_fd, to.get(), to.length()) == 0)
        return SocketResult::Ok;
    // EINTR is handled like EINPROGRESS: the attempt goes on, and its outcome is read from
    // SO_ERROR once the socket is writable.
    if (errno != EINPROGRESS && errno != EINTR)
        return SocketResult::Failed;
    SocketResult waited = waitFor(POLLOUT);
    if (waited != SocketResult::Ok)
        return waited;
    int error = 0;
    socklen_t size = sizeof error;
    // A refused connection also wakes POLLOUT, so SO_ERROR is what tells success from failure.
    if (::getsockopt(m_fd, SOL_SOCKET, SO_ERROR, &error, &size) != 0 || error != 0)
        return SocketResult::Failed;
    return SocketResult::Ok;
}

SocketResult Socket::sendAll(const void* data, size_t length, size_t* sent)
{
    size_t done = 0;
    if (sent)
        *sent = 0;
    if (m_fd < 0)
        return SocketResult::Failed;
    const char* bytes = static_cast<const char*>(data);
    while (done < length) {
        if (m_stop && m_stop->raised())
            return SocketResult::Cancelled;
        if (pastDeadline())
            return SocketResult::TimedOut;
        // MSG_NOSIGNAL turns a send to a closed peer into an EPIPE failure instead of a SIGPIPE.
        ssize_t n = ::send(m_fd, bytes + done, length - done, MSG_NOSIGNAL);
        if (n > 0) {
            // *sent follows each partial send, so the caller knows how much went out even if a
            // later wait is cancelled or times out.
            done += static_cast<size_t>(n);
            if (sent)
                *sent = done;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            SocketResult waited = waitFor(POLLOUT);
            if (waited != SocketResult::Ok)
                return waited;
            continue;
        }
        // Any other error, or a send that returns 0, ends the loop as Failed.
        return SocketResult::Failed;
    }
    return SocketResult::Ok;
}

SocketResult Socket::receive(void* buffer, size_t capacity, size_t* received)
{
    *received = 0;
    if (m_fd < 0)
        return SocketResult::Failed;
    for (;;) {
        if (m_stop && m_stop->raised())
            return SocketResult::Cancelled;
        if (pastDeadline())
            return SocketResult::TimedOut;
        ssize_t n = ::recv(m_fd, buffer, capacity, 0);
        // n == 0 is the peer's orderly close. It is reported as Ok with *received 0, which the
        // caller must tell apart from data.
        if (n >= 0) {
            *received = static_cast<size_t>(n);
            return SocketResult::Ok;
        }
        if (errno == EINTR)
            continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK)
            return SocketResult::Failed;
        SocketResult waited = waitFor(POLLIN);
        if (waited != SocketResult::Ok)
            return waited;
    }
}

bool Socket::listen(IPv4Address address, uint16_t port, int backlog)
{
    return listen(SocketAddress::fromIPv4(address, port), backlog);
}

bool Socket::listen(const SocketAddress& at, int backlog)
{
    if (!at.valid() || !open(at.family()))
        return false;
    int one = 1;
    ::setsockopt(m_fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    if (at.family() == AF_INET6)
        ::setsockopt(m_fd, IPPROTO_IPV6, IPV6_V6ONLY, &one, sizeof one);
    if (::bind(m_fd, at.get(), at.length()) != 0 || ::listen(m_fd, backlog) != 0) {
        // A failed bind or listen closes the socket, so isOpen() then reports false.
        close();
        return false;
    }
    return true;
}

uint16_t Socket::localPort() const
{
    sockaddr_storage at {};
    socklen_t size = sizeof at;
    if (m_fd < 0 || ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&at), &size) != 0)
        return 0;
    // After listening on port 0, this reads back the port the system chose.
    return SocketAddress::fromSystem(reinterpret_cast<const sockaddr*>(&at), size).port();
}

SocketResult Socket::accept(Socket& client)
{
    if (m_fd < 0)
        return SocketResult::Failed;
    for (;;) {
        if (m_stop && m_stop->raised())
            return SocketResult::Cancelled;
        // accept4 gives the client the same non-blocking and close-on-exec flags that open() sets.
        int fd = ::accept4(m_fd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd >= 0) {
            // Any descriptor client already held is closed before it is replaced.
            client.close();
            client.m_fd = fd;
            return SocketResult::Ok;
        }
        // ECONNABORTED means a queued connection was reset before it was taken, so the next one is
        // tried.
        if (errno == EINTR || errno == ECONNABORTED)
            continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK)
            return SocketResult::Failed;
        SocketResult waited = waitFor(POLLIN);
        if (waited != SocketResult::Ok)
            return waited;
    }
}
