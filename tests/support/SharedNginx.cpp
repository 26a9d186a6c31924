/*
 * Holds either a TlsNginx or a plain NginxServer, chosen at construction; start() and problem()
 * branch on which pointer is set, and a missing server is passed over quietly while one that fails
 * to start adds a test failure.
 */
#include "support/SharedNginx.h"

#include <gtest/gtest.h>

SharedNginx::SharedNginx(bool tls)
{
    if (tls)
        m_tls = std::make_unique<TlsNginx>();
    else
        m_plain = std::make_unique<NginxServer>();
}

void SharedNginx::start(const std::string& serverDirectives)
{
    if (m_tls) {
        if (m_tls->available() && !m_tls->start(serverDirectives))
            ADD_FAILURE() << m_tls->problem();
        return;
    }
    if (NginxServer::available() && !m_plain->start(serverDirectives))
        ADD_FAILURE() << m_plain->errorLog();
}

std::string SharedNginx::problem() const
{
    if (m_tls)
        return m_tls->problem();
    return NginxServer::available() ? m_plain->errorLog() : "nginx is not installed";
}
