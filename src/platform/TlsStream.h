#pragma once

#include "platform/Socket.h"

#include <cstddef>
#include <cstdint>
#include <string>

class TlsContext;
struct ssl_st;
struct bio_st;

// A TLS client connection over a connected Socket. OpenSSL works on memory
// buffers and every byte goes through the socket's own calls, so the socket's
// stop signal, stall limit and deadline govern the handshake, sends and
// receives exactly as they govern plain ones: a stop ends a blocked handshake
// at once. The calls keep the Socket contract (receive gives 0 bytes once the
// peer closed); a Failed result carries a message in failureText().
//
// The server's certificate must chain to a trusted CA and name the host (a
// DNS name, or an IP address for an address literal), else the handshake
// fails and nothing is sent. The stream resumes the last session the server
// gave (the context's session cache) and counts the handshake as full or
// resumed.
class TlsStream {
public:
    // Neither is owned; both outlive the stream.
    TlsStream(Socket& socket, TlsContext& context);
    ~TlsStream();
    TlsStream(const TlsStream&) = delete;
    TlsStream& operator=(const TlsStream&) = delete;

    // `host` is the name or address literal the user gave (brackets around an
    // IPv6 literal are allowed); `port` keys the session cache.
    SocketResult handshake(const std::string& host, uint16_t port);
    SocketResult sendAll(const void* data, size_t length, size_t* sent = nullptr);
    SocketResult receive(void* buffer, size_t capacity, size_t* received);

    // After a Failed result: why, as "Error - ..." text.
    const char* failureText() const { return m_failure; }
    // Whether the handshake resumed an earlier session.
    bool resumed() const;
    // Whether the peer closed, or bytes arrived that no receive has taken
    // yet: either way the stream cannot carry another exchange.
    bool hasUnreadInput() const;

    // The "host:port" a connection was made for, for OpenSSL's callbacks.
    static const std::string* serverOf(ssl_st* ssl);

private:
    bool setUp(const std::string& host);
    SocketResult failed(const char* text);
    SocketResult handshakeFailure();
    // Sends what OpenSSL queued for the peer.
    SocketResult flush();
    // Receives what the socket has into OpenSSL's input.
    SocketResult fill();

    Socket& m_socket;
    TlsContext& m_context;
    ssl_st* m_ssl = nullptr;
    bio_st* m_in = nullptr; // owned by m_ssl once attached
    bio_st* m_out = nullptr;
    std::string m_server;
    bool m_peerClosed = false;
    bool m_established = false;
    const char* m_failure = "";
};
