#pragma once

#include "support/NginxServer.h"
#include "support/TestCertificates.h"

#include <string>

// nginx serving its root over plain HTTP and over TLS (1.2 and 1.3) with the
// test certificates, one TLS listener each, in the order of
// TestCertificates::Kind: valid, wrong host, expired, untrusted (listeners
// added to nginx before start() come after them). Meant to be
// shared by a test suite:
//
//     s_server = new TlsNginx;
//     s_server->nginx.writeFile("index.html", "...");
//     if (!s_server->start()) ...  // problem() says why
class TlsNginx {
public:
    TlsNginx();

    // False when openssl or nginx is missing: tests skip.
    bool available() const { return certs.ok() && NginxServer::available(); }
    // Starts nginx; false when that failed.
    bool start(const std::string& serverDirectives = "");
    // Why start() failed or the server is not available.
    std::string problem() const;

    TestCertificates certs;
    NginxServer nginx;
};
