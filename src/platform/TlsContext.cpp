#include "platform/TlsContext.h"

#include "platform/TlsStream.h"

#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509_vfy.h>

#include <utility>

namespace {

// The library's latest error as text, for messages.
std::string lastError()
{
    unsigned long code = ERR_get_error();
    ERR_clear_error();
    if (code == 0)
        return "unknown reason";
    char text[256];
    ERR_error_string_n(code, text, sizeof text);
    return text;
}

// OpenSSL hands each new session here: at the end of a TLS 1.2 handshake,
// and for TLS 1.3 when a ticket arrives after the handshake (with the first
// read). Returning 1 keeps the reference for the cache.
int onNewSession(SSL* ssl, SSL_SESSION* session)
{
    auto* context = static_cast<TlsContext*>(SSL_CTX_get_app_data(SSL_get_SSL_CTX(ssl)));
    const std::string* server = TlsStream::serverOf(ssl);
    if (!context || !server)
        return 0;
    context->sessions().store(*server, session);
    return 1;
}

// True when the file holds at least one certificate OpenSSL can read. Loads
// only that file, not the system's store.
bool usableCaFile(const std::string& caFile)
{
    X509_STORE* probe = X509_STORE_new();
    if (!probe)
        return false;
    const bool usable = X509_STORE_load_file(probe, caFile.c_str()) == 1;
    X509_STORE_free(probe);
    return usable;
}

} // namespace

std::shared_ptr<TlsContext> TlsContext::create(const std::string& caFile, std::string& problem)
{
    if (!caFile.empty() && !usableCaFile(caFile)) {
        problem = "cannot use the CA file '" + caFile + "': " + lastError();
        return nullptr;
    }
    return std::shared_ptr<TlsContext>(new TlsContext(caFile));
}

TlsContext::TlsContext(std::string caFile)
    : m_caFile(std::move(caFile))
{
}

TlsContext::~TlsContext()
{
    SSL_CTX_free(m_ctx);
}

SSL_CTX* TlsContext::handle() const
{
    std::call_once(m_built, [this] { build(); });
    return m_ctx;
}

void TlsContext::build() const
{
    SSL_CTX* ctx = SSL_CTX_new(TLS_client_method());
    if (!ctx) {
        ERR_clear_error();
        return;
    }
    SSL_CTX_set_min_proto_version(ctx, TLS1_2_VERSION);
    SSL_CTX_set_verify(ctx, SSL_VERIFY_PEER, nullptr);
    // A server that closes without close_notify ends the stream like a plain
    // close; HTTP's own framing tells a complete response from a cut one.
    SSL_CTX_set_options(ctx, SSL_OP_IGNORE_UNEXPECTED_EOF);
    if (SSL_CTX_set_default_verify_paths(ctx) != 1)
        ERR_clear_error(); // no system store: only the CA file is trusted
    if (!m_caFile.empty() && SSL_CTX_load_verify_locations(ctx, m_caFile.c_str(), nullptr) != 1) {
        // The file was usable when the context was made; trusting less than
        // asked is safe, so the exchanges go on with the system's store.
        ERR_clear_error();
    }
    SSL_CTX_set_session_cache_mode(ctx, SSL_SESS_CACHE_CLIENT | SSL_SESS_CACHE_NO_INTERNAL_STORE);
    SSL_CTX_sess_set_new_cb(ctx, onNewSession);
    SSL_CTX_set_app_data(ctx, const_cast<TlsContext*>(this));
    m_ctx = ctx;
}

void TlsContext::countHandshake(bool resumed)
{
    (resumed ? m_resumed : m_full).fetch_add(1);
}

TlsContext::HandshakeCounts TlsContext::handshakes() const
{
    return { m_full.load(), m_resumed.load() };
}
