// trellisway-cli crawl and fetch over https, against nginx serving the
// example site with the test certificates.
#include "support/TempDir.h"
#include "support/TlsNginx.h"

#include "CliRunner.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

class HttpsCommandTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!m_server.available())
            GTEST_SKIP() << m_server.problem();
        ASSERT_TRUE(m_server.nginx.copyTree(TW_SOURCE_DIR "/examples/site"));
        ASSERT_TRUE(m_server.start()) << m_server.problem();
    }

    std::string url(const std::string& path) const { return m_server.nginx.tlsUrl(path); }
    std::string caFile() const { return m_server.certs.caFile(); }

    TlsNginx m_server;
    TempDir m_home { "tw-cli-https" };
    CliRunner m_cli { m_home };
};

} // namespace

TEST_F(HttpsCommandTest, CrawlExploresTheSiteOverTlsAndResumesSessions)
{
    // --no-keep-alive gives every page a connection of its own, so each later page has to resume
    // the TLS session on a fresh connection. That is what the handshake line below counts.
    CliResult run = m_cli.run({ url("/index.html"), "--ca-file", caFile(), "--no-keep-alive" });
    ASSERT_EQ(run.status, 0) << run.err;
    std::vector<std::string> out = lines(run.out);
    // There are eight result lines: the seven pages that loaded plus the one that failed, as the
    // stderr summary below confirms.
    ASSERT_EQ(out.size(), 8u) << run.out;
    // Every page, links found in the pages included, is an https address.
    for (const std::string& line : out) {
        std::vector<std::string> page = fields(line);
        // Each result line holds five tab-separated fields. Field 3 holds the title and field 4
        // the address.
        ASSERT_EQ(page.size(), 5u) << line;
        // rfind(prefix, 0) can only match at position 0, so this is a starts-with test on the
        // address.
        EXPECT_EQ(page[4].rfind(url("/"), 0), 0u) << line;
    }
    EXPECT_EQ(fields(out[0])[3], "Corvenhall Garden Club");
    EXPECT_NE(run.out.find("error\t1\t0\tHTTP/1.1 404 Not Found\t" + url("/members.html") + "\n"),
        std::string::npos);
    EXPECT_NE(run.err.find("8 pages: 7 done, 1 failed"), std::string::npos) << run.err;
    // The start page alone makes a full handshake; every later page resumes.
    EXPECT_NE(run.err.find("\nTLS handshakes: 1 full, 7 resumed\n"), std::string::npos) << run.err;
    // With keep-alive off, the counts of connections and exchanges must be equal.
    EXPECT_NE(run.err.find("\nConnections: 8 opened for 8 exchanges\n"), std::string::npos) << run.err;
}

TEST_F(HttpsCommandTest, KeptConnectionsCarrySeveralPagesOverHttpAndHttps)
{
    // The same checks run once over plain http and once over https. SCOPED_TRACE labels any
    // failure with the pass it came from.
    for (bool secure : { false, true }) {
        SCOPED_TRACE(secure ? "https" : "http");
        const std::string start = secure ? url("/index.html") : m_server.nginx.url("/index.html");
        CliResult run = m_cli.run({ start, "--ca-file", caFile(), "--agents", "1,2" });
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_NE(run.err.find("8 pages: 7 done, 1 failed"), std::string::npos) << run.err;
        // Two agents need at most two connections for the eight pages.
        long long opened = 0, exchanges = 0;
        // The connection count is parsed rather than matched exactly, because the number the run
        // opens may be one or two.
        size_t at = run.err.find("Connections: ");
        ASSERT_NE(at, std::string::npos) << run.err;
        // sscanf returns how many conversions succeeded, so 2 means both counts were read.
        ASSERT_EQ(std::sscanf(run.err.c_str() + at, "Connections: %lld opened for %lld exchanges", &opened,
                      &exchanges),
            2);
        EXPECT_EQ(exchanges, 8);
        EXPECT_GE(opened, 1);
        EXPECT_LE(opened, 2);
        if (secure) {
            // Only the first connection makes a full handshake. With opened == 2 this expects "1
            // full, 1 resumed", and with opened == 1 it expects "1 full, 0 resumed".
            EXPECT_NE(run.err.find("\nTLS handshakes: 1 full, " + std::to_string(opened - 1) + " resumed\n"),
                std::string::npos)
                << run.err;
        }
    }
}

TEST_F(HttpsCommandTest, WithoutTheCaTheStartPageFailsWithTheReason)
{
    // Without --ca-file the test certificate is refused.
    CliResult run = m_cli.run({ url("/index.html") });
    EXPECT_EQ(run.status, 1) << "no page was retrieved: " << run.err;
    // The reason takes the place of the status line, and the page stays at level 0.
    EXPECT_EQ(run.out, "error\t0\t0\tError - Certificate not trusted\t" + url("/index.html") + "\n");
    EXPECT_NE(run.err.find("1 pages: 0 done, 1 failed"), std::string::npos) << run.err;
    // No handshake completed, so no handshake line is printed at all.
    EXPECT_EQ(run.err.find("TLS handshakes"), std::string::npos) << run.err;
    // An empty access log shows that no HTTP request reached nginx.
    EXPECT_EQ(m_server.nginx.accessLog(), "");
}

TEST_F(HttpsCommandTest, FetchPrintsAPageOverTls)
{
    CliResult run = m_cli.run("fetch", { "--ca-file", caFile(), url("/about.html") });
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("<html"), std::string::npos) << run.out;
    // The same fetch without the CA file must fail with a non-zero status and report the reason on
    // stderr.
    CliResult refused = m_cli.run("fetch", { url("/about.html") });
    EXPECT_NE(refused.status, 0);
    EXPECT_NE(refused.err.find("Error - Certificate not trusted"), std::string::npos) << refused.err;
}

TEST_F(HttpsCommandTest, AnUnusableCaFileIsAnArgumentError)
{
    std::string missing = m_home.file("missing.pem");
    for (const char* command : { "crawl", "fetch" }) {
        CliResult run = m_cli.run(command, { "--ca-file", missing, url("/index.html") });
        // Status 2 marks an argument error, apart from status 1 for failed pages. No work starts,
        // so stdout stays empty.
        EXPECT_EQ(run.status, 2) << command;
        EXPECT_NE(run.err.find("cannot use the CA file '" + missing + "'"), std::string::npos) << run.err;
        EXPECT_EQ(run.out, "") << command;
    }
}
