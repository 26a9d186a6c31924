// The option reader and the help layout, on a small table of their own.
#include "cli/OptionReader.h"
#include "cli/OptionTable.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Outcome = OptionReader::Outcome;

// A table with one option of each kind; every store is written to `log`.
OptionTable demoTable(std::string& log)
{
    // record(name) makes a store that appends "name=value;" to log and returns an empty string. An
    // empty string means the value was accepted; a non-empty one becomes the problem.
    const auto record = [&log](const char* name) {
        return [&log, name](const std::string& value) {
            log += std::string(name) + "=" + value + ";";
            return std::string();
        };
    };
    OptionTable table("demo");
    table.group("Options:\n", 20);
    table.add(CliOption::flag("--fast", "go fast", [&log] { log += "fast;"; }));
    table.add(CliOption::value("--name", "NAME", "a name", record("name")));
    // oneOf limits the value to the listed words, and any other value, "" included, is refused
    // with the choice message.
    table.add(CliOption::value("--mode", "a|b|c", "a mode", record("mode")).oneOf({ "a", "b", "c" }));
    table.add(CliOption::value("--dir", "DIR", "a folder", record("dir"))
                  .ifMissing("--dir needs a folder")
                  .refuseEmpty());
    table.add(CliOption::value("--count", "N", "a number", [&log](const std::string& value) {
        if (value.empty() || value.find_first_not_of("0123456789") != std::string::npos)
            return std::string("--count needs a number");
        log += "count=" + value + ";";
        return std::string();
    }).missingAsEmpty());
    // The help line answers to both --help and -h with HelpAsked, and adds the --help entry to the
    // help text.
    table.add(CliOption::helpLine("show this help"));
    return table;
}

struct Case {
    std::vector<std::string> args;
    Outcome outcome;
    std::string problem; // with Unusable
    std::string log; // the stores and operands, in order
};

TEST(OptionReader, ReadsTheTableInOrderAndStopsAtTheFirstProblem)
{
    // The reader appends this suffix to every unknown-option message, naming the table's command.
    const std::string unknown = "; see 'trellisway-cli demo --help'";
    // Reading stops at the first problem or help request, so later words are never examined.
    // "--fast --help --bogus" logs only "fast;" and reports no unknown option. A word taken as a
    // value is never read as an option.
    const Case cases[] = {
        { { "--fast" }, Outcome::Read, "", "fast;" },
        { { "--name", "x", "--fast" }, Outcome::Read, "", "name=x;fast;" },
        { { "--name", "" }, Outcome::Read, "", "name=;" },
        // The value is the next word, whatever it looks like.
        { { "--name", "--fast" }, Outcome::Read, "", "name=--fast;" },
        { { "--name" }, Outcome::Unusable, "--name needs a value", "" },
        // A repeated option is stored each time; the last one stays.
        { { "--name", "x", "--name", "y" }, Outcome::Read, "", "name=x;name=y;" },
        { { "--mode", "b" }, Outcome::Read, "", "mode=b;" },
        { { "--mode", "d" }, Outcome::Unusable, "--mode needs a, b or c", "" },
        { { "--mode", "" }, Outcome::Unusable, "--mode needs a, b or c", "" },
        { { "--mode" }, Outcome::Unusable, "--mode needs a value", "" },
        { { "--dir" }, Outcome::Unusable, "--dir needs a folder", "" },
        { { "--dir", "" }, Outcome::Unusable, "--dir needs a folder", "" },
        { { "--count" }, Outcome::Unusable, "--count needs a number", "" },
        { { "--count", "x7" }, Outcome::Unusable, "--count needs a number", "" },
        { { "--count", "7" }, Outcome::Read, "", "count=7;" },
        { { "--bogus" }, Outcome::Unusable, "unknown option '--bogus'" + unknown, "" },
        // Neither "--name=VALUE" nor "--" as the end of the options is read.
        { { "--name=x" }, Outcome::Unusable, "unknown option '--name=x'" + unknown, "" },
        { { "--", "--fast" }, Outcome::Unusable, "unknown option '--'" + unknown, "" },
        { { "-x" }, Outcome::Unusable, "unknown option '-x'" + unknown, "" },
        { { "-", "page" }, Outcome::Read, "", "operand=-;operand=page;" },
        { { "--fast", "--bogus", "--name", "x" }, Outcome::Unusable, "unknown option '--bogus'" + unknown,
            "fast;" },
        { { "--fast", "--help", "--bogus" }, Outcome::HelpAsked, "", "fast;" },
        { { "-h" }, Outcome::HelpAsked, "", "" },
        { { "--name", "--help" }, Outcome::Read, "", "name=--help;" },
        { { "a", "b", "c" }, Outcome::Unusable, "one operand too many: c", "operand=a;operand=b;" },
    };
    for (const Case& c : cases) {
        std::string joined;
        for (const std::string& arg : c.args)
            joined += "[" + arg + "]";
        SCOPED_TRACE(joined);
        std::string log;
        // Each case gets a fresh table and log, because the table's stores write into log.
        const OptionTable table = demoTable(log);
        size_t operands = 0;
        // The operand callback accepts two operands and refuses the third. For "a b c", a and b
        // are logged, then c gives "one operand too many: c" and Unusable.
        const OptionReader::Result result = OptionReader::read(table, c.args, [&](const std::string& word) {
            if (++operands > 2)
                return "one operand too many: " + word;
            log += "operand=" + word + ";";
            return std::string();
        });
        EXPECT_EQ(result.outcome, c.outcome);
        EXPECT_EQ(result.problem, c.problem);
        // unknownOption must be true exactly when the problem text starts with "unknown option".
        EXPECT_EQ(result.unknownOption, c.problem.rfind("unknown option", 0) == 0);
        EXPECT_EQ(log, c.log);
    }
}

TEST(OptionReader, ChoiceMessagesListTheChoicesOrSayTheirOwnWords)
{
    const auto noStore = [](const std::string&) { return std::string(); };
    // One choice is named alone and two are joined with "or". Three, as in demoTable, read "a, b
    // or c". A custom function supplies its own wording, and without oneOf every value gets "",
    // meaning no problem.
    EXPECT_EQ(
        CliOption::value("--x", "V", "", noStore).oneOf({ "a", "b" }).choiceProblem("c"), "--x needs a or b");
    EXPECT_EQ(CliOption::value("--x", "V", "", noStore).oneOf({ "a" }).choiceProblem("c"), "--x needs a");
    EXPECT_EQ(CliOption::value("--x", "V", "", noStore)
                  .oneOf({ "a" }, [](const std::string& value) { return "no " + value + " here"; })
                  .choiceProblem("c"),
        "no c here");
    EXPECT_EQ(CliOption::value("--x", "V", "", noStore).choiceProblem("anything"), "");
}

// Help lines: the option and its value padded to the group's column, at
// least one blank, two when they run past it; further help lines indented
// to the column; headings as given.
TEST(OptionTable, LaysOutTheHelpFromTheTable)
{
    const auto noStore = [](const std::string&) { return std::string(); };
    OptionTable table("demo");
    // Column 12 counts from the start of the line, indent included. "  --a" pads to 12. "  --cc
    // VALUE" ends exactly at 12 and gets one blank. "  --ddd VALUE" ends at 13, past the column,
    // and gets two.
    table.group("Options:\n", 12);
    table.add(CliOption::flag("--a", "short", [] {}));
    table.add(CliOption::value("--b", "VALUE", "fits\nsecond line", noStore));
    table.add(CliOption::value("--cc", "VALUE", "exactly one column", noStore));
    table.add(CliOption::value("--ddd", "VALUE", "one short", noStore));
    table.add(CliOption::value("--long", "a|b|c", "runs past", noStore));
    // Column 6 is smaller than "  --help" (8 characters), so its help follows two blanks.
    table.group("\nMore:\n", 6);
    table.add(CliOption::helpLine("show this help"));
    EXPECT_EQ(table.helpText(),
        "Options:\n"
        "  --a       short\n"
        "  --b VALUE fits\n"
        "            second line\n"
        "  --cc VALUE exactly one column\n"
        "  --ddd VALUE  one short\n"
        "  --long a|b|c  runs past\n"
        "\n"
        "More:\n"
        "  --help  show this help\n");
    // find looks an option up by its name and returns nullptr when the table has none.
    ASSERT_NE(table.find("--long"), nullptr);
    EXPECT_EQ(table.find("--long")->valueName, "a|b|c");
    EXPECT_EQ(table.find("--none"), nullptr);
}

} // namespace
