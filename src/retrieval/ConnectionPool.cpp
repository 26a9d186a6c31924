/*
 * Keeps idle server connections in one vector under a mutex, newest at the back, each with its
 * server key and expiry time. take() drops expired entries, then searches from the back, removing
 * each candidate for the server it inspects and keeping the first quiet one. give() drops expired
 * entries, then evicts the oldest for the same server and the oldest overall when the limits are
 * reached, and appends the connection. Both limits rise to the agent count when that is larger.
 */
#include "retrieval/ConnectionPool.h"

#include <algorithm>
#include <poll.h>

namespace {

// An idle connection is quiet: nothing to read, no close, no error. Anything
// else means the server has given up on it, or sent bytes that belong to no
// exchange.
bool isQuiet(const ServerConnection& connection)
{
    pollfd entry { connection.socket.fd(), POLLIN, 0 };
    // A zero timeout returns at once; 0 means no event, so readable data, a hang-up or an error
    // each make the connection unusable.
    return connection.socket.isOpen() && ::poll(&entry, 1, 0) == 0;
}

} // namespace

std::unique_ptr<ServerConnection> ConnectionPool::take(const std::string& server)
{
    std::unique_ptr<ServerConnection> found;
    std::lock_guard<std::mutex> lock(m_mutex);
    dropExpired(Clock::now());
    // The most recently used connection is the likeliest to be still open.
    for (auto it = m_idle.end(); it != m_idle.begin();) {
        --it;
        if (it->server != server)
            continue;
        std::unique_ptr<ServerConnection> candidate = std::move(it->connection);
        // A stale candidate is erased as well, so it is discarded rather than offered again.
        it = m_idle.erase(it);
        if (isQuiet(*candidate)) {
            found = std::move(candidate);
            break;
        }
    }
    return found;
}

void ConnectionPool::give(const std::string& server, std::unique_ptr<ServerConnection> connection, int idleMs)
{
    // Zero or negative idle time means the connection is not kept and is destroyed on return.
    if (!connection || idleMs <= 0)
        return;
    const Clock::time_point now = Clock::now();
    std::lock_guard<std::mutex> lock(m_mutex);
    dropExpired(now);
    size_t sameServer = std::count_if(
        m_idle.begin(), m_idle.end(), [&server](const Idle& idle) { return idle.server == server; });
    if (sameServer >= perServerLimit())
        dropOldest(&server);
    if (m_idle.size() >= idleLimit())
        dropOldest(nullptr);
    m_idle.push_back(
        { server, std::move(connection), now + std::chrono::milliseconds(std::min(idleMs, idleLimitMs)) });
}

size_t ConnectionPool::perServerLimit() const
{
    return std::max(maxPerServer, m_agents.load(std::memory_order_relaxed));
}

size_t ConnectionPool::idleLimit() const
{
    return std::max(maxIdle, m_agents.load(std::memory_order_relaxed));
}

void ConnectionPool::closeAll()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_idle.clear();
}

void ConnectionPool::closeExpired()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    dropExpired(Clock::now());
}

size_t ConnectionPool::idleCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_idle.size();
}

ConnectionPool::Counts ConnectionPool::counts() const
{
    return { m_opened.load(std::memory_order_relaxed), m_exchanges.load(std::memory_order_relaxed) };
}

void ConnectionPool::dropExpired(Clock::time_point now)
{
    m_idle.erase(
        std::remove_if(m_idle.begin(), m_idle.end(), [now](const Idle& idle) { return idle.expires <= now; }),
        m_idle.end());
}

void ConnectionPool::dropOldest(const std::string* server)
{
    auto it = std::find_if(m_idle.begin(), m_idle.end(),
        [server](const Idle& idle) { return !server || idle.server == *server; });
    if (it != m_idle.end())
        m_idle.erase(it);
}
