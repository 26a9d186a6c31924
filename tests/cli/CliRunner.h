#pragma once

#include "support/ProgramRun.h"
#include "support/TempDir.h"

#include <functional>
#include <string>
#include <vector>

using CliResult = ProgramRun;

// Runs one trellisway-cli command with its settings, cache and lock folder
// below `home`, so nothing of the user's or of other tests is touched. When
// `interruptWhen` is given, it is polled and SIGINT is sent once it holds.
class CliRunner {
public:
    explicit CliRunner(const TempDir& home, std::string command = "crawl")
        : m_home(home)
        , m_command(std::move(command))
    {
    }

    CliResult run(
        const std::vector<std::string>& args, const std::function<bool()>& interruptWhen = nullptr) const;
    // The same with another command.
    CliResult run(const std::string& command, const std::vector<std::string>& args) const;
    // The same with its standard output a pipe (read by cat).
    CliResult runThroughPipe(const std::string& command, const std::vector<std::string>& args) const;
    // Runs the programs with `folder` as their current folder.
    void setWorkingDirectory(const std::string& folder) { m_workingDirectory = folder; }

private:
    ProgramOptions options() const;

    const TempDir& m_home;
    std::string m_command;
    std::string m_workingDirectory;
};

// The whole content of a file (empty when it cannot be read).
std::string readFile(const std::string& path);
// The lines of a text, without their line ends.
std::vector<std::string> lines(const std::string& text);
// The tab-separated fields of a line.
std::vector<std::string> fields(const std::string& line);
// The bytes of a file; empty when it cannot be read.
std::string fileText(const std::string& path);
