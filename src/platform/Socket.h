#pragma once

#include "platform/SocketAddress.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <sys/socket.h>

// TCP sockets (IPv4 or IPv6) whose blocking calls can be ended at once from another
// thread. Every wait (connect, send, receive, accept) polls the socket together
// with a StopSignal; raising the signal makes the pending call return
// SocketResult::Cancelled. Name resolution (getaddrinfo) cannot be interrupted
// and is therefore kept out of the cancellable calls.

enum class SocketResult {
    Ok,
    Failed, // the system call failed or the peer reset the connection
    Cancelled, // the stop signal was raised while waiting
    TimedOut, // the socket's wait limit passed without progress
};

// A wake-up descriptor (an eventfd). raise() may be called from any thread and
// stays raised until reset(), so a stop that arrives between two waits is not
// lost.
class StopSignal {
public:
    StopSignal();
    ~StopSignal();
    StopSignal(const StopSignal&) = delete;
    StopSignal& operator=(const StopSignal&) = delete;

    bool valid() const { return m_fd >= 0; }
    void raise();
    void reset();
    bool raised() const;
    int fd() const { return m_fd; }

private:
    int m_fd;
};

// A dotted IPv4 text ("127.0.0.1") converted as is; otherwise the first
// address the name service gives for the host name; 0 when neither works.
IPv4Address resolveIPv4(const char* host);

// Dotted text of an address, for messages and tests.
void formatIPv4(IPv4Address address, char out[16]);

class Socket {
public:
    Socket() = default;
    ~Socket();
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;
    Socket(Socket&& other) noexcept;
    Socket& operator=(Socket&& other) noexcept;

    // Creates a non-blocking TCP stream socket of the family (AF_INET or
    // AF_INET6). False when the system refuses.
    bool open(int family = AF_INET);
    bool isOpen() const { return m_fd >= 0; }
    void close();
    int fd() const { return m_fd; }

    // The signal that ends a blocked call; none by default. Not owned.
    void setStopSignal(const StopSignal* signal) { m_stop = signal; }
    // Longest wait without progress in one call, in milliseconds; -1 (the
    // default) waits without limit.
    void setTimeout(int milliseconds) { m_timeoutMs = milliseconds; }
    // A point in time after which every call fails with TimedOut, however
    // steadily data flows; none by default.
    using Clock = std::chrono::steady_clock;
    void setDeadline(Clock::time_point deadline) { m_deadline = deadline; }

    // Connects to the address, whose family must be the socket's.
    SocketResult connect(const SocketAddress& to);
    SocketResult connect(IPv4Address address, uint16_t port);
    // Sends all bytes; *sent (optional) receives how many went out.
    SocketResult sendAll(const void* data, size_t length, size_t* sent = nullptr);
    // Receives up to capacity bytes; *received is 0 when the peer closed.
    SocketResult receive(void* buffer, size_t capacity, size_t* received);

    // Server side, for loopback servers: opens a socket of the address's
    // family, binds to it (port 0 picks a free one) and listens. An IPv6
    // socket takes IPv6 connections only.
    bool listen(const SocketAddress& at, int backlog = 64);
    bool listen(IPv4Address address, uint16_t port, int backlog = 64);
    uint16_t localPort() const;
    SocketResult accept(Socket& client);
    // Closes so that the peer sees a reset instead of an orderly close.
    void abortiveClose();

private:
    // Waits until the socket is ready for `events` (POLLIN/POLLOUT).
    SocketResult waitFor(short events);
    // The poll time-out: the stall limit, shortened to what is left before the
    // deadline (0 once it has passed).
    int waitLimitMs() const;
    bool pastDeadline() const { return Clock::now() >= m_deadline; }

    int m_fd = -1;
    const StopSignal* m_stop = nullptr;
    int m_timeoutMs = -1;
    Clock::time_point m_deadline = Clock::time_point::max();
};
