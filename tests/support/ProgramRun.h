#pragma once

#include <string>

// What a program run by a test printed and how it ended.
struct ProgramRun {
    int status = -1; // exit status, -1 when it did not exit normally
    std::string out;
    std::string err;
};

// Runs a shell command line with standard input from /dev/null and collects
// its standard output and standard error.
ProgramRun runProgram(const std::string& commandLine);

// Path of a program built by this project, e.g. builtProgram("src/cli/trellisway-cli").
std::string builtProgram(const std::string& relativePath);
