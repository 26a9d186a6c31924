#include "support/ProgramRun.h"

#include "support/TempDir.h"

#include <array>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <sys/wait.h>

ProgramRun runProgram(const std::string& commandLine)
{
    ProgramRun run;
    TempDir dir("tw-run");
    const std::string errFile = dir.file("stderr");
    const std::string command = commandLine + " </dev/null 2>" + errFile;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return run;
    std::array<char, 4096> chunk {};
    size_t n;
    while ((n = fread(chunk.data(), 1, chunk.size(), pipe)) > 0)
        run.out.append(chunk.data(), n);
    const int raw = pclose(pipe);
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    std::ifstream in(errFile, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    run.err = text.str();
    return run;
}

std::string builtProgram(const std::string& relativePath)
{
    return std::string(TW_BINARY_DIR) + "/" + relativePath;
}
