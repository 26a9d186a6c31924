#pragma once

#include "platform/Socket.h"
#include "platform/TlsContext.h"
#include "platform/TlsStream.h"

#include <atomic>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <string>

// A connection to a server (or to a proxy, or through a proxy's tunnel),
// plain or TLS, that may carry more than one exchange. The stream refers to
// the socket, so the connection is only ever moved by pointer.
struct ServerConnection {
    Socket socket;
    std::shared_ptr<TlsContext> tlsContext;
    std::unique_ptr<TlsStream> tls; // declared last: goes before the socket
};

// Idle connections kept between exchanges, keyed by what the connection
// reaches (scheme, host, port, proxy, trust settings). Any agent's thread
// may take or give; the pool is bounded per server and in total, and an
// idle connection expires after a few seconds. Neither bound is below the
// number of agents that share the pool: each agent's connection has a place
// between its exchanges, so agents exploring one server never open more
// connections to it than there are agents. It also counts connections
// opened and exchanges sent, for the crawl's summary.
class ConnectionPool {
public:
    using Clock = Socket::Clock;

    // Longest time a connection waits in the pool (a shorter Keep-Alive
    // timeout of the server wins).
    static constexpr int idleLimitMs = 4000;
    static constexpr size_t maxPerServer = 8;
    static constexpr size_t maxIdle = 32;

    // How many agents take and give connections: raises both bounds to it.
    void setAgentCount(size_t agents) { m_agents.store(agents, std::memory_order_relaxed); }
    size_t perServerLimit() const;
    size_t idleLimit() const;

    // An idle connection to `server`, or null. Connections that expired, or
    // whose peer sent anything while they were idle (a close, or bytes no
    // request asked for), are closed instead of handed out.
    std::unique_ptr<ServerConnection> take(const std::string& server);
    // Keeps the connection for at most `idleMs` (capped at idleLimitMs); the
    // oldest idle connection of the server, or of the pool, makes room.
    void give(const std::string& server, std::unique_ptr<ServerConnection> connection, int idleMs);
    void closeAll();
    // Closes the idle connections whose time is up.
    void closeExpired();
    size_t idleCount() const;

    struct Counts {
        long long opened = 0;
        long long exchanges = 0;
    };
    void countOpened() { m_opened.fetch_add(1, std::memory_order_relaxed); }
    void countExchange() { m_exchanges.fetch_add(1, std::memory_order_relaxed); }
    Counts counts() const;

private:
    struct Idle {
        std::string server;
        std::unique_ptr<ServerConnection> connection;
        Clock::time_point expires;
    };
    void dropExpired(Clock::time_point now); // caller holds m_mutex
    void dropOldest(const std::string* server); // caller holds m_mutex

    mutable std::mutex m_mutex;
    std::deque<Idle> m_idle; // oldest first
    std::atomic<size_t> m_agents { 0 };
    std::atomic<long long> m_opened { 0 };
    std::atomic<long long> m_exchanges { 0 };
};
