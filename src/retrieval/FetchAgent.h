#pragma once

#include "foundation/Str.h"
#include "platform/Socket.h"
#include "platform/TlsContext.h"
#include "platform/TlsStream.h"
#include "retrieval/ConnectionPool.h"
#include "retrieval/ExchangeMeasures.h"
#include "retrieval/HttpSettings.h"
#include "retrieval/SystemBlockAllocator.h"
#include "url/URL.h"

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class ResponseDecoder;
class WebPage;

// Agent states.
enum {
    AGENT_IDLE = 0, // free for a new request
    AGENT_BUSY = 1, // an exchange is running
    AGENT_CANCELLED = 2, // the exchange ended because a stop was requested
    AGENT_FAILED = 3, // the exchange failed; errorText says why
    AGENT_DONE = 4, // a response was received and is in response
};

// Receives each piece of a response as (context, bytes, length).
using DataSink = void (*)(void* context, const char* bytes, int length);

// One HTTP exchange at a time, a GET (a HEAD for a link check): resolve,
// take a connection to the server kept open in the pool or connect to each
// of the host's addresses in turn until one answers (or to the proxy; https
// through a CONNECT tunnel and TLS with a verified server), send the request,
// read the response to the end its framing states (or to the close), give
// the connection back to the pool when the server keeps it open, classify
// the response and follow redirects (to HTML pages; to any web address for a
// download or a link check). Runs on a thread of its own (startFetch) or on
// the caller's thread (fetchNow). requestStop() from any thread ends a
// blocked connect, send or receive at once.
//
// The public fields are the agent's results; they may be read once the state
// is no longer AGENT_BUSY (the state is published last).
class FetchAgent {
public:
    // `settings` (not owned) supplies user agent, proxy, authentication and
    // credentials; without it requests go direct and carry neither.
    explicit FetchAgent(const HttpSettings* settings = nullptr);
    ~FetchAgent(); // stops a running exchange and ends its thread
    FetchAgent(const FetchAgent&) = delete;
    FetchAgent& operator=(const FetchAgent&) = delete;

    // Starts a threaded exchange for the crawl. `page` is only carried along
    // for the delivery: the exchange never reads or writes it, so whatever
    // it needs of the page (the realm) is set before the start. 1 unless the
    // agent is idle and the URL is http or https; 1 with "Error - Couldn't launch
    // thread" when no thread could be made; else 0 (the result arrives later
    // through state).
    int startFetch(const URL& url, WebPage* page);
    // Runs the exchange on the calling thread; 0 when it ended AGENT_DONE.
    int fetchNow(const URL& url);
    // The same, handing the response to `sink` instead of accumulating it: the
    // status line and headers as received, then the body without chunked
    // coding, every byte of it (zero bytes included). There is no size cap in
    // this form. Only a response with a 2xx status (or none) reaches the sink;
    // the head of every response is kept in `response`, so an error page or a
    // redirect is classified as in the accumulated form, without its body
    // being read. A response the sink did not get fails the exchange. The
    // accumulated form is text: it ends at the response's first zero byte.
    int fetchNow(const URL& url, DataSink sink, void* sinkContext);

    // Asks a busy agent to stop; a blocked socket call ends at once.
    void requestStop();
    // Waits without limit until the threaded exchange started last has ended.
    void waitForThread();
    // Makes the next start a conditional request; on 304 the cached copy
    // becomes the response.
    void setConditional(const Str& date, const Str& cachedCopy);
    // Returns a finished agent to AGENT_IDLE with every field cleared; a busy
    // agent is left alone.
    void recycle();
    // Realm whose stored credentials authorise the requests (the crawl sets
    // its page's realm before the start). Cleared by recycle().
    void setRealm(const Str& realm) { m_realm = realm; }
    const Str& realm() const { return m_realm; }

    // True once for each new progress message of a busy exchange; the
    // user-interface thread polls it and shows statusMessage() for the page.
    bool statusChanged();
    // The latest progress message, empty before the first.
    const char* statusMessage() const;
    bool hasThread() const { return m_thread.joinable(); }

    // Redirects followed in one exchange before it fails.
    static const int maxRedirects = 10;
    // Longest wait for one connection attempt while the host has further
    // addresses to try (a shorter stall time-out wins).
    static const int connectAttemptMs = 5000;
    // Largest response accumulated in memory (the data-sink form has no cap);
    // the buffer never grows beyond it.
    static const size_t maxResponseBytes = 64u * 1024u * 1024u;
    // Redirects followed for a robots.txt file (RFC 9309, 2.3.1.2).
    static constexpr int maxRobotsRedirects = 5;
    // Bytes of a robots.txt response kept: its head and the 500 KiB of body
    // that a reader must read; the rest is not received.
    static constexpr size_t maxRobotsBytes = 516u * 1024u;

    std::atomic<int> state { AGENT_IDLE };
    // Set before a start: the largest response this exchange accumulates
    // (at most maxResponseBytes). Reset by recycle().
    size_t responseCap = maxResponseBytes;
    WebPage* page = nullptr; // opaque: handed back to the delivery only
    URL requestedUrl; // the address startFetch was given; url follows redirects
    DataSink dataSink = nullptr;
    void* sinkContext = nullptr;
    Str response;
    Str errorText;
    int statusCode = 0;
    Str authRealm;
    Str ifModifiedSince;
    Str cachedCopy;
    std::atomic<int> stopRequested { 0 };
    std::atomic<int> callCancelled { 0 };
    URL url;
    // The addresses the exchange tried to connect to, in order ("[::1]:80",
    // "127.0.0.1:80"), over all its redirects. Cleared by the next start and
    // by recycle().
    std::vector<std::string> connectAttempts;
    // Redirects, times and wire size of the exchange (see ExchangeMeasures).
    // Cleared by the next start and by recycle().
    ExchangeMeasures measures;
    // Set before a start for an address that may or may not be an HTML page:
    // once the head names another media type, the exchange ends without the
    // body (the response is then the head alone), and a redirect may lead to
    // another such address. Cleared by recycle().
    bool htmlOnly = false;
    // Set before a start: how an absolute Location is parsed. Reset to the
    // directory rule by recycle().
    URL::PathRule pathRule = URL::kDirectoryRule;
    // Set before a start: the request asks for a compressed body (gzip or
    // deflate) and the exchange inflates it, so the response holds the text
    // as for an uncompressed one (the head as received). The data-sink form
    // never asks: what it hands on is written as it came. Reset to true by
    // recycle().
    bool acceptCompression = true;
    // Set before a start for a robots.txt file: every status is an answer
    // (the exchange fails only when no response arrives), redirects are
    // followed to any address, no credentials are sent, and the response is
    // cut at maxRobotsBytes. Cleared by recycle().
    bool robotsFile = false;
    // The body of a robots.txt response as it arrived, zero bytes included:
    // the text in `response` ends at the first of them, the file does not.
    // Cleared by the next exchange and by recycle().
    std::string robotsBody;
    // Set before a start that saves a resource to a file: a redirect (301,
    // 302, 303, 307, 308) may lead to any http or https address, the
    // time-out bounds each wait for the server but not the whole transfer, and
    // the request asks for the content without compression. Cleared by
    // recycle().
    bool fileDownload = false;
    // Set before a start for a link whose target is only checked: the
    // request is HEAD (asked again as GET when the server answers 405 or
    // 501), only the head of the response is read, redirects of every kind
    // are followed to any web address, and every other status is the
    // answer (statusCode; the exchange fails only when none arrives).
    // Cleared by recycle().
    bool linkCheck = false;

private:
    enum class Step { Resolving = 1, Connecting, Sending, Receiving };
    enum class Outcome { Finished, Redirect };

    bool prepare(const URL& target);
    bool ensureThread();
    void serveExchanges();
    void threadBody();
    int runExchange();
    HttpSettings::Values currentSettings() const;
    // One request and its response. The steps return false when the exchange
    // ended, with its result in `result`.
    Outcome exchangeOnce(int& result);
    void clearResponse();
    // Opens or takes a connection, sends the request and receives the
    // response; with `mayReuse` false a new connection is always made.
    bool requestAndReceive(int& result, bool mayReuse);
    bool openConnection(int& result, bool mayReuse);
    std::string serverKey(const HttpSettings::Values& settings) const;
    // Hands a connection that may carry another exchange to the pool, else
    // closes it.
    void releaseConnection();
    bool connectToServer(Socket& socket, int& result);
    void armSocket(Socket& socket, int stallTimeoutMs);
    SocketResult connectOnce(Socket& socket, const SocketAddress& to, int stallTimeoutMs, bool moreToTry);
    std::vector<SocketAddress> serverAddresses(const HttpSettings::Values& settings) const;
    bool secureConnection(Socket& socket, int& result);
    bool openTunnel(Socket& socket, int& result);
    // Plain or through TLS, whichever the connection uses.
    SocketResult transmit(const std::string& bytes);
    SocketResult take(char* buffer, size_t capacity, size_t* received);
    bool sendRequest(int& result);
    bool receiveResponse(int& result);
    bool receiveBody(int& result);
    std::int64_t msSinceSent() const;
    // How long the connection may wait for another exchange after this
    // response (0: it is closed).
    int idleAllowanceMs(const ResponseDecoder& decoder, bool framedEnd) const;
    bool endsAtHead();
    bool passesToSink(const std::string& piece, size_t headLength);
    Outcome interpretResponse(int& result);
    Outcome interpretRobotsFile(int& result);
    Outcome interpretCheckedLink(int& result);
    Outcome followRedirect(int& result);
    bool stopped(int& result);
    int fail(const char* message);
    int failWithoutCopy(const char* message);
    bool dropResponse(int& result, int failure);
    int cancel();
    int socketFailure(SocketResult result, const char* message);
    void buildRequest(std::string& request) const;
    bool asksForCompression() const;
    bool deliver(const std::string& piece);
    bool bodyIsUtf16(const std::string& piece);
    void endText();
    void reserveBody(long long contentLength, size_t headLength);
    bool makeRoom(size_t need);
    size_t cap() const { return responseCap < maxResponseBytes ? responseCap : maxResponseBytes; }
    void releaseBudget();
    std::string silentHostKey() const;
    // A connection or the first byte of a response timed out.
    void noteTimeOut();
    // The first byte of a response arrived.
    void noteAnswer();
    void show(Step step) { m_step.store(static_cast<int>(step)); }

    const HttpSettings* m_settings;
    std::thread m_thread;
    // Hand-over between startFetch and the agent's thread: exchanges asked
    // for and exchanges ended, counted, and whether the thread should end.
    std::mutex m_workMutex;
    std::condition_variable m_workChanged;
    uint64_t m_exchangesAsked = 0;
    uint64_t m_exchangesEnded = 0;
    bool m_quit = false;
    StopSignal m_stop;
    std::atomic<int> m_step { 0 };
    int m_publishedStep = 0;
    int m_finalState = AGENT_IDLE;
    Str m_realm;
    bool m_headRefused = false; // a link check's HEAD was refused: GET instead
    std::vector<char, SystemBlockAllocator<char>> m_accumulated;
    std::unique_ptr<char[]> m_receiveBuffer; // made at the first exchange, kept for the next
    bool m_textEnded = false; // a robots.txt file reached its cap
    bool m_keepsZeroBytes = false; // a UTF-16 body, converted when it is complete
    bool m_zeroBytesSeen = false; // zero bytes to turn into SUB when it is complete
    bool m_sinkFed = false; // the sink got the response's head and body
    Socket::Clock::time_point m_deadline = Socket::Clock::time_point::max();
    Socket::Clock::time_point m_sentAt; // the first request of the exchange went out
    // The running exchange's connection, new or taken from the pool.
    std::unique_ptr<ServerConnection> m_connection;
    // The settings' pool: counts every exchange; holds idle connections
    // while reuse is on.
    std::shared_ptr<ConnectionPool> m_pool;
    bool m_reuse = false;
    std::string m_server; // the pool's key for m_connection
    bool m_reusedConnection = false;
    // The reused connection failed before any byte of a response came: the
    // server closed it while it was idle.
    bool m_staleConnection = false;
    int m_keepIdleMs = 0; // > 0: the connection may carry another exchange
    // The settings' bound on response bytes, and the bytes this agent took
    // from it (the capacity of its buffer, or the response it holds).
    std::shared_ptr<BodyBudget> m_budget;
    size_t m_charged = 0;
    std::shared_ptr<SilentHosts> m_silentHosts;
};
