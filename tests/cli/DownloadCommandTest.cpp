// trellisway-cli download, run as a separate program against nginx and
// stalling fault servers.
#include "support/FaultServer.h"
#include "support/FileFacts.h"
#include "support/NginxServer.h"
#include "support/ProgramRun.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

std::string cliPath()
{
    return builtProgram("src/cli/trellisway-cli");
}

// The head promises 4000 bytes but sends only ten, and the stalling server then sends nothing
// more, so the download hangs partway through the body.
const std::string kStalledHead = "HTTP/1.1 200 OK\r\nContent-Length: 4000\r\n\r\n0123456789";

class DownloadCommand : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (::access(cliPath().c_str(), X_OK) != 0)
            GTEST_SKIP() << "trellisway-cli is not built";
        // Each test starts with the target holding "old content", so expectUntouched can see any
        // write, partial or complete.
        dir.write("saved", "old content");
    }

    ProgramRun download(const std::vector<std::string>& args, const ProgramOptions& options = {})
    {
        // The program path and the subcommand come first, followed by the test's own arguments.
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
    // This is declared after dir because it is built from dir's path.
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

    // The server answers 404: the exit status is 1, standard error holds the status line, and the
    // old file stays in place.
    ProgramRun missing = download({ nginx.url("/missing.bin"), target });
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.err, "HTTP/1.1 404 Not Found\n");
    expectUntouched();

    // Not on a terminal: no progress line.
    ProgramRun saved = download({ nginx.url("/f.bin"), target });
    // A successful run outside a terminal prints nothing at all and replaces the content in full.
    EXPECT_EQ(saved.status, 0) << saved.err;
    EXPECT_EQ(saved.out, "");
    EXPECT_EQ(saved.err, "");
    EXPECT_EQ(fileContent(target), content);
}

TEST_F(DownloadCommand, UnusableArgumentsAreRefused)
{
    // The cases are: no target, a non-HTTP scheme, a timeout that is not a number, a folder as the
    // target, and one argument too many. Each must exit 2 before anything is written.
    const std::vector<std::string> cases[] = {
        { "http://127.0.0.1:1/f.bin" },
        { "ftp://127.0.0.1/f.bin", target },
        { "--timeout", "soon", "http://127.0.0.1:1/f.bin", target },
        { "http://127.0.0.1:1/f.bin", dir.path() },
        { "http://127.0.0.1:1/f.bin", target, "more" },
    };
    for (const std::vector<std::string>& args : cases) {
        // The trace shows the address and the last argument, which tells the cases apart.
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
    // "\r\033[K" returns to the start of the line and clears it. 10 of 4000 bytes shows as 0K of
    // 4K and 0 %.
    EXPECT_NE(run.out.find("\r\033[K" + target + " (0K/4K) 0%"), std::string::npos) << run.out;
    // With --timeout 1 the stalled body ends in a timeout after one second, and the message
    // appears on the terminal output.
    EXPECT_NE(run.out.find("Error - Timed out waiting for host"), std::string::npos) << run.out;
    expectUntouched();
}

TEST_F(DownloadCommand, CtrlCStopsItAndKeepsTheOldFile)
{
    FaultServer server(FaultServer::stallAfter(kStalledHead));
    ASSERT_TRUE(server.ok());
    ProgramOptions options;
    // The deadline bounds the run in case the interrupt never stops the program.
    options.deadlineSeconds = 20;
    // The interrupt is sent once the server has taken a connection, so it lands while the body is
    // stalled.
    options.interruptWhen = [&server] { return server.connectionCount() > 0; };
    ProgramRun run = download({ server.url("/f.bin"), target }, options);
    // 130 is 128 plus the number of SIGINT, the usual status of a program stopped by Ctrl-C.
    EXPECT_EQ(run.status, 130) << run.err;
    EXPECT_NE(run.err.find("Stopped"), std::string::npos) << run.err;
    expectUntouched();
}

// A download asks for the address as written: a last segment without a dot
// is a file, not a folder, also where a redirect leads.
TEST_F(DownloadCommand, AsksForExactlyTheAddressGiven)
{
    FaultServer server([](FaultConnection& c) {
        // The handler tells the requests apart by their request lines; rfind(x, 0) == 0 is a
        // starts-with test.
        const std::string request = c.readRequest();
        if (request.rfind("GET /LICENSE ", 0) == 0)
            c.send("HTTP/1.1 200 OK\r\nContent-Length: 7\r\nConnection: close\r\n\r\nlicense");
        else if (request.rfind("GET /old ", 0) == 0)
            c.send("HTTP/1.1 301 Moved\r\nLocation: /files/COPYING\r\nContent-Length: 0\r\n"
                   "Connection: close\r\n\r\n");
        else if (request.rfind("GET /files/COPYING ", 0) == 0)
            c.send("HTTP/1.1 200 OK\r\nContent-Length: 7\r\nConnection: close\r\n\r\ncopying");
        else
            c.send("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
    });
    ASSERT_TRUE(server.ok());
    ProgramRun license = download({ server.url("/LICENSE"), target });
    EXPECT_EQ(license.status, 0) << license.err;
    EXPECT_EQ(fileContent(target), "license");
    // The request line must be exactly "/LICENSE", with no slash or index name added.
    EXPECT_EQ(server.lastRequest().rfind("GET /LICENSE HTTP/1.1\r\n", 0), 0u) << server.lastRequest();
    // The redirect leads to /files/COPYING, whose last segment also has no dot, and it must be
    // fetched as a file as well.
    ProgramRun moved = download({ server.url("/old"), target });
    EXPECT_EQ(moved.status, 0) << moved.err;
    EXPECT_EQ(fileContent(target), "copying");
}

// A download killed on its way (kill -9, a file size limit) leaves its hidden
// temporary file beside the target; the next download into that folder
// removes it, and leaves those of running programs and every other file.
TEST_F(DownloadCommand, TheNextDownloadRemovesTheLeftoversOfKilledOnes)
{
    // The child exits at once and is reaped, so its pid names a process that has ended.
    const pid_t gone = ::fork();
    if (gone == 0)
        ::_exit(0);
    ::waitpid(gone, nullptr, 0);
    // A name with the pid of the ended process and the usual suffix is a leftover to be removed.
    // The one with this test's own pid belongs to a running program and stays. The ".part" name
    // and notes.txt are outside the pattern and stay too.
    const std::string leftover = ".trellisway-" + std::to_string(gone) + "-ab12cd";
    const std::string running = ".trellisway-" + std::to_string(::getpid()) + "-ab12cd";
    const std::string others[] = { ".trellisway-" + std::to_string(gone) + "-ab12cd.part", "notes.txt" };
    for (const std::string& name : { leftover, running, others[0], others[1] })
        dir.write(name, "partial");

    FaultServer server(FaultServer::reply("HTTP/1.1 200 OK\r\nContent-Length: 3\r\n\r\nnew"));
    ASSERT_TRUE(server.ok());
    ProgramRun run = download({ server.url("/f.bin"), target });
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(fileContent(target), "new");
    // The old leftover must be gone, while the download's own temporary file has already become
    // "saved". The list is sorted to match folderEntries.
    std::vector<std::string> expected { "saved", running, others[0], others[1] };
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(folderEntries(dir.path()), expected);
}
