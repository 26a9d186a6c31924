// The options of every command, read from the same kind of table: the
// messages for unknown options and missing values, and every option the
// help lists being one the command reads.
#include "support/TempDir.h"

#include "CliRunner.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

const char* const kCommands[]
    = { "crawl", "check", "export", "fetch", "download", "find", "map", "print", "ratings" };

// The options of a help text, from its lines "  --name ...": each with a
// value "x" where a single blank and a placeholder follow the name.
std::vector<std::vector<std::string>> helpOptions(const std::string& help)
{
    static const std::regex optionLine("^ {1,8}(--[a-z-]+)( [^ ])?.*$");
    std::vector<std::vector<std::string>> options;
    for (const std::string& line : lines(help)) {
        std::smatch match;
        if (!std::regex_match(line, match, optionLine) || match[1] == "--help")
            continue;
        options.push_back({ match[1] });
        if (match[2].matched)
            options.back().push_back("x");
    }
    return options;
}

} // namespace

TEST(CommandOptions, AnUnknownOptionIsNamedWithTheCommandAndItsHelp)
{
    TempDir home("tw-cli-options");
    CliRunner cli(home);
    for (const char* command : kCommands) {
        SCOPED_TRACE(command);
        const CliResult run = cli.run(command, { "--bogus", "http://127.0.0.1:9/" });
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err,
            "trellisway-cli " + std::string(command) + ": unknown option '--bogus'; see 'trellisway-cli "
                + command + " --help'\n");
    }
}

TEST(CommandOptions, TheCacheFolderOptionSaysTheSameInEveryCommand)
{
    TempDir home("tw-cli-options");
    CliRunner cli(home);
    for (const char* command : { "crawl", "check", "export", "find", "map", "print" }) {
        for (const std::vector<std::string>& args :
            { std::vector<std::string> { "--cache-dir" }, std::vector<std::string> { "--cache-dir", "" } }) {
            SCOPED_TRACE(std::string(command) + " with " + std::to_string(args.size()) + " words");
            const CliResult run = cli.run(command, args);
            EXPECT_EQ(run.status, 2);
            EXPECT_EQ(run.err, "trellisway-cli " + std::string(command) + ": --cache-dir needs a folder\n");
        }
    }
}

// Each option line of a command's help names an option the command reads,
// and no name is listed twice. Given alone, with a value where it takes
// one, an option may be refused for what is missing (no operand is given,
// so nothing is fetched), but never as unknown.
TEST(CommandOptions, EveryOptionTheHelpListsIsRead)
{
    TempDir home("tw-cli-options");
    CliRunner cli(home);
    for (const char* command : kCommands) {
        const CliResult help = cli.run(command, { "--help" });
        ASSERT_EQ(help.status, 0) << command;
        const std::vector<std::vector<std::string>> options = helpOptions(help.out);
        EXPECT_GE(options.size(), 3u) << command;
        // A name listed twice would be read by its first entry only.
        std::set<std::string> names;
        for (const std::vector<std::string>& args : options)
            EXPECT_TRUE(names.insert(args[0]).second) << command << " lists " << args[0] << " twice";
        for (const std::vector<std::string>& args : options) {
            SCOPED_TRACE(std::string(command) + " " + args[0]);
            const CliResult run = cli.run(command, args);
            EXPECT_EQ(run.err.find("unknown option"), std::string::npos) << run.err;
            EXPECT_EQ(run.err.find("unknown argument"), std::string::npos) << run.err;
        }
    }
}
