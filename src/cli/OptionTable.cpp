/*
 * Keeps a command's options in one vector and its groups as a heading, a help column and the index
 * of the group's first option, so each group spans up to the next group's first index. Lookup
 * scans the options in order, and the help text walks the groups and lays out one line per option.
 */
#include "OptionTable.h"

OptionTable::OptionTable(std::string command)
    : m_command(std::move(command))
{
}

void OptionTable::group(std::string heading, size_t column)
{
    m_groups.push_back({ std::move(heading), column, m_options.size() });
}

void OptionTable::add(CliOption option)
{
    // Options added before any group go into an implicit group with no heading and column 2.
    if (m_groups.empty())
        group("", 2);
    m_options.push_back(std::move(option));
}

void OptionTable::add(std::vector<CliOption> options)
{
    for (CliOption& option : options)
        add(std::move(option));
}

const CliOption* OptionTable::find(const std::string& name) const
{
    // When names repeat, the first option with the name is returned.
    for (const CliOption& option : m_options) {
        if (option.name == name)
            return &option;
    }
    return nullptr;
}

std::string OptionTable::optionLines(const CliOption& option, size_t column)
{
    std::string line = "  " + option.name;
    if (option.takesValue())
        line += " " + option.valueName;
    // With column 19, a 15-character name gets 4 blanks, an 18- or 19-character name gets 1, and a
    // name of 20 or more characters gets 2.
    const size_t blanks = line.size() > column ? 2 : line.size() + 1 > column ? 1 : column - line.size();
    line.append(blanks, ' ');
    for (char c : option.help) {
        line += c;
        if (c == '\n')
            line.append(column, ' ');
    }
    return line + "\n";
}

std::string OptionTable::helpText() const
{
    std::string text;
    for (size_t g = 0; g < m_groups.size(); ++g) {
        const Group& group = m_groups[g];
        // The last group runs to the end of the options, and a group that had no options added
        // prints only its heading.
        const size_t end = g + 1 < m_groups.size() ? m_groups[g + 1].first : m_options.size();
        text += group.heading;
        for (size_t i = group.first; i < end; ++i)
            text += optionLines(m_options[i], group.column);
    }
    return text;
}
