#pragma once

#include "foundation/Str.h"
#include "platform/Socket.h"
#include "platform/TlsContext.h"
#include "retrieval/BodyBudget.h"
#include "retrieval/ConnectionPool.h"
#include "retrieval/SilentHosts.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

// User name and password given for one authentication realm. `refused` is 1
// after the user cancelled the prompt for the realm.
struct Credential {
    Str realm;
    Str user;
    Str password;
    int refused = 0;
};

// The HTTP settings every exchange reads: user agent, proxy, the Basic
// authentication switch, the credentials per realm, and an optional time-out. Exchange threads read them
// while the user-interface thread changes them, so every access goes through one mutex and readers get
// copies.
class HttpSettings {
public:
    struct Values {
        Str userAgent;
        int sendUserAgent = 0;
        IPv4Address proxyAddress = 0; // network byte order, 0 for direct connections
        int proxyPort = 0;
        int authEnabled = 1;
        int stallTimeoutMs = -1; // -1: an exchange waits for data without limit
        // What https exchanges verify servers with and resume sessions from;
        // never null once the settings exist.
        std::shared_ptr<TlsContext> tls;
        // 1: a connection whose exchange ended cleanly waits in `pool` for
        // the next exchange with the same server; 0: one connection per
        // exchange, closed at its end.
        int reuseConnections = 1;
        // Idle connections and the connection counts; never null once the
        // settings exist.
        std::shared_ptr<ConnectionPool> pool;
        // The bound on response bytes the agents hold together; never null
        // once the settings exist.
        std::shared_ptr<BodyBudget> budget;
        // Hosts that did not answer; never null once the settings exist.
        std::shared_ptr<SilentHosts> silentHosts;
    };

    HttpSettings();

    // True when `text` may be sent as a header field value: it holds no
    // control byte (0x00 to 0x1F, or DEL), so it can neither end its line nor
    // add header lines of its own.
    static bool isHeaderValue(const char* text);

    Values values() const;
    // 1 (nothing changed) when the text is not a usable header value, else 0.
    int setUserAgent(int send, const Str& text);
    void setProxy(IPv4Address address, int port);
    void setAuthEnabled(int flag);
    // The exchange time-out in milliseconds; -1 (the default) means none.
    // It bounds each wait for progress of a socket call and also the whole
    // exchange, redirects included, so a server that trickles its bytes cannot
    // hold a page for ever.
    void setStallTimeout(int milliseconds);
    // Trusts the certificates in this PEM file besides the system's store
    // (empty: the system's store alone). Starts a new TLS context, so session
    // cache and handshake counts start afresh. Returns an empty string, or
    // the problem (nothing changed).
    std::string setCaFile(const std::string& path);
    // Full and resumed TLS handshakes of the exchanges so far.
    TlsContext::HandshakeCounts handshakes() const;
    // Bounds the response bytes the agents hold together (a new bound, from
    // now on; BodyBudget::defaultLimit by default).
    void setResponseBudget(size_t bytes);
    // Turning reuse off also closes the idle connections.
    void setReuseConnections(int flag);
    // How many agents exchange with these settings: the idle connection
    // pool keeps a place for the connection of each.
    void setAgentCount(int agents) { m_pool->setAgentCount(agents > 0 ? static_cast<size_t>(agents) : 0); }
    // Closes idle connections that waited their time.
    void closeExpiredConnections() { m_pool->closeExpired(); }
    // Connections opened and exchanges sent so far.
    ConnectionPool::Counts connections() const { return m_pool->counts(); }
    // Exchanges that failed at once because their host had not answered.
    long long skippedForSilence() const { return m_silentHosts->skipped(); }
    // Forgets which hosts did not answer (a new crawl asks them again).
    void forgetSilentHosts() { m_silentHosts->forgetHosts(); }

    // 0 when credentials for exactly `realm` (case-sensitive) exist and were
    // not refused; user and password are then copied out.
    int lookupCredentials(const Str& realm, Str& user, Str& password) const;
    // Adds an empty entry for `realm` when there is none. Returns 1 when the
    // entry exists and is refused, else 0.
    int prepareCredentials(const Str& realm);
    // 1 (nothing stored) when the user name or password holds a control byte.
    int storeCredentials(const Str& realm, const Str& user, const Str& password);
    void refuseCredentials(const Str& realm);
    void clearCredentials();
    int credentialCount() const;

private:
    Credential* find(const Str& realm) const; // caller holds m_mutex

    mutable std::mutex m_mutex;
    Values m_values;
    const std::shared_ptr<ConnectionPool> m_pool = std::make_shared<ConnectionPool>();
    const std::shared_ptr<SilentHosts> m_silentHosts = std::make_shared<SilentHosts>();
    std::vector<std::unique_ptr<Credential>> m_credentials;
};
