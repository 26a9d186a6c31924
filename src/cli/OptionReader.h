#pragma once

#include <functional>
#include <string>
#include <vector>

class OptionTable;

// Reads a command's arguments with its option table, in order: "--name" for
// a switch, "--name VALUE" for an option with a value (the next word,
// whatever it is), --help or -h, and every other word (a lone "-" included)
// as an operand. A word that starts with '-' and names no option is an
// unknown option. The first problem ends the reading.
class OptionReader {
public:
    enum class Outcome { Read, HelpAsked, Unusable };
    struct Result {
        Outcome outcome = Outcome::Read;
        std::string problem; // with Unusable: the message
        bool unknownOption = false; // the problem is an unknown option
    };
    // Takes an operand; an empty text, or what is wrong (a word too many).
    using Operand = std::function<std::string(const std::string& word)>;

    static Result read(
        const OptionTable& table, const std::vector<std::string>& args, const Operand& operand);

    // read() with the usual answers: `usage` on standard output for --help
    // (0), "trellisway-cli COMMAND: PROBLEM" on standard error for an
    // unusable argument (2), else -1 to go on.
    static int readOrExit(const OptionTable& table, const std::vector<std::string>& args,
        const Operand& operand, const std::string& usage);

    // The same answers to a reading done.
    static int answer(const Result& result, const OptionTable& table, const std::string& usage);

    // The message for a word that names no option of `command`.
    static std::string unknownOptionMessage(const std::string& command, const std::string& word);
};
