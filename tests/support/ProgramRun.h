#pragma once

#include <functional>
#include <string>
#include <vector>

// What a program run by a test printed and how it ended.
struct ProgramRun {
    int status = -1; // exit status, -1 when it did not exit normally
    bool timedOut = false; // killed at the deadline
    std::string out;
    std::string err;
};

// How to run it. Standard input is /dev/null.
struct ProgramOptions {
    // Entries "NAME=value" added to (or replacing in) the test's environment.
    std::vector<std::string> environment;
    // Variables whose names start with one of these are left out.
    std::vector<std::string> dropPrefixes;
    // The program and everything it started are killed after this long; a
    // hanging program then fails its test instead of the whole suite.
    int deadlineSeconds = 120;
    // The program's current folder; empty: the test's own.
    std::string workingDirectory;
    // Polled while the program runs; SIGINT is sent once, when it first holds.
    std::function<bool()> interruptWhen;
};

// Runs argv[0] (a path) with the arguments, no shell involved.
ProgramRun runProgram(const std::vector<std::string>& argv, const ProgramOptions& options = {});

// Runs a shell command line (for tests that need redirections).
ProgramRun runProgram(const std::string& commandLine);

// Path of a program built by this project, e.g. builtProgram("src/cli/trellisway-cli").
std::string builtProgram(const std::string& relativePath);
