/*
 * Registers one TLS listener per certificate kind, all with the shared server key, at
 * construction, so they come before listeners added later; problem() reports certificate trouble
 * before nginx trouble.
 */
#include "TlsNginx.h"

TlsNginx::TlsNginx()
{
    for (auto kind : { TestCertificates::Valid, TestCertificates::WrongHost, TestCertificates::Expired,
             TestCertificates::Untrusted })
        nginx.addTlsListener(certs.certFile(kind), certs.keyFile(), "ssl_protocols TLSv1.2 TLSv1.3;");
}

bool TlsNginx::start(const std::string& serverDirectives)
{
    return available() && nginx.start(serverDirectives);
}

std::string TlsNginx::problem() const
{
    if (!certs.ok())
        return certs.problem();
    if (!NginxServer::available())
        return "nginx is not installed";
    return nginx.errorLog();
}
