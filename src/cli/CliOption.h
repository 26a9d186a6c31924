#pragma once

#include <functional>
#include <string>
#include <vector>

// One option of a command: its name, the placeholder of its value (none for
// a switch), the values it allows when it is a choice, its help text and
// what stores it. A command lists its options in an OptionTable, which
// OptionReader reads the command line with and which lays out the --help.
struct CliOption {
    // Stores a value; an empty text, or what is wrong with the value.
    using Store = std::function<std::string(const std::string& value)>;
    // The message for a value that is none of the choices.
    using BadChoice = std::function<std::string(const std::string& value)>;

    std::string name; // "--scope"
    std::string valueName; // "domain|host|path|any", "N"; empty for a switch
    std::vector<std::string> choices; // empty: any value reaches `store`
    std::string help; // a '\n' starts a continuation line
    Store store;
    std::string missingMessage; // empty: "NAME needs a value"
    bool emptyIsMissing = false;
    bool missingIsEmpty = false;
    BadChoice badChoice; // null: "NAME needs a, b or c"

    static CliOption flag(std::string name, std::string help, std::function<void()> set);
    static CliOption value(std::string name, std::string valueName, std::string help, Store store);
    // The --help line itself: the reader answers --help and -h.
    static CliOption helpLine(std::string help);

    // The message when no value follows the option.
    CliOption& ifMissing(std::string message);
    // An empty value is refused like a missing one.
    CliOption& refuseEmpty();
    // A missing value reaches `store` as an empty text, whose check words
    // the message.
    CliOption& missingAsEmpty();
    // The value must be one of `names`.
    CliOption& oneOf(std::vector<std::string> names, BadChoice message = nullptr);

    bool takesValue() const { return !valueName.empty(); }
    // What is said when the value is missing.
    std::string missingText() const;
    // Empty when `value` is allowed, else what is wrong with it.
    std::string choiceProblem(const std::string& value) const;
};
