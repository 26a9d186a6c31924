#pragma once

#include <string>
#include <vector>

// A sub-command of trellisway-cli. Each command lives in its own source file
// and registers itself with a static CliCommandRegistration, so adding one
// touches no shared file.
struct CliCommand {
    const char* name; // word on the command line, e.g. "fetch"
    const char* synopsis; // one line for --help
    int (*run)(const std::vector<std::string>& args); // args after the name; returns the exit status
};

// All registered commands, in registration order.
std::vector<CliCommand>& cliCommands();

struct CliCommandRegistration {
    explicit CliCommandRegistration(const CliCommand& command) { cliCommands().push_back(command); }
};
