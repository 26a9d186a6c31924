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

std::string cliPath()
{
    return builtProgram("src/cli/trellisway-cli");
}

ProgramRun runFetch(const std::string& args)
{
    return runProgram(cliPath() + " fetch " + args);
}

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
    const std::string host = "Host: " + server.hostPort() + "\r\n";
    const Case cases[] = {
        { server.url("/a.html"),
            "GET /a.html HTTP/1.1\r\nUser-Agent: Trellisway/2.0\r\n" + host
                + "Accept-Encoding: gzip, deflate\r\nAccept: */*\r\n\r\n" },
        { "--no-user-agent " + server.url("/a.html"),
            "GET /a.html HTTP/1.1\r\n" + host + "Accept-Encoding: gzip, deflate\r\nAccept: */*\r\n\r\n" },
        { "--no-user-agent '" + server.url("/s.asp?q=a b&n=1") + "'",
            "GET /s.asp?q=a%20b&n=1 HTTP/1.1\r\n" + host
                + "Accept-Encoding: gzip, deflate\r\nAccept: */*\r\n\r\n" },
        { "--user-agent 'Probe 1' --proxy " + server.hostPort() + " http://example.test:8080/d/",
            "GET http://example.test:8080/d/ HTTP/1.1\r\nUser-Agent: Probe 1\r\nHost: example.test:8080\r\n"
            "Accept-Encoding: gzip, deflate\r\nAccept: */*\r\n\r\n" },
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
    FaultServer server(
        FaultServer::basicAuth("Staff", "Aladdin", "open sesame", "HTTP/1.1 200 OK\r\n\r\nwelcome"));
    ASSERT_TRUE(server.ok());
    ProgramRun refused = runFetch(server.url("/p.html"));
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.err, "HTTP/1.1 401 Unauthorized\n");

    ProgramRun admitted = runFetch("--user 'Aladdin:open sesame' " + server.url("/p.html"));
    EXPECT_EQ(admitted.status, 0) << admitted.err;
    EXPECT_EQ(admitted.out, "welcome");
    EXPECT_NE(server.lastRequest().find("Authorization: Basic QWxhZGRpbjpvcGVuIHNlc2FtZQ==\r\n"),
        std::string::npos);
}

TEST_F(FetchCommand, BodyStartsAfterTheHeadEvenWhenAHeaderHoldsATag)
{
    struct Case {
        const char* name;
        std::string reply;
    };
    const Case cases[] = {
        { "CRLF",
            "HTTP/1.1 200 OK\r\nLink: </a.css>; rel=preload\r\nContent-Length: 14\r\n\r\n<html>x</html>" },
        { "LF", "HTTP/1.0 200 OK\nLink: </a.css>; rel=preload\n\n<html>x</html>" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FaultServer server(FaultServer::reply(c.reply));
        ASSERT_TRUE(server.ok());
        ProgramRun run = runFetch(server.url("/a.html"));
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out, "<html>x</html>");
    }
}

TEST_F(FetchCommand, TimeOutEndsATricklingServer)
{
    // 60 bytes at one every 100 ms: each arrives in time, the page does not.
    FaultServer server(
        FaultServer::trickle("HTTP/1.1 200 OK\r\nContent-Length: 20\r\n\r\n" + std::string(20, 'x'), 100));
    ASSERT_TRUE(server.ok());
    ProgramRun run = runFetch("--timeout 1 " + server.url("/a.html"));
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "Error - Timed out waiting for host\n");
}

// fetch and crawl read --proxy, --user-agent and --user alike.
TEST_F(FetchCommand, NetworkOptionsAreCheckedAsTheCrawlChecksThem)
{
    TempDir home("tw-cli-fetch");
    ASSERT_FALSE(home.path().empty());
    const std::string environment = "HOME='" + home.path() + "' XDG_CONFIG_HOME='" + home.path()
        + "' XDG_CACHE_HOME='" + home.path() + "' ";
    const std::string controls = "must not hold control characters (such as a line break or a tab)";
    struct Case {
        std::string args;
        std::string message;
    };
    const Case cases[] = {
        { "--proxy ''", "--proxy needs HOST:PORT, e.g. proxy.example:3128" },
        { "--proxy", "--proxy needs HOST:PORT, e.g. proxy.example:3128" },
        { "--proxy h:0", "--proxy needs HOST:PORT, e.g. proxy.example:3128" },
        { "--user-agent ''", "--user-agent needs a text" },
        { "--user nocolon", "--user needs NAME:PASSWORD" },
        { "--user-agent \"$(printf 'Probe\\r\\nX-Injected: 1')\"", "--user-agent " + controls },
        { "--user-agent \"$(printf 'Probe\\001')\"", "--user-agent " + controls },
        { "--user-agent \"$(printf 'a\\tb')\"", "--user-agent " + controls },
        { "--proxy \"$(printf 'proxy\\r\\n.test:3128')\"", "--proxy " + controls },
        { "--user \"$(printf 'u:p\\rX')\"", "--user " + controls },
    };
    for (const Case& c : cases) {
        for (const char* command : { "fetch", "crawl" }) {
            SCOPED_TRACE(std::string(command) + " " + c.args);
            ProgramRun run = runProgram(
                environment + cliPath() + " " + command + " http://127.0.0.1:1/a.html " + c.args);
            EXPECT_EQ(run.status, 2);
            EXPECT_EQ(run.out, "");
            EXPECT_NE(run.err.find("trellisway-cli " + std::string(command) + ": " + c.message + "\n"),
                std::string::npos)
                << run.err;
        }
    }
}

TEST_F(FetchCommand, UsageErrors)
{
    const char* cases[] = { "", "--proxy", "--proxy nocolon http://h/", "--bogus http://h/", "ftp://h/x.html",
        "--user nocolon http://h/", "http://a/ http://b/", "--timeout http://h/", "--timeout -1 http://h/",
        "--timeout 1.5 http://h/", "--timeout 86401 http://h/" };
    for (const char* args : cases) {
        SCOPED_TRACE(args);
        ProgramRun run = runFetch(args);
        EXPECT_EQ(run.status, 2);
        EXPECT_NE(run.err.find("trellisway-cli fetch:"), std::string::npos);
    }
    EXPECT_EQ(runFetch("--help").status, 0);
}
