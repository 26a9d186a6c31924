#pragma once

#include "support/SharedNginx.h"

#include <gtest/gtest.h>

#include <string>

// One nginx for every test of a suite: started before the first test and
// stopped after the last. Each test is skipped when nginx (or, with TLS,
// openssl) is missing; a server that does not come up fails the suite. The
// suite says what is served:
//
//     class FetchNginx : public NginxSuite<FetchNginx> {
//     public:
//         static void serve(NginxServer& nginx) { nginx.writeFile("index.html", "..."); }
//         static std::string directives() { return "location = /old.html { return 302 /; }\n"; }
//     };
//
// NginxSuite<Suite, NginxTls::On> speaks TLS too, with certs() on the
// listeners of TlsNginx; serve() may add listeners of its own. A suite with a
// SetUp of its own calls NginxSuite::SetUp() first and returns when
// IsSkipped().
enum class NginxTls { Off, On };

template <class Suite, NginxTls kTls = NginxTls::Off> class NginxSuite : public ::testing::Test {
public:
    static void SetUpTestSuite()
    {
        s_shared = new SharedNginx(kTls == NginxTls::On);
        Suite::serve(s_shared->nginx());
        s_shared->start(Suite::directives());
        s_nginx = s_shared->running();
    }
    static void TearDownTestSuite()
    {
        delete s_shared;
        s_shared = nullptr;
        s_nginx = nullptr;
    }

    static void serve(NginxServer&) { }
    static std::string directives() { return {}; }

protected:
    void SetUp() override
    {
        if (!s_nginx)
            GTEST_SKIP() << s_shared->problem();
    }

    static const TestCertificates& certs() { return s_shared->certs(); }

    static inline NginxServer* s_nginx = nullptr; // while it runs
    static inline SharedNginx* s_shared = nullptr;
};
