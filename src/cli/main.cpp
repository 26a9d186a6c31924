// trellisway-cli: the headless front end. It dispatches to the sub-commands
// registered in this folder and prints help and version information.
#include "CliCommand.h"
#include "OptionTable.h"

#include "platform/TempFile.h"

#include <cstdio>
#include <cstring>

std::vector<CliCommand>& cliCommands()
{
    static std::vector<CliCommand> commands;
    return commands;
}

// The program's own options; main() reads them as the first word.
static std::string optionsHelp()
{
    OptionTable table("");
    table.group("Options:\n", 15);
    table.add(CliOption::helpLine("show this help and exit"));
    table.add(CliOption::flag("--version", "show the version and exit", [] {}));
    return table.helpText();
}

static void printHelp(FILE* out)
{
    std::fprintf(out,
        "Usage: trellisway-cli [--help] [--version] COMMAND [ARGS...]\n"
        "\n"
        "Explores web sites without a display: the same engine as the Trellisway window.\n"
        "\n"
        "%s",
        optionsHelp().c_str());
    if (!cliCommands().empty()) {
        std::fprintf(out, "\nCommands:\n");
        for (const CliCommand& command : cliCommands())
            std::fprintf(out, "  %-10s %s\n", command.name, command.synopsis);
        std::fprintf(out, "\nRun 'trellisway-cli COMMAND --help' for a command's options.\n");
    }
}

int main(int argc, char** argv)
{
    if (argc < 2) {
        printHelp(stderr);
        return 2;
    }
    const char* first = argv[1];
    if (std::strcmp(first, "--help") == 0 || std::strcmp(first, "-h") == 0) {
        printHelp(stdout);
        return 0;
    }
    if (std::strcmp(first, "--version") == 0) {
        std::printf("Trellisway version %s\n", TW_VERSION);
        return 0;
    }
    for (const CliCommand& command : cliCommands()) {
        if (std::strcmp(first, command.name) != 0)
            continue;
        // Temporary files of our programs that were killed are not needed.
        TempFile::sweepStale();
        return command.run(std::vector<std::string>(argv + 2, argv + argc));
    }
    std::fprintf(stderr, "trellisway-cli: unknown command '%s'; see 'trellisway-cli --help'\n", first);
    return 2;
}
