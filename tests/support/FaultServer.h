#pragma once

#include "platform/Socket.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class FaultServer;

// One accepted connection, handed to the server's handler on a thread of its
// own. Every wait ends when the server stops, and none lasts longer than a few
// seconds, so a handler cannot hang a test.
class FaultConnection {
public:
    FaultConnection(FaultServer& server, Socket socket);

    // Reads until the blank line that ends a request head (LF LF or CRLF CRLF),
    // the peer closes, 64 KiB arrived, or 5 s passed. The bytes are recorded in
    // the server's request list and returned.
    std::string readRequest();
    bool send(const std::string& bytes);
    // Waits without answering until the server stops or the peer closes
    // (at most 30 s).
    void stall();
    // Waits `milliseconds` without answering. False when the wait ended early
    // because the server stops or the peer closed.
    bool pause(int milliseconds);
    // Connects to 127.0.0.1:port and copies bytes both ways until either side
    // closes, the server stops, or 10 s pass (a tunnelling proxy). Returns
    // what the client sent through.
    std::string relayTo(uint16_t port);
    // Closes with a reset (RST) rather than an orderly close.
    void reset();
    // Closes normally; the handler returning does the same.
    void close() { m_socket.close(); }

private:
    FaultServer& m_server;
    Socket m_socket;
};

using FaultHandler = std::function<void(FaultConnection&)>;

// A small HTTP server on 127.0.0.1 (free port) that behaves as its handler
// says: answer with fixed bytes, never answer, stall, reset, send garbage,
// demand Basic authentication. It records the request head of every
// connection so tests can assert the exact request bytes.
//
//     FaultServer server(FaultServer::reply("HTTP/1.1 200 OK\r\n\r\nhi"));
//     ASSERT_TRUE(server.ok());
//     fetch(server.url("/a.html"));
//     EXPECT_EQ(server.lastRequest(), "GET /a.html HTTP/1.1\r\n...");
class FaultServer {
public:
    explicit FaultServer(FaultHandler handler);
    ~FaultServer(); // stops and joins every thread
    FaultServer(const FaultServer&) = delete;
    FaultServer& operator=(const FaultServer&) = delete;

    bool ok() const { return m_port != 0; }
    uint16_t port() const { return m_port; }
    // "http://127.0.0.1:PORT" + path.
    std::string url(const std::string& path) const;
    // "127.0.0.1:PORT", for proxy settings.
    std::string hostPort() const;

    // Request heads read so far, in arrival order.
    std::vector<std::string> requests() const;
    std::string lastRequest() const;
    int connectionCount() const { return m_connections.load(); }

    // Ends the accept loop and every connection; waits for their threads.
    void stop();

    // Ready-made handlers.
    // Reads the request, sends `bytes`, closes.
    static FaultHandler reply(std::string bytes);
    // Accepts and never reads or answers.
    static FaultHandler silent();
    // Reads the request, sends `bytes` (for example the headers), then stalls.
    static FaultHandler stallAfter(std::string bytes);
    // Reads the request, sends the pieces one after the other with a pause of
    // 50 ms between them (so the client reads them apart), closes.
    static FaultHandler replyInPieces(std::vector<std::string> pieces);
    // Reads the request, then sends `bytes` one byte at a time, `intervalMs`
    // apart, and closes; it gives up when the client goes away.
    static FaultHandler trickle(std::string bytes, int intervalMs);
    // Reads the request, then resets the connection.
    static FaultHandler resetAfterRequest();
    // Sends `okResponse` when the request carries "Authorization: Basic" with
    // user:password in standard Base64; otherwise a 401 naming `realm`.
    static FaultHandler basicAuth(
        std::string realm, std::string user, std::string password, std::string okResponse);
    // Answers each connection with the next response of the list (the last one
    // repeats).
    static FaultHandler sequence(std::vector<std::string> responses);

    // Standard Base64 (RFC 4648), for building expected headers.
    static std::string base64(const std::string& text);

private:
    friend class FaultConnection;
    void acceptLoop();
    void record(const std::string& request);

    FaultHandler m_handler;
    StopSignal m_stop;
    Socket m_listener;
    uint16_t m_port = 0;
    std::thread m_acceptThread;
    std::mutex m_mutex;
    std::vector<std::thread> m_threads; // guarded by m_mutex
    std::vector<std::string> m_requests; // guarded by m_mutex
    std::atomic<int> m_connections { 0 };
    mutable std::mutex m_readMutex;
};
