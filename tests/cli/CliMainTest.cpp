// Runs the built trellisway-cli and checks its help, version and usage errors.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>

namespace {

struct CliRun {
    int status;
    std::string out;
};

CliRun runCli(const std::string& args)
{
    std::string command = std::string(TW_BINARY_DIR) + "/src/cli/trellisway-cli " + args + " 2>/dev/null";
    CliRun run { -1, {} };
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return run;
    std::array<char, 4096> chunk {};
    size_t n;
    while ((n = fread(chunk.data(), 1, chunk.size(), pipe)) > 0)
        run.out.append(chunk.data(), n);
    int raw = pclose(pipe);
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return run;
}

} // namespace

TEST(CliMain, VersionAndHelp)
{
    CliRun version = runCli("--version");
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "Trellisway version 2.0\n");

    CliRun help = runCli("--help");
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("Usage: trellisway-cli"), std::string::npos);
}

TEST(CliMain, UnknownCommandAndNoArgumentsFail)
{
    EXPECT_EQ(runCli("no-such-command").status, 2);
    EXPECT_EQ(runCli("").status, 2);
}
