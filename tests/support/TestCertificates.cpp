/*
 * Generates a CA, an unrelated second CA and four server certificates sharing one key by running
 * openssl inside a TempDir; the constructor calls make() only when openssl exists and the folder
 * was made, and run() keeps the first failing command in m_problem.
 */
#include "TestCertificates.h"

#include <cstdlib>
#include <unistd.h>

namespace {

const char* const opensslPath = "/usr/bin/openssl";

// Just enough configuration for `openssl ca`, which, unlike `openssl x509`,
// takes any validity period, one in the past included.
const char* const caConfig = "[ ca ]\n"
                             "default_ca = test_ca\n"
                             "[ test_ca ]\n"
                             "dir = .\n"
                             "database = index.txt\n"
                             "new_certs_dir = .\n"
                             "certificate = ca.pem\n"
                             "private_key = ca.key\n"
                             "serial = serial\n"
                             "default_md = sha256\n"
                             "policy = any_name\n"
                             "unique_subject = no\n"
                             "[ any_name ]\n"
                             "commonName = supplied\n";

const char* const newKey = " -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes";

} // namespace

TestCertificates::TestCertificates()
    : m_dir("tw-certs")
{
    // make() is skipped when openssl is missing or the folder is empty; the missing-openssl
    // message is set separately because make() never ran.
    m_ok = available() && !m_dir.path().empty() && make();
    if (!available())
        m_problem = "openssl is not installed";
}

bool TestCertificates::available()
{
    return ::access(opensslPath, X_OK) == 0;
}

std::string TestCertificates::certFile(Kind kind) const
{
    // Indexed by Kind, so this order must match the enum: Valid, WrongHost, Expired, Untrusted.
    const char* names[] = { "valid.pem", "wrong-host.pem", "expired.pem", "untrusted.pem" };
    return m_dir.file(names[kind]);
}

bool TestCertificates::run(const std::string& command)
{
    // Runs through the shell from inside the folder so relative file names resolve there; all
    // output is appended to openssl.log, and any nonzero status counts as failure.
    std::string line = "cd '" + m_dir.path() + "' && " + opensslPath + " " + command + " >>openssl.log 2>&1";
    if (std::system(line.c_str()) == 0)
        return true;
    m_problem = "failed: openssl " + command + " (see " + m_dir.file("openssl.log") + ")";
    return false;
}

bool TestCertificates::make()
{
    m_dir.write("local.ext", "subjectAltName=DNS:localhost,IP:127.0.0.1\n");
    m_dir.write("wrong.ext", "subjectAltName=DNS:wrong.example\n");
    m_dir.write("ca.cnf", caConfig);
    // openssl ca needs an existing empty index database and a serial file before it signs.
    m_dir.write("index.txt", "");
    m_dir.write("serial", "1000\n");
    std::string signedByCa = " -CA ca.pem -CAkey ca.key -CAcreateserial -days 30 -in server.csr";
    // The CA must exist before any signing and server.csr before the certificates; && stops at the
    // first failing command, whose message run() has stored.
    return run(std::string("req -x509") + newKey
               + " -keyout ca.key -out ca.pem -days 30 -subj '/CN=Trellisway Test CA'")
        && run(std::string("req -x509") + newKey
            + " -keyout other-ca.key -out other-ca.pem -days 30 -subj '/CN=Unknown Test CA'")
        && run(std::string("req -new") + newKey + " -keyout server.key -out server.csr -subj '/CN=localhost'")
        && run("x509 -req" + signedByCa + " -extfile local.ext -out valid.pem")
        && run("x509 -req" + signedByCa + " -extfile wrong.ext -out wrong-host.pem")
        && run("x509 -req -CA other-ca.pem -CAkey other-ca.key -CAcreateserial -days 30 -in server.csr"
               " -extfile local.ext -out untrusted.pem")
        && run("ca -batch -config ca.cnf -notext -in server.csr -out expired.pem -extfile local.ext"
               " -startdate 20200101000000Z -enddate 20200102000000Z");
}
