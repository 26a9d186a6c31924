// Runs the built trellisway-cli and checks its help, version and usage errors.
#include "support/ProgramRun.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

ProgramRun runCli(const std::string& args)
{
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
    EXPECT_EQ(runCli("").status, 2);
}

TEST(CliMain, ACommandRemovesTheTemporaryFilesOfKilledRuns)
{
    TempDir tmp("tw-cli-tmp");
    const pid_t gone = ::fork();
    if (gone == 0)
        ::_exit(0);
    ::waitpid(gone, nullptr, 0);
    const std::string stale = tmp.file("trellisway-" + std::to_string(gone) + "-Ab12Cd");
    const std::string unrelated = tmp.file("notes.txt");
    std::ofstream(stale) << "left by a killed run";
    std::ofstream(unrelated) << "not ours";

    ProgramOptions options;
    options.environment = { "TMPDIR=" + tmp.path() };
    ProgramRun run
        = runProgram({ builtProgram("src/cli/trellisway-cli"), "map", tmp.file("missing.web") }, options);
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_FALSE(std::filesystem::exists(stale));
    EXPECT_TRUE(std::filesystem::exists(unrelated));
}
