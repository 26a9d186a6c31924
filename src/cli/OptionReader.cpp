/*
 * Reads arguments in a single pass from left to right. Each word is help, a known option or an
 * operand, and the first problem stops the reading. takeValue applies an option's rules for a
 * missing or empty value and for its allowed choices before the option stores the value. answer()
 * turns the Result into an exit status.
 */
#include "OptionReader.h"

#include "OptionTable.h"

#include <cstdio>

namespace {

OptionReader::Result unusable(std::string problem, bool unknown = false)
{
    return { OptionReader::Outcome::Unusable, std::move(problem), unknown };
}

// Reads the value of `option` at args[i + 1] (moving i to it) and stores
// it; empty, or what is wrong.
std::string takeValue(const CliOption& option, const std::vector<std::string>& args, size_t& i)
{
    // `missing` is true when the option is the last word. An option marked missingIsEmpty then
    // goes on with an empty value instead of failing.
    const bool missing = i + 1 >= args.size();
    if (missing && !option.missingIsEmpty)
        return option.missingText();
    // ++i takes the next word whatever it is. "--output --help" therefore stores "--help" as the
    // path, and --help is never seen as the help request.
    const std::string value = missing ? std::string() : args[++i];
    // With emptyIsMissing, a value given as an empty word gets the same message as a value left
    // out.
    if (value.empty() && option.emptyIsMissing)
        return option.missingText();
    if (std::string problem = option.choiceProblem(value); !problem.empty())
        return problem;
    return option.store(value);
}

} // namespace

std::string OptionReader::unknownOptionMessage(const std::string& command, const std::string& word)
{
    return "unknown option '" + word + "'; see 'trellisway-cli " + command + " --help'";
}

OptionReader::Result OptionReader::read(
    const OptionTable& table, const std::vector<std::string>& args, const Operand& operand)
{
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& word = args[i];
        // Help is answered only when the reader gets this far: a problem in an earlier word has
        // already ended the reading.
        if (word == "--help" || word == "-h")
            return { Outcome::HelpAsked, {}, false };
        const CliOption* option = table.find(word);
        std::string problem;
        // The size test lets a lone "-" through as an operand. "-x" names no option and is refused
        // as unknown.
        if (!option && word.size() > 1 && word[0] == '-')
            return unusable(unknownOptionMessage(table.command(), word), true);
        if (!option)
            problem = operand(word);
        else if (option->takesValue())
            problem = takeValue(*option, args, i);
        else if (option->store)
            problem = option->store({});
        if (!problem.empty())
            return unusable(problem);
    }
    // A default Result has the outcome Read, with no problem and unknownOption false.
    return {};
}

int OptionReader::readOrExit(const OptionTable& table, const std::vector<std::string>& args,
    const Operand& operand, const std::string& usage)
{
    return answer(read(table, args, operand), table, usage);
}

int OptionReader::answer(const Result& result, const OptionTable& table, const std::string& usage)
{
    // Help goes to standard output with status 0. An unusable argument goes to standard error with
    // status 2, and -1 means go on.
    if (result.outcome == Outcome::HelpAsked) {
        std::fputs(usage.c_str(), stdout);
        return 0;
    }
    if (result.outcome == Outcome::Unusable) {
        std::fprintf(stderr, "trellisway-cli %s: %s\n", table.command().c_str(), result.problem.c_str());
        return 2;
    }
    return -1;
}
