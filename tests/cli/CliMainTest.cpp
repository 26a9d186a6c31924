// Runs the built trellisway-cli and checks its help, version and usage errors.
#include "support/FaultServer.h"
#include "support/FileFacts.h"
#include "support/ProgramRun.h"
#include "support/TempDir.h"

#include "CliRunner.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <pwd.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

ProgramRun runCli(const std::string& args)
{
    // The arguments are appended as one string after the program path. An empty argument string
    // leaves only a trailing blank, which is how the no-argument case below is run.
    return runProgram(builtProgram("src/cli/trellisway-cli") + " " + args);
}

} // namespace

TEST(CliMain, VersionAndHelp)
{
    ProgramRun version = runCli("--version");
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "Trellisway version 2.0\n");

    ProgramRun help = runCli("--help");
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("Usage: trellisway-cli"), std::string::npos);
}

TEST(CliMain, UnknownCommandAndNoArgumentsFail)
{
    ProgramRun unknown = runCli("no-such-command");
    EXPECT_EQ(unknown.status, 2);
    EXPECT_NE(unknown.err.find("unknown command 'no-such-command'"), std::string::npos);
    // With no command at all the program fails as a usage error, with the same status as an
    // unknown command.
    EXPECT_EQ(runCli("").status, 2);
}

TEST(CliMain, ACommandRemovesTheTemporaryFilesOfKilledRuns)
{
    TempDir tmp("tw-cli-tmp");
    // The child exits at once and is reaped below, so its process ID belongs to no running process
    // when the stale file is named after it.
    const pid_t gone = ::fork();
    if (gone == 0)
        ::_exit(0);
    ::waitpid(gone, nullptr, 0);
    // Named with the prefix, the reaped child's process ID and a suffix: the pattern the cleanup
    // is expected to match.
    const std::string stale = tmp.file("trellisway-" + std::to_string(gone) + "-Ab12Cd");
    const std::string unrelated = tmp.file("notes.txt");
    std::ofstream(stale) << "left by a killed run";
    std::ofstream(unrelated) << "not ours";

    ProgramOptions options;
    // TMPDIR points the program at this folder, so the cleanup works here and not in the shared
    // temp folder.
    options.environment = { "TMPDIR=" + tmp.path() };
    ProgramRun run
        = runProgram({ builtProgram("src/cli/trellisway-cli"), "map", tmp.file("missing.web") }, options);
    // missing.web does not exist, so map fails with status 1; even so, the stale file must be gone
    // while the file outside the pattern stays.
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_FALSE(std::filesystem::exists(stale));
    EXPECT_TRUE(std::filesystem::exists(unrelated));
}

// Every test program runs with a home and XDG folders of its own, which the
// programs it starts inherit: no test reads or writes the user's settings,
// cache or runtime folder.
TEST(CliMain, TestsRunWithAHomeAndXdgFoldersOfTheirOwn)
{
    const passwd* user = ::getpwuid(::getuid());
    ASSERT_NE(user, nullptr);
    for (const char* variable : { "HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME",
             "XDG_STATE_HOME", "XDG_RUNTIME_DIR" }) {
        SCOPED_TRACE(variable);
        const char* value = std::getenv(variable);
        ASSERT_NE(value, nullptr);
        const std::string folder = value;
        EXPECT_TRUE(std::filesystem::is_directory(folder));
        // rfind with position 0 is a prefix test: it yields 0 only when the folder path begins
        // with the user's home directory from the password database.
        EXPECT_NE(folder.rfind(user->pw_dir, 0), 0u) << folder << " is in the user's home";
        // Each folder must lie below a test home whose name carries this test program's process
        // ID.
        EXPECT_NE(folder.find("/tw-test-home-" + std::to_string(::getpid()) + "-"), std::string::npos)
            << folder;
    }
    struct stat runtime { };
    ASSERT_EQ(::stat(std::getenv("XDG_RUNTIME_DIR"), &runtime), 0);
    // Only the permission bits are compared: the runtime folder must be open to its owner alone.
    EXPECT_EQ(runtime.st_mode & 0777, 0700u);
}

// A crawl given its cache folder makes that one only, not the default one.
TEST(CliMain, CrawlMakesOnlyTheCacheFolderItUses)
{
    FaultServer server(FaultServer::reply("HTTP/1.1 200 OK\r\n\r\n<html><title>T</title></html>"));
    ASSERT_TRUE(server.ok());
    TempDir home("tw-cli-cache");
    CliRunner cli(home);
    CliResult run = cli.run({ "--cache-dir", home.file("mine"), server.url("/a.html") });
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(std::filesystem::exists(home.file("mine/CACHE.FAT")));
    // CliRunner points XDG_CACHE_HOME at home/cache, so that folder existing would mean the
    // default cache was made as well.
    EXPECT_FALSE(std::filesystem::exists(home.file("cache"))) << "the default cache folder was made";
}

// Without XDG_RUNTIME_DIR the fonts of headless printing need no runtime
// folder of Qt's own ("runtime-USER" in the temp folder, left behind).
TEST(CliMain, HeadlessPrintingLeavesNoRuntimeFolderBehind)
{
    FaultServer server(FaultServer::reply("HTTP/1.1 200 OK\r\n\r\n<html><title>T</title></html>"));
    ASSERT_TRUE(server.ok());
    TempDir home("tw-cli-runtime");
    CliRunner cli(home);
    const std::string map = home.file("site.web");
    CliResult crawl = cli.run({ "--save-map", map, server.url("/a.html") });
    ASSERT_EQ(crawl.status, 0) << crawl.err;

    TempDir tmp("tw-cli-runtime-tmp");
    ProgramOptions options;
    options.dropPrefixes = { "XDG_RUNTIME_DIR" };
    // TMPDIR is a fresh empty folder, so anything left in the temp folder shows up here;
    // XDG_CACHE_HOME is the same one the CliRunner crawl used.
    options.environment = { "TMPDIR=" + tmp.path(), "XDG_CACHE_HOME=" + home.file("cache") };
    ProgramRun print = runProgram({ builtProgram("src/cli/trellisway-cli"), "print", "--what", "tree",
                                      "--map", map, "--pdf", home.file("out.pdf") },
        options);
    ASSERT_EQ(print.status, 0) << print.err;
    EXPECT_TRUE(std::filesystem::exists(home.file("out.pdf")));
    // An entry whose name starts with "runtime-" would be a runtime folder left behind.
    for (const std::string& name : folderEntries(tmp.path()))
        EXPECT_NE(name.rfind("runtime-", 0), 0u) << name;
}
