/*
 * Counts timeouts per host key under one mutex. timedOut adds one, answered drops that host's
 * count and forgetHosts drops all counts. skip reports the count once it reaches timeOutsToSkip
 * and adds one to the m_skipped tally.
 */
#include "retrieval/SilentHosts.h"

#include <cctype>

// "Example.COM" and 8080 give "example.com:8080"; a null host gives ":8080".
std::string SilentHosts::key(const char* host, int port)
{
    std::string text(host ? host : "");
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text + ":" + std::to_string(port);
}

int SilentHosts::skip(const std::string& host)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto found = m_timeOuts.find(host);
    if (found == m_timeOuts.end() || found->second < timeOutsToSkip)
        return 0;
    m_skipped.fetch_add(1);
    return found->second;
}

void SilentHosts::timedOut(const std::string& host)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    ++m_timeOuts[host];
}

void SilentHosts::answered(const std::string& host)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_timeOuts.erase(host);
}

void SilentHosts::forgetHosts()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_timeOuts.clear();
}
