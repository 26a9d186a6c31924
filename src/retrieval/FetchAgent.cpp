#include "retrieval/FetchAgent.h"

#include "platform/NameResolver.h"
#include "platform/WorkSignal.h"
#include "retrieval/ContentType.h"
#include "retrieval/HttpSettings.h"
#include "retrieval/RequestTarget.h"
#include "retrieval/ResponseDecoder.h"
#include "retrieval/ResponseHelpers.h"
#include "retrieval/TunnelReply.h"
#include "retrieval/Utf16Response.h"
#include "url/PageCandidate.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstring>
#include <string_view>
#include <strings.h>
#include <system_error>

namespace {

const char* const stepMessages[] = {
    "",
    "resolving host address",
    "connecting to host",
    "sending request to host",
    "receiving data from host",
};

// A whole page of a usual size arrives in one or two receive calls.
const size_t receiveBufferSize = 64 * 1024;

// The context of agents made without settings: the system's trust store.
std::shared_ptr<TlsContext> defaultTlsContext()
{
    static std::shared_ptr<TlsContext> context = [] {
        std::string problem;
        return TlsContext::create("", problem);
    }();
    return context;
}

// Where the body of a received response starts: after the empty line that
// ends its head (the end when there is none).
size_t bodyOffset(std::string_view received)
{
    const size_t bare = received.find("\n\n");
    const size_t crlf = received.find("\n\r\n");
    if (bare != std::string_view::npos && (crlf == std::string_view::npos || bare < crlf))
        return bare + 2;
    return crlf != std::string_view::npos ? crlf + 3 : received.size();
}

// Standard Base64 (RFC 4648 alphabet with "=" padding) for the Authorization
// header; Str::encode64 uses a different alphabet.
std::string standardBase64(const char* text)
{
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    size_t length = std::strlen(text);
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(text);
    for (size_t i = 0; i < length; i += 3) {
        unsigned v = bytes[i] << 16;
        if (i + 1 < length)
            v |= bytes[i + 1] << 8;
        if (i + 2 < length)
            v |= bytes[i + 2];
        out += alphabet[v >> 18 & 63];
        out += alphabet[v >> 12 & 63];
        out += i + 1 < length ? alphabet[v >> 6 & 63] : '=';
        out += i + 2 < length ? alphabet[v & 63] : '=';
    }
    return out;
}

// A Location value worth resolving: no control bytes, and either relative or
// an http or https address (a scheme such as "ftp:", "mailto:" or
// "javascript:" names something an agent cannot fetch).
bool isFetchableLocation(const Str& location)
{
    if (!HttpSettings::isHeaderValue(location))
        return false;
    const char* text = location;
    size_t schemeEnd = std::strcspn(text, ":/?#");
    if (text[schemeEnd] != ':' || schemeEnd == 0 || !std::isalpha(static_cast<unsigned char>(text[0])))
        return true;
    for (size_t i = 0; i < schemeEnd; ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (!std::isalnum(c) && c != '+' && c != '-' && c != '.')
            return true; // not a scheme: a relative reference with a colon
    }
    return (schemeEnd == 4 && strncasecmp(text, "http", 4) == 0)
        || (schemeEnd == 5 && strncasecmp(text, "https", 5) == 0);
}

// The redirects a checked link follows: all of them.
bool isAnyRedirect(int code)
{
    return code == 301 || code == 302 || code == 303 || code == 307 || code == 308;
}

} // namespace

FetchAgent::FetchAgent(const HttpSettings* settings)
    : m_settings(settings)
{
}

FetchAgent::~FetchAgent()
{
    requestStop();
    {
        std::lock_guard<std::mutex> lock(m_workMutex);
        m_quit = true;
    }
    m_workChanged.notify_all();
    if (m_thread.joinable())
        m_thread.join();
    releaseBudget();
}

bool FetchAgent::prepare(const URL& target)
{
    if (state.load() != AGENT_IDLE || !target.isWeb())
        return false;
    m_stop.reset();
    stopRequested.store(0);
    callCancelled.store(0);
    m_step.store(0);
    m_publishedStep = 0;
    url = target;
    statusCode = 0;
    response.clear();
    robotsBody.clear();
    errorText.clear();
    authRealm.clear();
    connectAttempts.clear();
    measures = ExchangeMeasures();
    m_headRefused = false;
    return true;
}

int FetchAgent::startFetch(const URL& target, WebPage* forPage)
{
    if (!prepare(target))
        return 1;
    page = forPage;
    requestedUrl = target;
    dataSink = nullptr;
    sinkContext = nullptr;
    if (!ensureThread()) {
        errorText = "Error - Couldn't launch thread";
        state.store(AGENT_FAILED);
        return 1;
    }
    state.store(AGENT_BUSY);
    {
        std::lock_guard<std::mutex> lock(m_workMutex);
        ++m_exchangesAsked;
    }
    m_workChanged.notify_all();
    return 0;
}

// The agent's thread is made once and serves every later start: making and
// ending a thread per page costs more than many a small page's exchange.
bool FetchAgent::ensureThread()
{
    if (m_thread.joinable())
        return true;
    try {
        m_thread = std::thread([this] { serveExchanges(); });
    } catch (const std::system_error&) {
        return false;
    }
    return true;
}

void FetchAgent::serveExchanges()
{
    std::unique_lock<std::mutex> lock(m_workMutex);
    for (;;) {
        m_workChanged.wait(lock, [this] { return m_quit || m_exchangesEnded < m_exchangesAsked; });
        if (m_exchangesEnded == m_exchangesAsked)
            return;
        const uint64_t running = m_exchangesEnded + 1;
        lock.unlock();
        threadBody();
        lock.lock();
        m_exchangesEnded = running;
        m_workChanged.notify_all();
    }
}

int FetchAgent::fetchNow(const URL& target)
{
    return fetchNow(target, nullptr, nullptr);
}

int FetchAgent::fetchNow(const URL& target, DataSink sink, void* context)
{
    if (!prepare(target))
        return 1;
    page = nullptr;
    dataSink = sink;
    sinkContext = context;
    state.store(AGENT_BUSY);
    threadBody();
    return state.load() == AGENT_DONE ? 0 : 1;
}

void FetchAgent::threadBody()
{
    runExchange();
    if (stopRequested.load()) {
        m_finalState = AGENT_CANCELLED;
        response.clear();
        cachedCopy.clear();
        stopRequested.store(0);
    }
    // Publishing the state last hands every result field to the reader.
    state.store(m_finalState);
    WorkSignal::notify();
}

void FetchAgent::requestStop()
{
    if (state.load() != AGENT_BUSY)
        return;
    stopRequested.store(1);
    m_stop.raise();
}

void FetchAgent::waitForThread()
{
    std::unique_lock<std::mutex> lock(m_workMutex);
    m_workChanged.wait(lock, [this] { return m_exchangesEnded == m_exchangesAsked; });
}

void FetchAgent::setConditional(const Str& date, const Str& copy)
{
    ifModifiedSince = date;
    cachedCopy = copy;
}

void FetchAgent::recycle()
{
    if (state.load() == AGENT_BUSY)
        return;
    page = nullptr;
    requestedUrl.clear();
    dataSink = nullptr;
    sinkContext = nullptr;
    response.clear();
    errorText.clear();
    statusCode = 0;
    authRealm.clear();
    ifModifiedSince.clear();
    cachedCopy.clear();
    stopRequested.store(0);
    callCancelled.store(0);
    url.clear();
    connectAttempts.clear();
    measures = ExchangeMeasures();
    htmlOnly = false;
    acceptCompression = true;
    pathRule = URL::kDirectoryRule;
    robotsFile = false;
    responseCap = maxResponseBytes;
    linkCheck = false;
    robotsBody.clear();
    fileDownload = false;
    m_realm.clear();
    m_step.store(0);
    m_publishedStep = 0;
    m_stop.reset();
    decltype(m_accumulated)().swap(m_accumulated);
    releaseBudget();
    state.store(AGENT_IDLE);
}

const char* FetchAgent::statusMessage() const
{
    int step = m_step.load();
    return step >= 0 && step <= 4 ? stepMessages[step] : "";
}

bool FetchAgent::statusChanged()
{
    int step = m_step.load();
    if (step == m_publishedStep || state.load() != AGENT_BUSY)
        return false;
    m_publishedStep = step;
    return true;
}

int FetchAgent::fail(const char* message)
{
    errorText = message;
    response.clear();
    m_finalState = AGENT_FAILED;
    return 1;
}

int FetchAgent::cancel()
{
    response.clear();
    m_finalState = AGENT_CANCELLED;
    return 1;
}

int FetchAgent::socketFailure(SocketResult result, const char* message)
{
    if (result == SocketResult::Cancelled) {
        callCancelled.store(1);
        return cancel();
    }
    if (result == SocketResult::TimedOut)
        return fail("Error - Timed out waiting for host");
    // A TLS stream knows better than the caller why it failed.
    if (m_connection && m_connection->tls && *m_connection->tls->failureText())
        return fail(m_connection->tls->failureText());
    return fail(message);
}

int FetchAgent::runExchange()
{
    HttpSettings::Values settings = currentSettings();
    m_deadline = settings.stallTimeoutMs < 0 || fileDownload
        ? Socket::Clock::time_point::max()
        : Socket::Clock::now() + std::chrono::milliseconds(settings.stallTimeoutMs);
    for (int redirects = 0;; ++redirects) {
        int result = 1;
        if (exchangeOnce(result) == Outcome::Finished)
            return result;
        if (redirects >= (robotsFile ? maxRobotsRedirects : maxRedirects))
            return fail("Error - Too many redirects");
    }
}

HttpSettings::Values FetchAgent::currentSettings() const
{
    HttpSettings::Values settings;
    if (m_settings)
        settings = m_settings->values();
    else
        settings.authEnabled = 0;
    return settings;
}

void FetchAgent::buildRequest(std::string& request) const
{
    HttpSettings::Values settings = currentSettings();
    // Through a tunnel the request goes to the server itself: origin form.
    bool absoluteForm = settings.proxyAddress != 0 && !url.isHttps();
    request = (linkCheck && !m_headRefused ? "HEAD " : "GET ") + requestTarget(url, absoluteForm)
        + " HTTP/1.1\r\n";
    if (settings.sendUserAgent) {
        request += "User-Agent: ";
        request += static_cast<const char*>(settings.userAgent);
        request += "\r\n";
    }
    request += "Host: " + hostWithPort(url) + "\r\n";

    Str user, password;
    if (settings.authEnabled && !robotsFile && m_realm.len() > 0
        && m_settings->lookupCredentials(m_realm, user, password) == 0) {
        Str pair(user);
        pair.cat(":").cat(password);
        request += "Authorization: Basic " + standardBase64(pair) + "\r\n";
    }
    if (ifModifiedSince.len() > 0 && HttpSettings::isHeaderValue(ifModifiedSince)) {
        request += "If-Modified-Since: ";
        request += static_cast<const char*>(ifModifiedSince);
        request += "\r\n";
    }
    // A connection that is not reused is closed by the server: a response
    // without a stated length then ends with the close (RFC 9112, 9.6).
    if (!settings.reuseConnections || !settings.pool)
        request += "Connection: close\r\n";
    if (asksForCompression())
        request += "Accept-Encoding: gzip, deflate\r\n";
    // A file is saved as the server holds it; without this header a server
    // may compress it on the way (RFC 9110, 12.5.3).
    else if (fileDownload)
        request += "Accept-Encoding: identity\r\n";
    request += "Accept: */*\r\n\r\n";
}

bool FetchAgent::asksForCompression() const
{
    return acceptCompression && !dataSink;
}

// Hands one decoded piece on: to the sink with every byte (it writes files,
// where a zero byte is data), or into the accumulated response, also every
// byte: a zero byte does not end a page (browsers read it as U+FFFD and go
// on), and the response is made text once complete (see endText). False
// when the response grew beyond its cap.
bool FetchAgent::deliver(const std::string& piece)
{
    if (piece.empty())
        return true;
    if (dataSink) {
        dataSink(sinkContext, piece.data(), static_cast<int>(piece.size()));
        return true;
    }
    if (m_textEnded)
        return true;
    size_t length = piece.size();
    if (!robotsFile && !m_keepsZeroBytes && !m_zeroBytesSeen && std::memchr(piece.data(), 0, length))
        m_zeroBytesSeen = !bodyIsUtf16(piece);
    if (robotsFile && m_accumulated.size() + length >= maxRobotsBytes) {
        length = maxRobotsBytes - m_accumulated.size();
        m_textEnded = true;
    }
    if (m_accumulated.size() + length > cap() || !makeRoom(m_accumulated.size() + length + 1))
        return false;
    m_accumulated.insert(m_accumulated.end(), piece.data(), piece.data() + length);
    return true;
}

// The response text ends at its first zero byte, so each zero byte of the
// accumulated response becomes SUB (U+001A, the control meant to stand for a
// character that cannot be kept): the page keeps its length and the links
// after it, and every view shows the control as U+FFFD, as browsers show the
// zero byte.
void FetchAgent::endText()
{
    for (char& c : m_accumulated) {
        if (c == '\0')
            c = '\x1A';
    }
}

// At the first zero byte of a response: whether its body is UTF-16, whose
// zero bytes are text. Such a response is kept whole and converted at its end.
bool FetchAgent::bodyIsUtf16(const std::string& piece)
{
    std::string head(m_accumulated.begin(), m_accumulated.end());
    head.append(piece);
    m_keepsZeroBytes = hasUtf16Body(head.data(), head.size());
    return m_keepsZeroBytes;
}

// Makes room for `need` bytes (the text and its terminating zero) in the
// accumulated response: by half again (linear total cost, and less slack than
// doubling), but never past the page cap, and only as the budget the agents
// share allows. False when a stop came while waiting for the budget.
bool FetchAgent::makeRoom(size_t need)
{
    if (need <= m_accumulated.capacity())
        return true;
    const size_t grown = m_accumulated.capacity() + m_accumulated.capacity() / 2;
    const size_t capacity = std::min(std::max(need, grown), cap() + 1);
    if (!m_budget) {
        m_accumulated.reserve(capacity);
        return true;
    }
    // The old buffer is held until its bytes are in the new one.
    if (!m_budget->take(this, capacity, stopRequested))
        return false;
    m_accumulated.reserve(capacity);
    m_budget->give(m_charged);
    m_charged = capacity;
    return true;
}

void FetchAgent::releaseBudget()
{
    if (m_budget && m_charged > 0)
        m_budget->give(m_charged);
    m_charged = 0;
}

// A stated length lets the accumulated response be sized once.
void FetchAgent::reserveBody(long long contentLength, size_t headLength)
{
    if (dataSink || contentLength <= 0 || static_cast<unsigned long long>(contentLength) >= cap())
        return;
    makeRoom(headLength + static_cast<size_t>(contentLength) + 1);
}

void FetchAgent::clearResponse()
{
    releaseBudget();
    response.clear();
    robotsBody.clear();
    decltype(m_accumulated)().swap(m_accumulated);
    m_textEnded = false;
    m_keepsZeroBytes = false;
    m_zeroBytesSeen = false;
    m_sinkFed = false;
}

FetchAgent::Outcome FetchAgent::exchangeOnce(int& result)
{
    clearResponse();
    show(Step::Resolving);
    if (stopped(result))
        return Outcome::Finished;
    bool received = requestAndReceive(result, true);
    if (!received && m_staleConnection) {
        // The server closed the idle connection before it saw the request: a
        // GET may be sent again, once, on a new connection.
        errorText.clear();
        clearResponse();
        received = requestAndReceive(result, false);
    }
    releaseConnection();
    if (!received)
        return Outcome::Finished;
    return interpretResponse(result);
}

bool FetchAgent::requestAndReceive(int& result, bool mayReuse)
{
    m_staleConnection = false;
    m_keepIdleMs = 0;
    return openConnection(result, mayReuse) && sendRequest(result) && receiveResponse(result);
}

bool FetchAgent::openConnection(int& result, bool mayReuse)
{
    HttpSettings::Values settings = currentSettings();
    m_pool = settings.pool;
    m_silentHosts = settings.silentHosts;
    m_reuse = settings.reuseConnections && m_pool;
    m_server = serverKey(settings);
    m_connection.reset();
    m_reusedConnection = false;
    if (mayReuse && m_reuse && (m_connection = m_pool->take(m_server))) {
        m_reusedConnection = true;
        armSocket(m_connection->socket, settings.stallTimeoutMs);
        return !stopped(result);
    }
    m_connection = std::make_unique<ServerConnection>();
    if (!connectToServer(m_connection->socket, result))
        return false;
    if (m_pool)
        m_pool->countOpened();
    return secureConnection(m_connection->socket, result);
}

// What a connection reaches: the same key means the same server, reached the
// same way and trusted on the same terms.
std::string FetchAgent::serverKey(const HttpSettings::Values& settings) const
{
    std::string key = url.isHttps() ? "https://" : "http://";
    key += hostWithPort(url);
    if (settings.proxyAddress != 0)
        key += " via " + std::to_string(settings.proxyAddress) + ":" + std::to_string(settings.proxyPort);
    if (url.isHttps())
        key += " trusting " + std::to_string(reinterpret_cast<uintptr_t>(settings.tls.get()));
    return key;
}

void FetchAgent::releaseConnection()
{
    if (m_connection && m_reuse && m_keepIdleMs > 0 && !stopRequested.load()) {
        m_connection->socket.setStopSignal(nullptr);
        m_pool->give(m_server, std::move(m_connection), m_keepIdleMs);
    }
    m_connection.reset();
    m_pool.reset();
}

bool FetchAgent::stopped(int& result)
{
    if (!stopRequested.load())
        return false;
    result = cancel();
    return true;
}

// Connects the socket to the server, or to the proxy when one is set, trying
// each of the host's addresses in the resolver's order until one connects.
// False when the exchange ended; `result` then holds its result.
bool FetchAgent::connectToServer(Socket& socket, int& result)
{
    HttpSettings::Values settings = currentSettings();
    if (const int timeOuts = m_silentHosts ? m_silentHosts->skip(silentHostKey()) : 0) {
        result
            = fail(("Error - Host did not answer (skipped after " + std::to_string(timeOuts) + " time-outs)")
                       .c_str());
        return false;
    }
    const std::vector<SocketAddress> addresses = serverAddresses(settings);
    if (addresses.empty()) {
        result = fail("Error - Could not resolve host address");
        return false;
    }
    show(Step::Connecting);
    SocketResult step = SocketResult::Failed;
    bool opened = false;
    for (size_t i = 0; i < addresses.size(); ++i) {
        if (stopped(result))
            return false;
        connectAttempts.push_back(addresses[i].text());
        if (!socket.open(addresses[i].family()))
            continue;
        opened = true;
        step = connectOnce(socket, addresses[i], settings.stallTimeoutMs, i + 1 < addresses.size());
        if (step == SocketResult::Ok)
            return !stopped(result);
        socket.close();
        if (step == SocketResult::Cancelled || Socket::Clock::now() >= m_deadline)
            break;
    }
    if (!opened) {
        result = fail("Error - Invalid socket");
        return false;
    }
    if (step == SocketResult::TimedOut)
        noteTimeOut();
    result = socketFailure(step, "Error - Could not connect to host");
    return false;
}

// One connection attempt on an open socket. The stall time-out bounds each
// attempt; while other addresses remain, an attempt also gives up after
// connectAttemptMs, so that one address that swallows packets does not hold
// back the ones after it.
SocketResult FetchAgent::connectOnce(
    Socket& socket, const SocketAddress& to, int stallTimeoutMs, bool moreToTry)
{
    armSocket(socket, stallTimeoutMs);
    int limit = stallTimeoutMs;
    if (moreToTry && (limit < 0 || limit > connectAttemptMs))
        limit = connectAttemptMs;
    socket.setTimeout(limit);
    SocketResult step = socket.connect(to);
    socket.setTimeout(stallTimeoutMs);
    return step;
}

std::string FetchAgent::silentHostKey() const
{
    return SilentHosts::key(url.getHost(), url.getPort());
}

void FetchAgent::noteTimeOut()
{
    if (m_silentHosts)
        m_silentHosts->timedOut(silentHostKey());
}

void FetchAgent::noteAnswer()
{
    if (m_silentHosts)
        m_silentHosts->answered(silentHostKey());
}

// The agent's stop, the exchange's deadline and the stall limit govern every
// call on the socket, on a new connection and on a reused one alike.
void FetchAgent::armSocket(Socket& socket, int stallTimeoutMs)
{
    socket.setStopSignal(&m_stop);
    socket.setDeadline(m_deadline);
    socket.setTimeout(stallTimeoutMs);
}

// The proxy's address when one is set, else the addresses of the URL's host;
// empty when the host cannot be resolved.
std::vector<SocketAddress> FetchAgent::serverAddresses(const HttpSettings::Values& settings) const
{
    if (settings.proxyAddress != 0)
        return { SocketAddress::fromIPv4(settings.proxyAddress, static_cast<uint16_t>(settings.proxyPort)) };
    return NameResolver::resolve(url.getHost(), static_cast<uint16_t>(url.getPort()));
}

// For an https address: through a proxy, the CONNECT tunnel first; then the
// TLS handshake with the server, which must prove it is the URL's host. A
// failure never falls back to plain HTTP.
bool FetchAgent::secureConnection(Socket& socket, int& result)
{
    if (!url.isHttps())
        return true;
    HttpSettings::Values settings = currentSettings();
    if (settings.proxyAddress != 0 && !openTunnel(socket, result))
        return false;
    m_connection->tlsContext = settings.tls ? settings.tls : defaultTlsContext();
    if (!m_connection->tlsContext) {
        result = fail("Error - Secure connection failed");
        return false;
    }
    auto stream = std::make_unique<TlsStream>(socket, *m_connection->tlsContext);
    SocketResult step
        = stream->handshake(static_cast<const char*>(url.getHost()), static_cast<uint16_t>(url.getPort()));
    if (step != SocketResult::Ok) {
        if (step == SocketResult::TimedOut)
            noteTimeOut();
        result = step == SocketResult::Failed ? fail(stream->failureText()) : socketFailure(step, "");
        return false;
    }
    m_connection->tls = std::move(stream);
    return !stopped(result);
}

// Asks the proxy for a tunnel to the URL's host and port; the proxy never sees
// the request itself.
bool FetchAgent::openTunnel(Socket& socket, int& result)
{
    std::string authority = connectAuthority(url);
    std::string request = "CONNECT " + authority + " HTTP/1.1\r\nHost: " + authority + "\r\n\r\n";
    SocketResult step = socket.sendAll(request.data(), request.size());
    TunnelReply reply;
    char buffer[512];
    while (step == SocketResult::Ok && reply.status() == TunnelReply::Status::NeedMore) {
        size_t got = 0;
        step = socket.receive(buffer, sizeof buffer, &got);
        if (step == SocketResult::Ok && got == 0)
            break;
        if (step == SocketResult::Ok)
            reply.feed(buffer, got);
    }
    if (step != SocketResult::Ok) {
        result = socketFailure(step, "Error - Could not connect to host");
        return false;
    }
    if (reply.status() == TunnelReply::Status::Refused) {
        result = fail(("Error - Proxy refused the tunnel: " + reply.statusLine()).c_str());
        return false;
    }
    if (reply.status() != TunnelReply::Status::Open) {
        result = fail("Error - Proxy did not open a tunnel");
        return false;
    }
    return !stopped(result);
}

SocketResult FetchAgent::transmit(const std::string& bytes)
{
    ServerConnection& c = *m_connection;
    return c.tls ? c.tls->sendAll(bytes.data(), bytes.size()) : c.socket.sendAll(bytes.data(), bytes.size());
}

SocketResult FetchAgent::take(char* buffer, size_t capacity, size_t* received)
{
    ServerConnection& c = *m_connection;
    return c.tls ? c.tls->receive(buffer, capacity, received) : c.socket.receive(buffer, capacity, received);
}

bool FetchAgent::sendRequest(int& result)
{
    show(Step::Sending);
    std::string request;
    buildRequest(request);
    SocketResult step = transmit(request);
    if (step != SocketResult::Ok) {
        m_staleConnection = m_reusedConnection && step == SocketResult::Failed;
        result = socketFailure(step, "Error - Could not send request to host");
        return false;
    }
    if (m_pool)
        m_pool->countExchange();
    // The times count from the first request of the exchange, so that a
    // redirected page's time includes its redirects; a request sent again
    // on a fresh connection restarts them.
    if (measures.redirects == 0)
        m_sentAt = Socket::Clock::now();
    return !stopped(result);
}

std::int64_t FetchAgent::msSinceSent() const
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(Socket::Clock::now() - m_sentAt).count();
}

// Reads until the response's framing says it ended, the server closes, or a
// stop is requested; the decoded response goes to the sink or into
// `response`.
bool FetchAgent::receiveResponse(int& result)
{
    show(Step::Receiving);
    releaseBudget();
    m_budget = currentSettings().budget;
    const bool received = receiveBody(result);
    if (m_budget)
        m_budget->endResponse(this);
    return received;
}

bool FetchAgent::receiveBody(int& result)
{
    ResponseDecoder decoder;
    if (asksForCompression())
        decoder.decodeContent(cap());
    std::string piece;
    if (!m_receiveBuffer)
        m_receiveBuffer = std::make_unique<char[]>(receiveBufferSize);
    char* buffer = m_receiveBuffer.get();
    bool reserved = false;
    bool anyReceived = false;
    bool framedEnd = false;
    std::int64_t wireBytes = 0;
    for (;;) {
        size_t got = 0;
        SocketResult step = take(buffer, receiveBufferSize, &got);
        if (!anyReceived && m_reusedConnection
            && (step == SocketResult::Failed || (step == SocketResult::Ok && got == 0))) {
            m_staleConnection = true;
            return dropResponse(
                result, socketFailure(SocketResult::Failed, "Error - Could not receive data from host"));
        }
        if (!anyReceived && got > 0) {
            measures.firstByteMs = msSinceSent();
            noteAnswer();
        }
        wireBytes += static_cast<std::int64_t>(got);
        if (!anyReceived && step == SocketResult::TimedOut)
            noteTimeOut();
        anyReceived = anyReceived || got > 0;
        if (step != SocketResult::Ok)
            return dropResponse(result, socketFailure(step, "Error - Could not receive data from host"));
        piece.clear();
        ResponseDecoder::Status decoded = got ? decoder.feed(buffer, got, piece) : decoder.finish(piece);
        bool headJustEnded = !reserved && decoder.headComplete();
        if (headJustEnded) {
            reserveBody(decoder.contentLength(), piece.size());
            reserved = true;
            if (dataSink && !passesToSink(piece, decoder.headLength()))
                break;
        }
        if (!deliver(piece))
            return dropResponse(result, stopRequested.load() ? cancel() : fail("Error - Page too large"));
        framedEnd = got > 0 && decoded == ResponseDecoder::Status::Done;
        // A head that cannot be framed fails even where only the head is wanted.
        if (!decoder.problem().empty())
            return dropResponse(result, fail(decoder.problem().c_str()));
        if (headJustEnded && endsAtHead())
            break;
        if (decoded == ResponseDecoder::Status::Malformed)
            return dropResponse(result, fail("Error - Could not receive data from host"));
        if (decoded == ResponseDecoder::Status::Truncated)
            return dropResponse(result, fail("Error - Connection closed before the whole page arrived"));
        if (decoded == ResponseDecoder::Status::Damaged)
            return dropResponse(result, fail("Error - Compressed page is damaged"));
        if (decoded == ResponseDecoder::Status::TooLarge)
            return dropResponse(result, fail("Error - Page too large"));
        if (got == 0 || decoded == ResponseDecoder::Status::Done || stopRequested.load())
            break;
        // Nothing more of a robots.txt file would be kept.
        if (robotsFile && m_textEnded)
            break;
    }
    m_keepIdleMs = idleAllowanceMs(decoder, framedEnd);
    measures.timeMs = msSinceSent();
    measures.wireBodyBytes
        = std::max<std::int64_t>(0, wireBytes - static_cast<std::int64_t>(decoder.headLength()));
    if (!dataSink) {
        if (robotsFile) {
            std::string_view received(m_accumulated.data(), m_accumulated.size());
            robotsBody = received.substr(bodyOffset(received));
        } else if (m_keepsZeroBytes) {
            const std::string text = utf16BodyAsUtf8(m_accumulated.data(), m_accumulated.size());
            m_accumulated.assign(text.begin(), text.end());
        } else if (m_zeroBytesSeen) {
            endText();
        }
        m_accumulated.push_back('\0');
        response = m_accumulated.data();
        decltype(m_accumulated)().swap(m_accumulated);
    }
    return true;
}

// A connection carries another exchange only when this response ended where
// its framing said, nothing followed it, and the server did not ask to close.
int FetchAgent::idleAllowanceMs(const ResponseDecoder& decoder, bool framedEnd) const
{
    if (!m_reuse || !framedEnd || decoder.overran() || !decoder.keepsConnection() || stopRequested.load())
        return 0;
    if (m_connection->tls && m_connection->tls->hasUnreadInput())
        return 0;
    const int serverSeconds = decoder.keepAliveSeconds();
    if (serverSeconds >= 0 && serverSeconds < ConnectionPool::idleLimitMs / 1000)
        return serverSeconds * 1000;
    return ConnectionPool::idleLimitMs;
}

// For an htmlOnly exchange whose head names a media type other than HTML:
// keeps only the head of what was received, so the body is never read.
bool FetchAgent::endsAtHead()
{
    if (linkCheck && !dataSink) {
        // A HEAD response has no body whatever its Content-Length says, and
        // the body of a GET is not wanted.
        Str received(std::string(m_accumulated.begin(), m_accumulated.end()).c_str());
        m_accumulated.resize(static_cast<size_t>(responseBodyStart(received)));
        return true;
    }
    if (!htmlOnly || dataSink)
        return false;
    Str received(std::string(m_accumulated.begin(), m_accumulated.end()).c_str());
    Str mediaType;
    if (responseMediaType(received, mediaType) != 0 || isHtmlMediaType(mediaType))
        return false;
    m_accumulated.resize(static_cast<size_t>(responseBodyStart(received)));
    return true;
}

// In the sink form, once the head arrived: keeps it in `response` and says
// whether the response goes to the sink, which takes successful responses
// only (and text without a status line, which has no head).
bool FetchAgent::passesToSink(const std::string& piece, size_t headLength)
{
    response = Str(piece.substr(0, headLength).c_str());
    const int status = parseStatusCodeRaw(piece.data(), static_cast<int>(piece.size()));
    m_sinkFed = headLength == 0 || (status >= 200 && status <= 299);
    return m_sinkFed;
}

bool FetchAgent::dropResponse(int& result, int failure)
{
    decltype(m_accumulated)().swap(m_accumulated);
    releaseBudget();
    result = failure;
    return false;
}

// Classifies the received response: error pages fail the exchange, redirects
// are followed, a 304 brings the cached copy.
FetchAgent::Outcome FetchAgent::interpretResponse(int& result)
{
    if (stopRequested.load()) {
        // A stop during the transfer discards it.
        cachedCopy.clear();
        result = cancel();
        return Outcome::Finished;
    }
    if (robotsFile)
        return interpretRobotsFile(result);
    if (linkCheck)
        return interpretCheckedLink(result);
    if (classifyResponse(response, errorText, statusCode)) {
        if (statusCode == 401)
            extractRealm(response, authRealm);
        result = failWithoutCopy(nullptr);
        return Outcome::Finished;
    }
    if (statusCode == 301 || statusCode == 302
        || (fileDownload && (statusCode == 303 || statusCode == 307 || statusCode == 308)))
        return followRedirect(result);
    if (dataSink && !m_sinkFed) {
        // The first line of the head, as an error page's text is.
        Str line;
        const int lineFeed = response.find('\n', 0, 1);
        response.substr(0, lineFeed < 0 ? response.len() : lineFeed, line);
        line.strip();
        errorText = line;
        result = failWithoutCopy(nullptr);
        return Outcome::Finished;
    }
    if (statusCode == 304 && ifModifiedSince.len() > 0 && cachedCopy.len() > 0)
        response = cachedCopy;
    cachedCopy.clear();
    m_finalState = AGENT_DONE;
    result = 0;
    return Outcome::Finished;
}

// A robots.txt response: its status is the answer, whatever it is (RFC 9309,
// 2.3.1: success, unavailable and unreachable mean different things), and a
// redirect of any kind is followed.
FetchAgent::Outcome FetchAgent::interpretRobotsFile(int& result)
{
    statusCode = parseStatusCode(response);
    switch (statusCode) {
    case 301:
    case 302:
    case 303:
    case 307:
    case 308:
        return followRedirect(result);
    default:
        cachedCopy.clear();
        m_finalState = AGENT_DONE;
        result = 0;
        return Outcome::Finished;
    }
}

// A checked link's status is the answer, except that a redirect is followed
// and a refused HEAD is asked again as GET.
FetchAgent::Outcome FetchAgent::interpretCheckedLink(int& result)
{
    statusCode = parseStatusCode(response);
    if ((statusCode == 405 || statusCode == 501) && !m_headRefused) {
        m_headRefused = true;
        return Outcome::Redirect;
    }
    if (isAnyRedirect(statusCode))
        return followRedirect(result);
    m_finalState = AGENT_DONE;
    result = 0;
    return Outcome::Finished;
}

// A redirect is followed only to an http or https address of an HTML page
// (of any resource for a robots.txt file); any other target fails the page,
// so that neither the crawl nor the cache takes the redirect itself for the
// page.
FetchAgent::Outcome FetchAgent::followRedirect(int& result)
{
    Str location;
    URL target;
    if (getHeader("Location", response, location) == 0 && isFetchableLocation(location))
        target.setURL(url, location, pathRule);
    if (!target.isWeb() || target.getHost().len() == 0) {
        result = failWithoutCopy("Error - Redirect to an address that cannot be fetched");
        return Outcome::Finished;
    }
    if (!robotsFile && !fileDownload && !linkCheck && !target.isHtml()
        && !(htmlOnly && PageCandidate::isCandidate(target))) {
        result = failWithoutCopy("Error - Redirect to a page that is not HTML");
        return Outcome::Finished;
    }
    url = target;
    // The cached copy and its date are of the address asked for: the next
    // request asks for the whole response, which a 304 would leave empty.
    cachedCopy.clear();
    ifModifiedSince.clear();
    ++measures.redirects;
    return Outcome::Redirect;
}

// Fails the exchange with `message` (errorText as it is when none) and drops
// the response and the cached copy.
int FetchAgent::failWithoutCopy(const char* message)
{
    if (message)
        errorText = message;
    response.clear();
    cachedCopy.clear();
    m_finalState = AGENT_FAILED;
    return 1;
}
