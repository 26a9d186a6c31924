// Runs the built trellisway-cli and checks its help, version and usage errors.
#include "support/ProgramRun.h"

#include <gtest/gtest.h>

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
