/*
 * Runs the built trellisway-cli as a child program, with its settings, cache and runtime folders
 * placed below the runner's TempDir. Every run goes through options(), which makes the runtime
 * folder, drops the inherited XDG_ variables, sets the three folders, a 60-second deadline and the
 * working folder. run() puts the program path and the runner's command before the given arguments.
 * The other run() and runThroughPipe() reuse those options with another command, and the helpers
 * below split output into lines and tab-separated fields.
 */
#include "CliRunner.h"

#include <filesystem>
#include <fstream>
#include <sstream>

ProgramOptions CliRunner::options() const
{
    // The cache's lock lives in the runtime folder: a private one keeps
    // other programs running at the same time from holding it.
    std::filesystem::create_directories(m_home.file("runtime"));
    ProgramOptions options;
    options.dropPrefixes = { "XDG_" };
    options.environment = { "XDG_CONFIG_HOME=" + m_home.file("config"),
        "XDG_CACHE_HOME=" + m_home.file("cache"), "XDG_RUNTIME_DIR=" + m_home.file("runtime") };
    options.deadlineSeconds = 60;
    options.workingDirectory = m_workingDirectory;
    return options;
}

CliResult CliRunner::run(
    const std::vector<std::string>& args, const std::function<bool()>& interruptWhen) const
{
    std::vector<std::string> argv { builtProgram("src/cli/trellisway-cli"), m_command };
    argv.insert(argv.end(), args.begin(), args.end());
    ProgramOptions settings = options();
    settings.interruptWhen = interruptWhen;
    return runProgram(argv, settings);
}

CliResult CliRunner::runThroughPipe(const std::string& command, const std::vector<std::string>& args) const
{
    // bash gets the program path as $0 and the command and arguments as $@, so no word is split
    // again; pipefail makes the pipeline's status the program's failure status instead of cat's 0.
    std::vector<std::string> argv { "/bin/bash", "-c", "set -o pipefail; \"$0\" \"$@\" | cat",
        builtProgram("src/cli/trellisway-cli"), command };
    argv.insert(argv.end(), args.begin(), args.end());
    return runProgram(argv, options());
}

CliResult CliRunner::run(const std::string& command, const std::vector<std::string>& args) const
{
    CliRunner other(m_home, command);
    // The working folder is copied by hand because the constructor does not take it.
    other.setWorkingDirectory(m_workingDirectory);
    return other.run(args);
}

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
}

std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> out;
    std::stringstream in(text);
    std::string line;
    // getline drops each line end. "a\n\nb" gives "a", "", "b"; a last line without a line end is
    // still returned, and empty text gives no lines.
    while (std::getline(in, line))
        out.push_back(line);
    return out;
}

std::vector<std::string> fields(const std::string& line)
{
    std::vector<std::string> out;
    size_t start = 0;
    for (;;) {
        size_t tab = line.find('\t', start);
        // "a\t\tb" yields "a", "", "b". A line without tabs yields itself as the one field, and an
        // empty line yields one empty field.
        out.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
        if (tab == std::string::npos)
            return out;
        start = tab + 1;
    }
}

std::string fileText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
}
