#pragma once

#include "TempDir.h"

#include <string>

// A test CA and server certificates made with the `openssl` command in a
// temporary folder, for TLS servers on loopback. Every server certificate
// uses the same key (keyFile()):
//   Valid      signed by the CA, for localhost and 127.0.0.1
//   WrongHost  signed by the CA, for wrong.example only
//   Expired    signed by the CA, for localhost and 127.0.0.1, valid only on
//              1 January 2020
//   Untrusted  for localhost and 127.0.0.1, signed by a CA nobody trusts
class TestCertificates {
public:
    enum Kind { Valid, WrongHost, Expired, Untrusted };

    TestCertificates(); // makes them; see ok()
    TestCertificates(const TestCertificates&) = delete;
    TestCertificates& operator=(const TestCertificates&) = delete;

    bool ok() const { return m_ok; }
    // What went wrong, for assertion messages.
    const std::string& problem() const { return m_problem; }
    // The CA that signed all but the untrusted certificate (PEM).
    std::string caFile() const { return m_dir.file("ca.pem"); }
    std::string keyFile() const { return m_dir.file("server.key"); }
    std::string certFile(Kind kind) const;

    // True when the openssl command is there, so tests can skip cleanly.
    static bool available();

private:
    bool make();
    bool run(const std::string& command);

    TempDir m_dir;
    bool m_ok = false;
    std::string m_problem;
};
