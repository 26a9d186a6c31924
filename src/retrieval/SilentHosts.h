#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <unordered_map>

// Hosts that accept connections, or take requests, and then never answer.
// Every exchange with such a host would cost the whole time-out; once one
// has timed out (connecting or waiting for the first byte of a response)
// timeOutsToSkip times, the exchanges still to come for it fail at once. Any
// response from the host clears its count. Any agent's thread may use it.
class SilentHosts {
public:
    static constexpr int timeOutsToSkip = 2;

    // The host key ("name:port", the name in lower case) of an address.
    static std::string key(const char* host, int port);

    // 0 when the host may be asked; else its time-outs so far, and the
    // exchange is counted as skipped.
    int skip(const std::string& host);
    void timedOut(const std::string& host);
    void answered(const std::string& host);
    // Starts afresh for a new crawl; the count of skipped exchanges stays.
    void forgetHosts();
    // Exchanges skipped so far.
    long long skipped() const { return m_skipped.load(); }

private:
    mutable std::mutex m_mutex;
    std::unordered_map<std::string, int> m_timeOuts;
    std::atomic<long long> m_skipped { 0 };
};
