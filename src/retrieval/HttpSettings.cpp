/*
 * Keeps the HTTP settings and the per-realm credentials behind one mutex, so exchange threads and
 * the user-interface thread can use them at once. Setters check their input before taking the
 * lock, then assign under it. values() hands out a copy of the settings, so an exchange works on a
 * fixed snapshot. The pool and the silent-host list are fixed objects shared by every snapshot,
 * while the TLS context and the budget are replaced whole; a snapshot taken earlier keeps the old
 * one alive through its shared pointer.
 */
#include "retrieval/HttpSettings.h"

bool HttpSettings::isHeaderValue(const char* text)
{
    for (const unsigned char* c = reinterpret_cast<const unsigned char*>(text); *c; ++c) {
        // Bytes 0x80 and above pass, so UTF-8 text is accepted; an empty string is a valid value.
        if (*c < 0x20 || *c == 0x7F)
            return false;
    }
    return true;
}

HttpSettings::HttpSettings()
{
    std::string problem;
    // An empty path means the system's store alone; the problem text is dropped here.
    m_values.tls = TlsContext::create("", problem);
    // Every snapshot shares these objects, so all exchanges see the same idle connections, counts
    // and silent hosts.
    m_values.pool = m_pool;
    m_values.budget = std::make_shared<BodyBudget>();
    m_values.silentHosts = m_silentHosts;
}

HttpSettings::Values HttpSettings::values() const
{
    std::lock_guard<std::mutex> hold(m_mutex);
    return m_values;
}

int HttpSettings::setUserAgent(int send, const Str& text)
{
    if (!isHeaderValue(text))
        return 1;
    std::lock_guard<std::mutex> hold(m_mutex);
    m_values.sendUserAgent = send;
    m_values.userAgent = text;
    return 0;
}

void HttpSettings::setProxy(IPv4Address address, int port)
{
    std::lock_guard<std::mutex> hold(m_mutex);
    m_values.proxyAddress = address;
    m_values.proxyPort = port;
}

void HttpSettings::setAuthEnabled(int flag)
{
    std::lock_guard<std::mutex> hold(m_mutex);
    m_values.authEnabled = flag;
}

void HttpSettings::setStallTimeout(int milliseconds)
{
    std::lock_guard<std::mutex> hold(m_mutex);
    // Any negative input becomes -1: -5 is stored as -1, meaning no limit.
    m_values.stallTimeoutMs = milliseconds < 0 ? -1 : milliseconds;
}

std::string HttpSettings::setCaFile(const std::string& path)
{
    std::string problem;
    // The file is loaded before the lock is taken; on failure m_values keeps its current context.
    std::shared_ptr<TlsContext> context = TlsContext::create(path, problem);
    if (!context)
        return problem;
    std::lock_guard<std::mutex> hold(m_mutex);
    m_values.tls = std::move(context);
    return {};
}

TlsContext::HandshakeCounts HttpSettings::handshakes() const
{
    std::lock_guard<std::mutex> hold(m_mutex);
    return m_values.tls ? m_values.tls->handshakes() : TlsContext::HandshakeCounts {};
}

void HttpSettings::setReuseConnections(int flag)
{
    {
        std::lock_guard<std::mutex> hold(m_mutex);
        m_values.reuseConnections = flag ? 1 : 0;
    }
    // The idle connections are closed after m_mutex is released.
    if (!flag)
        m_pool->closeAll();
}

Credential* HttpSettings::find(const Str& realm) const
{
    for (const std::unique_ptr<Credential>& entry : m_credentials) {
        // The match is exact and case-sensitive, and the first matching entry wins.
        if (entry->realm.cmp(realm) == 0)
            return entry.get();
    }
    return nullptr;
}

int HttpSettings::lookupCredentials(const Str& realm, Str& user, Str& password) const
{
    std::lock_guard<std::mutex> hold(m_mutex);
    Credential* entry = find(realm);
    // A missing entry and a refused one give the same answer, 1.
    if (!entry || entry->refused)
        return 1;
    user = entry->user;
    password = entry->password;
    return 0;
}

int HttpSettings::prepareCredentials(const Str& realm)
{
    std::lock_guard<std::mutex> hold(m_mutex);
    Credential* entry = find(realm);
    // An existing entry, refused or not, is left as it is.
    if (entry)
        return entry->refused ? 1 : 0;
    auto added = std::make_unique<Credential>();
    added->realm = realm;
    m_credentials.push_back(std::move(added));
    return 0;
}

int HttpSettings::storeCredentials(const Str& realm, const Str& user, const Str& password)
{
    if (!isHeaderValue(user) || !isHeaderValue(password))
        return 1;
    std::lock_guard<std::mutex> hold(m_mutex);
    Credential* entry = find(realm);
    // Storing for an unknown realm adds the entry, and storing always lifts an earlier refusal.
    if (!entry) {
        m_credentials.push_back(std::make_unique<Credential>());
        entry = m_credentials.back().get();
        entry->realm = realm;
    }
    entry->user = user;
    entry->password = password;
    entry->refused = 0;
    return 0;
}

void HttpSettings::refuseCredentials(const Str& realm)
{
    std::lock_guard<std::mutex> hold(m_mutex);
    if (Credential* entry = find(realm))
        entry->refused = 1;
}

void HttpSettings::clearCredentials()
{
    std::lock_guard<std::mutex> hold(m_mutex);
    m_credentials.clear();
}

int HttpSettings::credentialCount() const
{
    std::lock_guard<std::mutex> hold(m_mutex);
    return static_cast<int>(m_credentials.size());
}

void HttpSettings::setResponseBudget(size_t bytes)
{
    std::lock_guard<std::mutex> hold(m_mutex);
    // Agents holding the old budget through an earlier snapshot keep charging it.
    m_values.budget = std::make_shared<BodyBudget>(bytes);
}
