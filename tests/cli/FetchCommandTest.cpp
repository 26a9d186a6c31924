// trellisway-cli fetch, run as a separate program against nginx and the
// recording fault server.
#include "support/FaultServer.h"
#include "support/NginxServer.h"
#include "support/ProgramRun.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <unistd.h>

namespace {

std::string cliPath() { return builtProgram("src/cli/trellisway-cli"); }

ProgramRun runFetch(const std::string& args) { return runProgram(cliPath() + " fetch " + args); }

class FetchCommand : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (::access(cliPath().c_str(), X_OK) != 0)
            GTEST_SKIP() << "trellisway-cli is not built";
    }
};

} // namespace

TEST_F(FetchCommand, PrintsBodyOrHeadersAndFailsOnErrors)
{
    if (!NginxServer::available())
        GTEST_SKIP() << "nginx is not installed";
    NginxServer nginx;
    nginx.writeFile("index.html", "<html>hello</html>\n");
    ASSERT_TRUE(nginx.start()) << nginx.errorLog();

    ProgramRun page = runFetch(nginx.url("/index.html"));
    EXPECT_EQ(page.status, 0) << page.err;
    EXPECT_EQ(page.out, "<html>hello</html>\n");

    ProgramRun whole = runFetch("--headers " + nginx.url("/index.html"));
    EXPECT_EQ(whole.status, 0);
    EXPECT_EQ(whole.out.rfind("HTTP/1.1 200 OK\r\n", 0), 0u);
    EXPECT_NE(whole.out.find("\r\n\r\n<html>hello</html>\n"), std::string::npos);

    ProgramRun missing = runFetch(nginx.url("/missing.html"));
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.out, "");
    EXPECT_EQ(missing.err, "HTTP/1.1 404 Not Found\n");
}

TEST_F(FetchCommand, SendsTheRequestTheOptionsAskFor)
{
    FaultServer server(FaultServer::reply("HTTP/1.1 200 OK\r\n\r\nok"));
    ASSERT_TRUE(server.ok());
    struct Case {
        std::string args;
        std::string request;
    };
    const Case cases[] = {
        { server.url("/a.html"),
          "GET /a.html HTTP/1.1\r\nUser-Agent: Trellisway/2.0\r\nHost: 127.0.0.1\r\nConnection: close\r\n"
          "Accept: */*\r\n\r\n" },
        { "--no-user-agent " + server.url("/a.html"),
          "GET /a.html HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\nAccept: */*\r\n\r\n" },
        { "--user-agent 'Probe 1' --proxy " + server.hostPort() + " http://example.test:8080/d/",
          "GET http://example.test:8080/d/ HTTP/1.1\r\nUser-Agent: Probe 1\r\nHost: example.test\r\n"
          "Connection: close\r\nAccept: */*\r\n\r\n" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        ProgramRun run = runFetch(c.args);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out, "ok");
        EXPECT_EQ(server.lastRequest(), c.request);
    }
}

TEST_F(FetchCommand, AnswersBasicAuthenticationWithUser)
{
    FaultServer server(FaultServer::basicAuth("Staff", "Aladdin", "open sesame", "HTTP/1.1 200 OK\r\n\r\nwelcome"));
    ASSERT_TRUE(server.ok());
    ProgramRun refused = runFetch(server.url("/p.html"));
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.err, "HTTP/1.1 401 Unauthorized\n");

    ProgramRun admitted = runFetch("--user 'Aladdin:open sesame' " + server.url("/p.html"));
    EXPECT_EQ(admitted.status, 0) << admitted.err;
    EXPECT_EQ(admitted.out, "welcome");
    EXPECT_NE(server.lastRequest().find("Authorization: Basic QWxhZGRpbjpvcGVuIHNlc2FtZQ==\r\n"), std::string::npos);
}

TEST_F(FetchCommand, UsageErrors)
{
    const char* cases[] = { "", "--proxy", "--proxy nocolon http://h/", "--bogus http://h/", "ftp://h/x.html",
                            "--user nocolon http://h/", "http://a/ http://b/" };
    for (const char* args : cases) {
        SCOPED_TRACE(args);
        ProgramRun run = runFetch(args);
        EXPECT_EQ(run.status, 2);
        EXPECT_NE(run.err.find("trellisway-cli fetch:"), std::string::npos);
    }
    EXPECT_EQ(runFetch("--help").status, 0);
}
