#include "retrieval/FetchAgent.h"

#include "retrieval/HttpSettings.h"
#include "retrieval/ResponseDecoder.h"
#include "retrieval/ResponseHelpers.h"
#include "platform/WorkSignal.h"

#include <cstring>
#include <system_error>

namespace {

const char* const stepMessages[] = {
    "",
    "resolving host address",
    "connecting to host",
    "sending request to host",
    "receiving data from host",
};

const size_t receiveBufferSize = 4096;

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

} // namespace

FetchAgent::FetchAgent(const HttpSettings* settings)
    : m_settings(settings)
{
}

FetchAgent::~FetchAgent()
{
    requestStop();
    if (m_thread.joinable())
        m_thread.join();
}

bool FetchAgent::prepare(const URL& target)
{
    if (state.load() != AGENT_IDLE || target.getType() != 1)
        return false;
    if (m_thread.joinable())
        m_thread.join();
    m_stop.reset();
    stopRequested.store(0);
    callCancelled.store(0);
    m_step.store(0);
    m_publishedStep = 0;
    url = target;
    statusCode = 0;
    response.clear();
    errorText.clear();
    authRealm.clear();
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
    state.store(AGENT_BUSY);
    try {
        m_thread = std::thread([this] { threadBody(); });
    } catch (const std::system_error&) {
        errorText = "Error - Couldn't launch thread";
        state.store(AGENT_FAILED);
        return 1;
    }
    return 0;
}

int FetchAgent::fetchNow(const URL& target) { return fetchNow(target, nullptr, nullptr); }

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
    if (m_thread.joinable())
        m_thread.join();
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
    if (m_thread.joinable())
        m_thread.join();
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
    m_realm.clear();
    m_step.store(0);
    m_publishedStep = 0;
    m_stop.reset();
    std::vector<char>().swap(m_accumulated);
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
    return fail(message);
}

int FetchAgent::runExchange()
{
    for (int redirects = 0;; ++redirects) {
        int result = 1;
        if (exchangeOnce(result) == Outcome::Finished)
            return result;
        if (redirects >= maxRedirects)
            return fail("Error - Too many redirects");
    }
}

void FetchAgent::buildRequest(std::string& request) const
{
    HttpSettings::Values settings;
    if (m_settings)
        settings = m_settings->values();
    else
        settings.authEnabled = 0;

    const char* host = url.getHost();
    uint16_t port = static_cast<uint16_t>(url.getPort());
    request = "GET ";
    if (settings.proxyAddress != 0) {
        request += "http://";
        request += host;
        if (port != 80)
            request += ":" + std::to_string(port);
    }
    std::string path = std::string(static_cast<const char*>(url.getDir())) + static_cast<const char*>(url.getFilename());
    request += path.empty() ? "/" : path;
    request += " HTTP/1.1\r\n";
    if (settings.sendUserAgent) {
        request += "User-Agent: ";
        request += static_cast<const char*>(settings.userAgent);
        request += "\r\n";
    }
    request += "Host: ";
    request += host;
    request += "\r\n";

    Str user, password;
    if (settings.authEnabled && m_realm.len() > 0 && m_settings->lookupCredentials(m_realm, user, password) == 0) {
        Str pair(user);
        pair.cat(":").cat(password);
        request += "Authorization: Basic " + standardBase64(pair) + "\r\n";
    }
    if (ifModifiedSince.len() > 0) {
        request += "If-Modified-Since: ";
        request += static_cast<const char*>(ifModifiedSince);
        request += "\r\n";
    }
    // HTTP/1.1 servers keep a connection open unless told otherwise, and the
    // response ends when the server closes (RFC 9112, section 9.6).
    request += "Connection: close\r\n";
    request += "Accept: */*\r\n\r\n";
}

// Hands one decoded piece on: to the sink, or into the accumulated response,
// whose text ends at the piece's first zero byte. False when the response
// grew beyond its cap.
bool FetchAgent::deliver(const std::string& piece)
{
    if (piece.empty())
        return true;
    if (dataSink) {
        dataSink(sinkContext, piece.data(), static_cast<int>(piece.size()));
        return true;
    }
    size_t length = strnlen(piece.data(), piece.size());
    if (m_accumulated.size() + length > maxResponseBytes)
        return false;
    size_t need = m_accumulated.size() + length + 1;
    if (need > m_accumulated.capacity()) {
        // Grow by half again: linear total cost, and less slack than doubling.
        size_t grown = m_accumulated.capacity() + m_accumulated.capacity() / 2;
        m_accumulated.reserve(need > grown ? need : grown);
    }
    m_accumulated.insert(m_accumulated.end(), piece.data(), piece.data() + length);
    return true;
}

FetchAgent::Outcome FetchAgent::exchangeOnce(int& result)
{
    // 1-2: start afresh, stop when asked.
    response.clear();
    m_accumulated.clear();
    show(Step::Resolving);
    if (stopRequested.load()) {
        result = cancel();
        return Outcome::Finished;
    }

    // 3-5: socket and target address (the proxy when one is set).
    Socket socket;
    if (!socket.open()) {
        result = fail("Error - Invalid socket");
        return Outcome::Finished;
    }
    HttpSettings::Values settings;
    if (m_settings)
        settings = m_settings->values();
    socket.setStopSignal(&m_stop);
    socket.setTimeout(settings.stallTimeoutMs);
    IPv4Address address;
    uint16_t port;
    if (settings.proxyAddress != 0) {
        address = settings.proxyAddress;
        port = static_cast<uint16_t>(settings.proxyPort);
    } else {
        address = resolveIPv4(url.getHost());
        port = static_cast<uint16_t>(url.getPort());
    }
    if (address == 0) {
        result = fail("Error - Could not resolve host address");
        return Outcome::Finished;
    }

    // 6-8: connect.
    show(Step::Connecting);
    if (stopRequested.load()) {
        result = cancel();
        return Outcome::Finished;
    }
    SocketResult step = socket.connect(address, port);
    if (step != SocketResult::Ok) {
        result = socketFailure(step, "Error - Could not connect to host");
        return Outcome::Finished;
    }
    if (stopRequested.load()) {
        result = cancel();
        return Outcome::Finished;
    }

    // 9-10: send the request.
    show(Step::Sending);
    std::string request;
    buildRequest(request);
    step = socket.sendAll(request.data(), request.size());
    if (step != SocketResult::Ok) {
        result = socketFailure(step, "Error - Could not send request to host");
        return Outcome::Finished;
    }
    if (stopRequested.load()) {
        result = cancel();
        return Outcome::Finished;
    }

    // 11-12: receive until the server closes (or a chunked body ends).
    show(Step::Receiving);
    ResponseDecoder decoder;
    std::string piece;
    char buffer[receiveBufferSize];
    bool reserved = false;
    for (;;) {
        size_t got = 0;
        step = socket.receive(buffer, sizeof buffer, &got);
        if (step != SocketResult::Ok) {
            m_accumulated.clear();
            result = socketFailure(step, "Error - Could not receive data from host");
            return Outcome::Finished;
        }
        piece.clear();
        if (got == 0)
            decoder.finish(piece);
        ResponseDecoder::Status decoded = got ? decoder.feed(buffer, got, piece) : ResponseDecoder::Status::More;
        if (!reserved && decoder.headComplete() && !dataSink) {
            // A stated length lets the buffer be sized once.
            long long expected = decoder.contentLength();
            if (expected > 0 && static_cast<unsigned long long>(expected) < maxResponseBytes)
                m_accumulated.reserve(piece.size() + static_cast<size_t>(expected) + 1);
            reserved = true;
        }
        if (!deliver(piece)) {
            m_accumulated.clear();
            result = fail("Error - Page too large");
            return Outcome::Finished;
        }
        if (decoded == ResponseDecoder::Status::Malformed) {
            m_accumulated.clear();
            result = fail("Error - Could not receive data from host");
            return Outcome::Finished;
        }
        if (got == 0 || decoded == ResponseDecoder::Status::Done || stopRequested.load())
            break;
    }
    socket.close();
    if (!dataSink) {
        m_accumulated.push_back('\0');
        response = m_accumulated.data();
        std::vector<char>().swap(m_accumulated);
    }

    // 13: a stop during the transfer discards it.
    if (stopRequested.load()) {
        cachedCopy.clear();
        result = cancel();
        return Outcome::Finished;
    }

    // 14: error pages fail the exchange.
    if (classifyResponse(response, errorText, statusCode)) {
        if (statusCode == 401)
            extractRealm(response, authRealm);
        response.clear();
        cachedCopy.clear();
        m_finalState = AGENT_FAILED;
        result = 1;
        return Outcome::Finished;
    }

    // 15: redirects to HTML pages are followed; 304 brings the cached copy.
    if (statusCode == 301 || statusCode == 302) {
        Str location;
        if (getHeader("Location", response, location) == 0) {
            // A relative reference ("/moved.html") is legal in Location and
            // is resolved against the address just fetched; an absolute one
            // resolves to itself.
            URL target;
            target.setURL(url, location);
            if (target.isHtml()) {
                url = target;
                cachedCopy.clear();
                return Outcome::Redirect;
            }
        }
    } else if (statusCode == 304 && ifModifiedSince.len() > 0 && cachedCopy.len() > 0) {
        response = cachedCopy;
    }

    // 16: done.
    cachedCopy.clear();
    m_finalState = AGENT_DONE;
    result = 0;
    return Outcome::Finished;
}
