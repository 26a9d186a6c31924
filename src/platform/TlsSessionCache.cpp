/*
 * Keeps one resumable TLS session per server key in a map guarded by one mutex, each entry stamped
 * from a rising counter. store takes over the caller's reference and frees whatever session it
 * replaces or evicts. take hands out a duplicate that the caller frees. forget and the destructor
 * free the entries they drop.
 */
#include "platform/TlsSessionCache.h"

#include <openssl/ssl.h>

TlsSessionCache::TlsSessionCache(size_t capacity)
    : m_capacity(capacity > 0 ? capacity : 1)
{
}

TlsSessionCache::~TlsSessionCache()
{
    for (auto& [server, entry] : m_entries)
        SSL_SESSION_free(entry.session);
}

void TlsSessionCache::store(const std::string& server, SSL_SESSION* session)
{
    if (!session)
        return;
    std::lock_guard<std::mutex> hold(m_mutex);
    auto found = m_entries.find(server);
    if (found != m_entries.end()) {
        SSL_SESSION_free(found->second.session);
        // Storing again for a known server refreshes its stamp, so it counts as newest and the map
        // does not grow.
        found->second = { session, m_nextStamp++ };
        return;
    }
    // With capacity 2 and stamps a=0, b=1, storing c evicts a.
    if (m_entries.size() >= m_capacity)
        evictOldest();
    m_entries.emplace(server, Entry { session, m_nextStamp++ });
}

SSL_SESSION* TlsSessionCache::take(const std::string& server) const
{
    std::lock_guard<std::mutex> hold(m_mutex);
    auto found = m_entries.find(server);
    if (found == m_entries.end())
        return nullptr;
    // A copy of its own for each connection: connections running at once
    // must not share one session object, which a TLS 1.3 handshake updates.
    return SSL_SESSION_dup(found->second.session);
}

void TlsSessionCache::forget(const std::string& server)
{
    std::lock_guard<std::mutex> hold(m_mutex);
    auto found = m_entries.find(server);
    if (found == m_entries.end())
        return;
    SSL_SESSION_free(found->second.session);
    m_entries.erase(found);
}

size_t TlsSessionCache::size() const
{
    std::lock_guard<std::mutex> hold(m_mutex);
    return m_entries.size();
}

void TlsSessionCache::evictOldest()
{
    auto oldest = m_entries.begin();
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
        if (it->second.stamp < oldest->second.stamp)
            oldest = it;
    }
    // This holds only for an empty map, which store never passes here, since it calls this only
    // when the size reaches a capacity of at least 1.
    if (oldest == m_entries.end())
        return;
    SSL_SESSION_free(oldest->second.session);
    m_entries.erase(oldest);
}
