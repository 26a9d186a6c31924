#pragma once

#include <cstddef>
#include <map>
#include <mutex>
#include <string>

struct ssl_session_st;

// The last TLS session each server ("host:port") gave us, so the next
// connection to it can resume instead of running a full handshake. Exchanges
// on several threads share one cache; every call takes its mutex. The cache
// holds one reference to each stored session and drops the oldest server's
// entry once it holds `capacity` servers.
class TlsSessionCache {
public:
    explicit TlsSessionCache(size_t capacity = 1024);
    ~TlsSessionCache();
    TlsSessionCache(const TlsSessionCache&) = delete;
    TlsSessionCache& operator=(const TlsSessionCache&) = delete;

    // Takes over the caller's reference to `session`, replacing the server's
    // previous session.
    void store(const std::string& server, ssl_session_st* session);
    // A copy of the server's session (the caller frees it), or null.
    ssl_session_st* take(const std::string& server) const;
    void forget(const std::string& server);
    size_t size() const;

private:
    struct Entry {
        ssl_session_st* session;
        unsigned long long stamp; // when it was stored, to find the oldest
    };
    void evictOldest(); // caller holds m_mutex

    size_t m_capacity;
    mutable std::mutex m_mutex;
    std::map<std::string, Entry> m_entries;
    unsigned long long m_nextStamp = 0;
};
