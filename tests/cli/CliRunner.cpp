#include "CliRunner.h"

#include <filesystem>
#include <fstream>
#include <sstream>

CliResult CliRunner::run(
    const std::vector<std::string>& args, const std::function<bool()>& interruptWhen) const
{
    std::vector<std::string> argv { builtProgram("src/cli/trellisway-cli"), m_command };
    argv.insert(argv.end(), args.begin(), args.end());
    // The cache's lock lives in the runtime folder: a private one keeps
    // other programs running at the same time from holding it.
    std::filesystem::create_directories(m_home.file("runtime"));
    ProgramOptions options;
    options.dropPrefixes = { "XDG_" };
    options.environment = { "XDG_CONFIG_HOME=" + m_home.file("config"),
        "XDG_CACHE_HOME=" + m_home.file("cache"), "XDG_RUNTIME_DIR=" + m_home.file("runtime") };
    options.deadlineSeconds = 60;
    options.interruptWhen = interruptWhen;
    return runProgram(argv, options);
}

CliResult CliRunner::run(const std::string& command, const std::vector<std::string>& args) const
{
    return CliRunner(m_home, command).run(args);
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
        out.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
        if (tab == std::string::npos)
            return out;
        start = tab + 1;
    }
}
