#pragma once

#include "platform/TlsSessionCache.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <string>

struct ssl_ctx_st;

// The client side of TLS that every exchange shares: one OpenSSL context
// (TLS 1.2 at least, peers verified against the system's trust store plus an
// optional extra CA file), the per-server session cache that lets later
// connections resume, and the count of full and resumed handshakes. Safe to
// use from several threads at once. The OpenSSL context, whose trust store
// takes a noticeable time to load, is made when the first https exchange
// needs it, so runs that reach only http addresses never pay for it.
class TlsContext {
public:
    struct HandshakeCounts {
        long long full = 0;
        long long resumed = 0;
    };

    // A context trusting the system's store and, when `caFile` is not empty,
    // the PEM certificates in that file too. Null, with `problem` saying why,
    // when the CA file is unusable (unreadable, no certificate in it).
    static std::shared_ptr<TlsContext> create(const std::string& caFile, std::string& problem);
    ~TlsContext();
    TlsContext(const TlsContext&) = delete;
    TlsContext& operator=(const TlsContext&) = delete;

    // The OpenSSL context, made on the first call; null when OpenSSL could
    // not set one up.
    ssl_ctx_st* handle() const;
    TlsSessionCache& sessions() { return m_sessions; }
    const std::string& caFile() const { return m_caFile; }

    void countHandshake(bool resumed);
    HandshakeCounts handshakes() const;

private:
    explicit TlsContext(std::string caFile);
    void build() const;

    mutable std::once_flag m_built;
    mutable ssl_ctx_st* m_ctx = nullptr;
    std::string m_caFile;
    TlsSessionCache m_sessions;
    std::atomic<long long> m_full { 0 };
    std::atomic<long long> m_resumed { 0 };
};
