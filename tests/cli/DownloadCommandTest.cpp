// trellisway-cli download, run as a separate program against nginx and
// stalling fault servers.
#include "support/FaultServer.h"
#include "support/FileFacts.h"
#include "support/NginxServer.h"
#include "support/ProgramRun.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <unistd.h>
#include <vector>

namespace {

std::string cliPath()
{
    return builtProgram("src/cli/trellisway-cli");
}

const std::string kStalledHead = "HTTP/1.1 200 OK\r\nContent-Length: 4000\r\n\r\n0123456789";

class DownloadCommand : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (::access(cliPath().c_str(), X_OK) != 0)
            GTEST_SKIP() << "trellisway-cli is not built";
        dir.write("saved", "old content");
    }

    ProgramRun download(const std::vector<std::string>& args, const ProgramOptions& options = {})
    {
        std::vector<std::string> argv { cliPath(), "download" };
        argv.insert(argv.end(), args.begin(), args.end());
        return runProgram(argv, options);
    }

    void expectUntouched() const
    {
        EXPECT_EQ(fileContent(target), "old content");
        EXPECT_EQ(folderEntries(dir.path()), std::vector<std::string> { "saved" });
    }

    TempDir dir { "tw-download" };
    std::string target = dir.file("saved");
};

} // namespace

TEST_F(DownloadCommand, SavesTheFileOrSaysWhyNot)
{
    if (!NginxServer::available())
        GTEST_SKIP() << "nginx is not installed";
    NginxServer nginx;
    const std::string content(2048, 'x');
    nginx.writeFile("f.bin", content);
    ASSERT_TRUE(nginx.start()) << nginx.errorLog();

    ProgramRun missing = download({ nginx.url("/missing.bin"), target });
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.err, "HTTP/1.1 404 Not Found\n");
    expectUntouched();

    // Not on a terminal: no progress line.
    ProgramRun saved = download({ nginx.url("/f.bin"), target });
    EXPECT_EQ(saved.status, 0) << saved.err;
    EXPECT_EQ(saved.out, "");
    EXPECT_EQ(saved.err, "");
    EXPECT_EQ(fileContent(target), content);
}

TEST_F(DownloadCommand, UnusableArgumentsAreRefused)
{
    const std::vector<std::string> cases[] = {
        { "http://127.0.0.1:1/f.bin" },
        { "ftp://127.0.0.1/f.bin", target },
        { "--timeout", "soon", "http://127.0.0.1:1/f.bin", target },
        { "http://127.0.0.1:1/f.bin", dir.path() },
        { "http://127.0.0.1:1/f.bin", target, "more" },
    };
    for (const std::vector<std::string>& args : cases) {
        SCOPED_TRACE(args[0] + " " + args.back());
        ProgramRun run = download(args);
        EXPECT_EQ(run.status, 2);
        EXPECT_NE(run.err.find("trellisway-cli download: "), std::string::npos) << run.err;
    }
    expectUntouched();
}

TEST_F(DownloadCommand, ShowsProgressOnATerminal)
{
    FaultServer server(FaultServer::stallAfter(kStalledHead));
    ASSERT_TRUE(server.ok());
    // script(1) gives the program a terminal; what it printed comes out on
    // standard output.
    ProgramRun run = runProgram("script -qec '" + cliPath() + " download --timeout 1 " + server.url("/f.bin")
        + " " + target + "' /dev/null");
    EXPECT_NE(run.out.find("\r\033[K" + target + " (0K/4K) 0%"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("Error - Timed out waiting for host"), std::string::npos) << run.out;
    expectUntouched();
}

TEST_F(DownloadCommand, CtrlCStopsItAndKeepsTheOldFile)
{
    FaultServer server(FaultServer::stallAfter(kStalledHead));
    ASSERT_TRUE(server.ok());
    ProgramOptions options;
    options.deadlineSeconds = 20;
    options.interruptWhen = [&server] { return server.connectionCount() > 0; };
    ProgramRun run = download({ server.url("/f.bin"), target }, options);
    EXPECT_EQ(run.status, 130) << run.err;
    EXPECT_NE(run.err.find("Stopped"), std::string::npos) << run.err;
    expectUntouched();
}
