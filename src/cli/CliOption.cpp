/*
 * Builds CliOption values: the three factories fill a fresh option, and the setters return *this
 * so that value(...).refuseEmpty().oneOf(...) configures one option in a single expression.
 * missingText and choiceProblem word the messages shown for a missing or wrong value.
 */
#include "CliOption.h"

#include <algorithm>

CliOption CliOption::flag(std::string name, std::string help, std::function<void()> set)
{
    CliOption option;
    option.name = std::move(name);
    option.help = std::move(help);
    // A switch takes no value, so its store ignores the text, calls `set`, and always accepts.
    option.store = [set = std::move(set)](const std::string&) {
        set();
        return std::string();
    };
    return option;
}

CliOption CliOption::value(std::string name, std::string valueName, std::string help, Store store)
{
    CliOption option;
    option.name = std::move(name);
    option.valueName = std::move(valueName);
    option.help = std::move(help);
    option.store = std::move(store);
    return option;
}

// Left without a store or valueName, so takesValue() is false.
CliOption CliOption::helpLine(std::string help)
{
    CliOption option;
    option.name = "--help";
    option.help = std::move(help);
    return option;
}

CliOption& CliOption::ifMissing(std::string message)
{
    missingMessage = std::move(message);
    return *this;
}

CliOption& CliOption::refuseEmpty()
{
    emptyIsMissing = true;
    return *this;
}

CliOption& CliOption::missingAsEmpty()
{
    missingIsEmpty = true;
    return *this;
}

CliOption& CliOption::oneOf(std::vector<std::string> names, BadChoice message)
{
    choices = std::move(names);
    badChoice = std::move(message);
    return *this;
}

std::string CliOption::missingText() const
{
    return missingMessage.empty() ? name + " needs a value" : missingMessage;
}

std::string CliOption::choiceProblem(const std::string& value) const
{
    if (choices.empty() || std::find(choices.begin(), choices.end(), value) != choices.end())
        return {};
    if (badChoice)
        return badChoice(value);
    std::string list;
    for (size_t i = 0; i < choices.size(); ++i)
        list += (i == 0 ? "" : i + 1 == choices.size() ? " or " : ", ") + choices[i];
    return name + " needs " + list;
}
