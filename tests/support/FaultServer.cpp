/*
 * Runs a scripted HTTP peer on loopback for tests. A listener thread accepts connections and gives
 * each its own thread, where the handler drives a FaultConnection through reads, sends, pauses and
 * closes. One stop signal is shared by the listener, every connection socket and the relay's poll,
 * so raising it in stop ends all waits before the threads are joined. Request heads read by any
 * connection are appended, under m_readMutex, to a shared list that tests inspect. Static
 * factories build common handlers, and base64 helps build expected authorization headers.
 */
#include "FaultServer.h"

#include <arpa/inet.h>
#include <chrono>
#include <poll.h>

namespace {

// After this many accepted connections, the accept loop returns and takes no more.
const int maxConnections = 512;
// Checked before each read, so a head may exceed this by up to one buffer less a byte (4095 bytes)
// before the loop ends.
const size_t maxRequestHead = 64 * 1024;

} // namespace

FaultConnection::FaultConnection(FaultServer& server, Socket socket)
    : m_server(server)
    , m_socket(std::move(socket))
{
    // Ties this socket's waits to the server's stop signal.
    m_socket.setStopSignal(&server.m_stop);
}

std::string FaultConnection::readRequest()
{
    std::string head;
    m_socket.setTimeout(5000);
    char buffer[4096];
    while (head.size() < maxRequestHead) {
        size_t got = 0;
        if (m_socket.receive(buffer, sizeof buffer, &got) != SocketResult::Ok || got == 0)
            break;
        head.append(buffer, got);
        // Searches the whole head each time, so a blank line split across two reads is still
        // found.
        if (head.find("\r\n\r\n") != std::string::npos || head.find("\n\n") != std::string::npos)
            break;
    }
    // Recorded even when empty or cut short by a timeout, a close or the size cap.
    m_server.record(head);
    return head;
}

bool FaultConnection::send(const std::string& bytes)
{
    m_socket.setTimeout(5000);
    return m_socket.sendAll(bytes.data(), bytes.size()) == SocketResult::Ok;
}

void FaultConnection::stall()
{
    m_socket.setTimeout(30000);
    char buffer[4096];
    // Reads and discards anything the client sends, returning on close, error, timeout or stop.
    for (int rounds = 0; rounds < 1000; ++rounds) {
        size_t got = 0;
        if (m_socket.receive(buffer, sizeof buffer, &got) != SocketResult::Ok || got == 0)
            return;
    }
}

bool FaultConnection::pause(int milliseconds)
{
    m_socket.setTimeout(milliseconds);
    char buffer[4096];
    size_t got = 0;
    SocketResult waited = m_socket.receive(buffer, sizeof buffer, &got);
    // TimedOut means the full wait passed. Data arriving also counts as success, though it ends
    // the wait early and is dropped. A close or a stop gives false.
    return waited == SocketResult::TimedOut || (waited == SocketResult::Ok && got > 0);
}

namespace {

// Moves what `from` has to `to`; false once `from` closed or either failed.
bool forward(Socket& from, Socket& to, std::string* copy)
{
    char buffer[16384];
    size_t got = 0;
    if (from.receive(buffer, sizeof buffer, &got) != SocketResult::Ok || got == 0)
        return false;
    if (copy)
        copy->append(buffer, got);
    return to.sendAll(buffer, got) == SocketResult::Ok;
}

} // namespace

std::string FaultConnection::relayTo(uint16_t port)
{
    std::string fromClient;
    Socket upstream;
    upstream.setStopSignal(&m_server.m_stop);
    upstream.setTimeout(5000);
    m_socket.setTimeout(5000);
    // If the upstream cannot be reached, nothing is forwarded and an empty string comes back.
    if (!upstream.open() || upstream.connect(htonl(INADDR_LOOPBACK), port) != SocketResult::Ok)
        return fromClient;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
        // The stop signal's descriptor is polled beside both sockets, and the one-second poll
        // timeout lets the deadline be checked even when no data moves.
        pollfd p[3] = { { m_socket.fd(), POLLIN, 0 }, { upstream.fd(), POLLIN, 0 },
            { m_server.m_stop.fd(), POLLIN, 0 } };
        if (::poll(p, 3, 1000) < 0 || p[2].revents)
            break;
        if (p[0].revents && !forward(m_socket, upstream, &fromClient))
            break;
        if (p[1].revents && !forward(upstream, m_socket, nullptr))
            break;
    }
    return fromClient;
}

void FaultConnection::reset()
{
    m_socket.abortiveClose();
}

FaultServer::FaultServer(FaultHandler handler)
    : m_handler(std::move(handler))
{
    // Listening on port 0 picks a free port. If the stop signal or the listener fails, m_port
    // stays 0, ok() reports false and no thread is started.
    if (!m_stop.valid() || !m_listener.listen(htonl(INADDR_LOOPBACK), 0))
        return;
    m_listener.setStopSignal(&m_stop);
    m_port = m_listener.localPort();
    if (m_port != 0)
        m_acceptThread = std::thread([this] { acceptLoop(); });
}

FaultServer::~FaultServer()
{
    stop();
}

void FaultServer::stop()
{
    // Raising the stop first ends the blocking accept and every connection's waits, so the joins
    // below cannot hang on them.
    m_stop.raise();
    if (m_acceptThread.joinable())
        m_acceptThread.join();
    // Taken only after the accept thread has been joined, so no handler thread can be added after
    // the swap; the swap happens under the lock and the joins happen without it.
    std::vector<std::thread> threads;
    {
        std::lock_guard<std::mutex> hold(m_mutex);
        threads.swap(m_threads);
    }
    for (std::thread& thread : threads)
        thread.join();
    m_listener.close();
}

void FaultServer::acceptLoop()
{
    while (m_connections.load() < maxConnections) {
        Socket client;
        if (m_listener.accept(client) != SocketResult::Ok)
            return;
        // Counted before the thread starts, so connectionCount includes connections whose handlers
        // are still running.
        m_connections.fetch_add(1);
        std::lock_guard<std::mutex> hold(m_mutex);
        // The socket is moved into the thread's closure; the connection built from it closes when
        // the handler returns and it goes out of scope.
        m_threads.emplace_back([this, socket = std::move(client)]() mutable {
            FaultConnection connection(*this, std::move(socket));
            m_handler(connection);
        });
    }
}

void FaultServer::record(const std::string& request)
{
    std::lock_guard<std::mutex> hold(m_readMutex);
    m_requests.push_back(request);
}

std::vector<std::string> FaultServer::requests() const
{
    std::lock_guard<std::mutex> hold(m_readMutex);
    return m_requests;
}

std::string FaultServer::lastRequest() const
{
    std::lock_guard<std::mutex> hold(m_readMutex);
    // Before any request has been read, this returns an empty string.
    return m_requests.empty() ? std::string() : m_requests.back();
}

std::string FaultServer::url(const std::string& path) const
{
    return "http://127.0.0.1:" + std::to_string(m_port) + path;
}

std::string FaultServer::hostPort() const
{
    return "127.0.0.1:" + std::to_string(m_port);
}

FaultHandler FaultServer::reply(std::string bytes)
{
    return [bytes = std::move(bytes)](FaultConnection& c) {
        c.readRequest();
        c.send(bytes);
    };
}

FaultHandler FaultServer::silent()
{
    return [](FaultConnection& c) { c.stall(); };
}

FaultHandler FaultServer::stallAfter(std::string bytes)
{
    return [bytes = std::move(bytes)](FaultConnection& c) {
        c.readRequest();
        c.send(bytes);
        c.stall();
    };
}

FaultHandler FaultServer::replyInPieces(std::vector<std::string> pieces)
{
    return [pieces = std::move(pieces)](FaultConnection& c) {
        c.readRequest();
        for (size_t i = 0; i < pieces.size(); ++i) {
            // A pause comes before every piece but the first; a client closing during a pause, or
            // a failed send, ends the reply.
            if ((i > 0 && !c.pause(50)) || !c.send(pieces[i]))
                return;
        }
    };
}

FaultHandler FaultServer::trickle(std::string bytes, int intervalMs)
{
    return [bytes = std::move(bytes), intervalMs](FaultConnection& c) {
        c.readRequest();
        for (char byte : bytes) {
            // Each byte is followed by a pause, the last one included.
            if (!c.send(std::string(1, byte)) || !c.pause(intervalMs))
                return;
        }
    };
}

FaultHandler FaultServer::resetAfterRequest()
{
    return [](FaultConnection& c) {
        c.readRequest();
        c.reset();
    };
}

FaultHandler FaultServer::basicAuth(
    std::string realm, std::string user, std::string password, std::string okResponse)
{
    std::string expected = "Authorization: Basic " + base64(user + ":" + password);
    std::string refusal = "HTTP/1.1 401 Unauthorized\r\nWWW-Authenticate: Basic realm=\"" + realm
        + "\"\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
    return [expected, refusal, okResponse = std::move(okResponse)](FaultConnection& c) {
        std::string request = c.readRequest();
        // The header must be followed by a line ending, so credentials that merely begin with the
        // expected value are refused.
        bool authorised = request.find(expected + "\r\n") != std::string::npos
            || request.find(expected + "\n") != std::string::npos;
        c.send(authorised ? okResponse : refusal);
    };
}

FaultHandler FaultServer::sequence(std::vector<std::string> responses)
{
    // Copies of the handler share the list and one counter through shared_ptr, so connections take
    // responses in order across threads. With two responses, the third connection's index 2 is
    // clamped to the last one.
    auto shared = std::make_shared<std::vector<std::string>>(std::move(responses));
    auto next = std::make_shared<std::atomic<size_t>>(0);
    return [shared, next](FaultConnection& c) {
        c.readRequest();
        // With an empty list, the handler reads the request and sends nothing.
        if (shared->empty())
            return;
        size_t index = next->fetch_add(1);
        c.send((*shared)[index < shared->size() ? index : shared->size() - 1]);
    };
}

std::string FaultServer::base64(const std::string& text)
{
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    size_t i = 0;
    // Each full group of three bytes becomes four characters of six bits each.
    for (; i + 2 < text.size(); i += 3) {
        unsigned v
            = (unsigned char)text[i] << 16 | (unsigned char)text[i + 1] << 8 | (unsigned char)text[i + 2];
        out += alphabet[v >> 18 & 63];
        out += alphabet[v >> 12 & 63];
        out += alphabet[v >> 6 & 63];
        out += alphabet[v & 63];
    }
    // One leftover byte gives two characters and "=="; two leftover bytes give three characters
    // and "=". For example, "a" becomes "YQ==".
    if (i + 1 == text.size()) {
        unsigned v = (unsigned char)text[i] << 16;
        out += alphabet[v >> 18 & 63];
        out += alphabet[v >> 12 & 63];
        out += "==";
    } else if (i + 2 == text.size()) {
        unsigned v = (unsigned char)text[i] << 16 | (unsigned char)text[i + 1] << 8;
        out += alphabet[v >> 18 & 63];
        out += alphabet[v >> 12 & 63];
        out += alphabet[v >> 6 & 63];
        out += '=';
    }
    return out;
}
