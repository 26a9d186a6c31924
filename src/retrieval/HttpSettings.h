#pragma once

#include "foundation/Str.h"
#include "platform/Socket.h"

#include <memory>
#include <mutex>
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
// authentication switch, the credentials per realm, and an optional stall
// limit. Exchange threads read them while the user-interface thread changes
// them, so every access goes through one mutex and readers get copies.
class HttpSettings {
public:
    struct Values {
        Str userAgent;
        int sendUserAgent = 0;
        IPv4Address proxyAddress = 0; // network byte order, 0 for direct connections
        int proxyPort = 0;
        int authEnabled = 1;
        int stallTimeoutMs = -1; // -1: an exchange waits for data without limit
    };

    Values values() const;
    void setUserAgent(int send, const Str& text);
    void setProxy(IPv4Address address, int port);
    void setAuthEnabled(int flag);
    // Longest wait for any progress of a socket call, in milliseconds; -1 (the
    // default) means no limit.
    void setStallTimeout(int milliseconds);

    // 0 when credentials for exactly `realm` (case-sensitive) exist and were
    // not refused; user and password are then copied out.
    int lookupCredentials(const Str& realm, Str& user, Str& password) const;
    // Adds an empty entry for `realm` when there is none. Returns 1 when the
    // entry exists and is refused, else 0.
    int prepareCredentials(const Str& realm);
    void storeCredentials(const Str& realm, const Str& user, const Str& password);
    void refuseCredentials(const Str& realm);
    void clearCredentials();
    int credentialCount() const;

private:
    Credential* find(const Str& realm) const; // caller holds m_mutex

    mutable std::mutex m_mutex;
    Values m_values;
    std::vector<std::unique_ptr<Credential>> m_credentials;
};
