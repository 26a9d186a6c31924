#pragma once

#include "support/NginxServer.h"
#include "support/TlsNginx.h"

#include <memory>
#include <string>

// The nginx of a suite of tests (see NginxSuite): plain, or speaking TLS too
// with the test certificates on the listeners of TlsNginx.
class SharedNginx {
public:
    explicit SharedNginx(bool tls);

    // What is served is written (and listeners added) here before start().
    NginxServer& nginx() { return m_tls ? m_tls->nginx : *m_plain; }
    // The test certificates; TLS only.
    const TestCertificates& certs() const { return m_tls->certs; }
    // Starts nginx when it (and for TLS, openssl) is there; a server that is
    // there but does not come up fails the running test.
    void start(const std::string& serverDirectives);
    // The running nginx; null when it is missing or did not come up.
    NginxServer* running() { return nginx().running() ? &nginx() : nullptr; }
    // Why there is no running nginx.
    std::string problem() const;

private:
    std::unique_ptr<TlsNginx> m_tls;
    std::unique_ptr<NginxServer> m_plain;
};
