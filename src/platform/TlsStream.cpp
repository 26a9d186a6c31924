/*
 * Runs an OpenSSL client connection over two memory BIOs and moves the bytes between them and the
 * Socket: flush sends what OpenSSL queued in m_out, and fill feeds what the socket received into
 * m_in. handshake must come first: it builds the SSL object through setUp, then loops on
 * SSL_do_handshake with flush and fill, and finally sets m_established, which sendAll and receive
 * require. Every failure ends in failed(), which records the message for failureText and clears
 * OpenSSL's error queue. The "host:port" key ties the stream to the context's session cache, both
 * for the session offered and, through serverOf, for the new sessions stored.
 */
#include "platform/TlsStream.h"

#include "platform/TlsContext.h"

#include <arpa/inet.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

namespace {

const char* const kSecureConnectionFailed = "Error - Secure connection failed";
const size_t kChunk = 16 * 1024 + 512; // one full TLS record with its overhead

// The message for a certificate the verification refused.
const char* verifyFailureText(long code)
{
    // Issuer and self-signed problems all read as "not trusted"; any code not listed gets the
    // generic text.
    switch (code) {
    case X509_V_ERR_CERT_HAS_EXPIRED:
        return "Error - Certificate expired";
    case X509_V_ERR_CERT_NOT_YET_VALID:
        return "Error - Certificate not yet valid";
    case X509_V_ERR_HOSTNAME_MISMATCH:
    case X509_V_ERR_IP_ADDRESS_MISMATCH:
        return "Error - Certificate does not match host name";
    case X509_V_ERR_CERT_REVOKED:
        return "Error - Certificate revoked";
    case X509_V_ERR_DEPTH_ZERO_SELF_SIGNED_CERT:
    case X509_V_ERR_SELF_SIGNED_CERT_IN_CHAIN:
    case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT:
    case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT_LOCALLY:
    case X509_V_ERR_UNABLE_TO_VERIFY_LEAF_SIGNATURE:
    case X509_V_ERR_CERT_UNTRUSTED:
    case X509_V_ERR_INVALID_CA:
        return "Error - Certificate not trusted";
    default:
        return "Error - Certificate rejected";
    }
}

// The host without the brackets of an IPv6 literal.
std::string bareHost(const std::string& host)
{
    // "[::1]" gives "::1". A lone "[" is too short and stays as it is. Bracketed and bare forms
    // therefore share one cache key.
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']')
        return host.substr(1, host.size() - 2);
    return host;
}

bool isAddressLiteral(const std::string& host)
{
    // 16 bytes holds either an IPv6 address or an IPv4 one.
    unsigned char address[16];
    return ::inet_pton(AF_INET, host.c_str(), address) == 1
        || ::inet_pton(AF_INET6, host.c_str(), address) == 1;
}

} // namespace

TlsStream::TlsStream(Socket& socket, TlsContext& context)
    : m_socket(socket)
    , m_context(context)
{
}

TlsStream::~TlsStream()
{
    // Null when handshake was never called or SSL_new failed.
    if (!m_ssl)
        return;
    // Marks the session as ended in order (without waiting to send the
    // alert), so OpenSSL keeps it resumable.
    if (m_established) {
        SSL_set_quiet_shutdown(m_ssl, 1);
        SSL_shutdown(m_ssl);
    }
    SSL_free(m_ssl); // frees both buffers
}

const std::string* TlsStream::serverOf(SSL* ssl)
{
    // setUp stores the stream here; an SSL object made elsewhere gives null.
    auto* stream = static_cast<TlsStream*>(SSL_get_app_data(ssl));
    return stream ? &stream->m_server : nullptr;
}

bool TlsStream::resumed() const
{
    return m_ssl && m_established && SSL_session_reused(m_ssl) == 1;
}

SocketResult TlsStream::failed(const char* text)
{
    m_failure = text;
    ERR_clear_error();
    return SocketResult::Failed;
}

// Creates the connection state: host name check and SNI for a name, address
// check for a literal (RFC 6066 allows no address in SNI), and the server's
// cached session.
bool TlsStream::setUp(const std::string& host)
{
    m_ssl = SSL_new(m_context.handle());
    m_in = BIO_new(BIO_s_mem());
    m_out = BIO_new(BIO_s_mem());
    // The BIOs are not attached yet, so they are freed here. An m_ssl that was made stays for the
    // destructor to free.
    if (!m_ssl || !m_in || !m_out) {
        BIO_free(m_in);
        BIO_free(m_out);
        m_in = m_out = nullptr;
        return false;
    }
    // From here on m_ssl owns both BIOs.
    SSL_set_bio(m_ssl, m_in, m_out);
    // Lets onNewSession find m_server through serverOf.
    SSL_set_app_data(m_ssl, this);
    SSL_set_connect_state(m_ssl);
    std::string name = bareHost(host);
    if (isAddressLiteral(name)) {
        if (X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(m_ssl), name.c_str()) != 1)
            return false;
    } else {
        SSL_set_hostflags(m_ssl, X509_CHECK_FLAG_NO_PARTIAL_WILDCARDS);
        // Sends SNI and requires the certificate to match the name; partial-label wildcards are
        // refused.
        if (SSL_set_tlsext_host_name(m_ssl, name.c_str()) != 1 || SSL_set1_host(m_ssl, name.c_str()) != 1)
            return false;
    }
    // take gives a duplicate that carries its own reference; SSL_set_session keeps a reference of
    // its own, so ours is dropped.
    if (SSL_SESSION* session = m_context.sessions().take(m_server)) {
        SSL_set_session(m_ssl, session);
        SSL_SESSION_free(session);
    }
    return true;
}

SocketResult TlsStream::handshake(const std::string& host, uint16_t port)
{
    // A second handshake on the same stream fails.
    if (m_ssl)
        return failed(kSecureConnectionFailed);
    // This must be set before setUp, which looks up the cache by it: host "[::1]" with port 443
    // gives "::1:443".
    m_server = bareHost(host) + ":" + std::to_string(port);
    if (!setUp(host))
        return failed(kSecureConnectionFailed);
    for (;;) {
        ERR_clear_error();
        int done = SSL_do_handshake(m_ssl);
        int error = done == 1 ? SSL_ERROR_NONE : SSL_get_error(m_ssl, done);
        // Flushes before the error check, so the ClientHello, or an alert OpenSSL queued on
        // failure, still reaches the peer.
        SocketResult sent = flush();
        // Anything but success or a need for more input ends the handshake; the verify result
        // picks the message.
        if (error != SSL_ERROR_NONE && error != SSL_ERROR_WANT_READ)
            return handshakeFailure();
        if (sent != SocketResult::Ok)
            return sent == SocketResult::Failed ? failed(kSecureConnectionFailed) : sent;
        if (error == SSL_ERROR_NONE)
            break;
        // OpenSSL still wants input, but the peer has closed, so none will come.
        if (m_peerClosed)
            return failed(kSecureConnectionFailed);
        SocketResult got = fill();
        if (got != SocketResult::Ok)
            return got;
    }
    m_established = true;
    // resumed() checks m_established, so this must follow the line above.
    m_context.countHandshake(resumed());
    return SocketResult::Ok;
}

SocketResult TlsStream::handshakeFailure()
{
    // X509_V_OK means the certificate was not what failed, so the message is the generic one.
    long verified = SSL_get_verify_result(m_ssl);
    return failed(verified == X509_V_OK ? kSecureConnectionFailed : verifyFailureText(verified));
}

SocketResult TlsStream::sendAll(const void* data, size_t length, size_t* sent)
{
    if (sent)
        *sent = 0;
    if (!m_established)
        return failed(kSecureConnectionFailed);
    ERR_clear_error();
    size_t written = 0;
    // The output is a memory buffer, so the write takes every byte at once.
    if (length > 0 && SSL_write_ex(m_ssl, data, length, &written) != 1)
        return failed(kSecureConnectionFailed);
    SocketResult flushed = flush();
    // *sent stays 0 unless everything was flushed, even though OpenSSL took the bytes.
    if (flushed == SocketResult::Ok && sent)
        *sent = written;
    return flushed == SocketResult::Failed ? failed(kSecureConnectionFailed) : flushed;
}

bool TlsStream::hasUnreadInput() const
{
    // Buffered input counts in two places: SSL_pending holds decrypted bytes, and the m_in BIO
    // holds raw bytes not yet decrypted.
    return m_peerClosed || (m_ssl && SSL_pending(m_ssl) > 0) || (m_in && BIO_ctrl_pending(m_in) > 0);
}

SocketResult TlsStream::receive(void* buffer, size_t capacity, size_t* received)
{
    *received = 0;
    if (!m_established)
        return failed(kSecureConnectionFailed);
    for (;;) {
        ERR_clear_error();
        size_t got = 0;
        int done = SSL_read_ex(m_ssl, buffer, capacity, &got);
        int error = done == 1 ? SSL_ERROR_NONE : SSL_get_error(m_ssl, done);
        // Reads can queue bytes for the peer (a key update's answer).
        SocketResult sent = flush();
        if (error == SSL_ERROR_NONE) {
            *received = got;
            return SocketResult::Ok;
        }
        // ZERO_RETURN is the peer's close_notify. Once the socket has reported its end, any error
        // but a protocol error is also read as a close.
        if (error == SSL_ERROR_ZERO_RETURN || (m_peerClosed && error != SSL_ERROR_SSL))
            return SocketResult::Ok; // closed: 0 bytes
        if (error != SSL_ERROR_WANT_READ)
            return failed(kSecureConnectionFailed);
        // A stop or a deadline while sending ends the receive before waiting for more input.
        if (sent == SocketResult::Cancelled || sent == SocketResult::TimedOut)
            return sent;
        SocketResult filled = fill();
        if (filled != SocketResult::Ok)
            return filled;
    }
}

SocketResult TlsStream::flush()
{
    char chunk[kChunk];
    // Drains everything queued, one chunk at a time.
    while (BIO_ctrl_pending(m_out) > 0) {
        int taken = BIO_read(m_out, chunk, sizeof chunk);
        if (taken <= 0)
            break;
        SocketResult sent = m_socket.sendAll(chunk, static_cast<size_t>(taken));
        if (sent != SocketResult::Ok)
            return sent;
    }
    return SocketResult::Ok;
}

SocketResult TlsStream::fill()
{
    char chunk[kChunk];
    size_t got = 0;
    // The socket reports its end as Ok with 0 bytes.
    SocketResult result = m_socket.receive(chunk, sizeof chunk, &got);
    if (result == SocketResult::Failed)
        return failed(kSecureConnectionFailed);
    if (result != SocketResult::Ok)
        return result;
    if (got == 0) {
        // From now on an empty input reads as the end of the stream.
        m_peerClosed = true;
        // An empty memory BIO normally asks for a retry; a return of 0 makes it read as end of
        // file.
        BIO_set_mem_eof_return(m_in, 0);
        return SocketResult::Ok;
    }
    // got is at most kChunk, so the cast to int cannot overflow.
    if (BIO_write(m_in, chunk, static_cast<int>(got)) != static_cast<int>(got))
        return failed(kSecureConnectionFailed);
    return SocketResult::Ok;
}
