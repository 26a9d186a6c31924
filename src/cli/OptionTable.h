#pragma once

#include "CliOption.h"

#include <string>
#include <vector>

// The options of one command, in the order its --help lists them, in
// groups under headings. The reader looks options up here and the help
// text is laid out from here, so the two cannot disagree.
class OptionTable {
public:
    // `command` names the command in messages ("crawl").
    explicit OptionTable(std::string command);

    // Starts a group: `heading` is written as it is (with its line ends)
    // before the group's options, whose help texts start at `column`.
    void group(std::string heading, size_t column);
    // Adds options to the current group.
    void add(CliOption option);
    void add(std::vector<CliOption> options);

    // The option with this name, or null.
    const CliOption* find(const std::string& name) const;
    const std::string& command() const { return m_command; }
    const std::vector<CliOption>& options() const { return m_options; }

    // The headings and option lines of every group: "  --name VALUE",
    // padded to the group's column (with at least one blank, two when the
    // name runs past the column), then the help, its further lines indented
    // to the column.
    std::string helpText() const;

private:
    struct Group {
        std::string heading;
        size_t column = 0;
        size_t first = 0; // index of its first option
    };

    static std::string optionLines(const CliOption& option, size_t column);

    std::string m_command;
    std::vector<CliOption> m_options;
    std::vector<Group> m_groups;
};
