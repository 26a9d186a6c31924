/*
 * Runs an external program for a test and collects its exit status and output. runProgram() builds
 * argv and an environment, spawns the child in a process group of its own with stdin from
 * /dev/null and stdout and stderr sent into files of a temporary folder, polls it until it exits
 * or its deadline passes, then reads both files back. The pointer arrays borrow from the string
 * vectors, which must outlive the spawn.
 */
#include "support/ProgramRun.h"

#include "support/TempDir.h"

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <thread>

extern char** environ;

namespace {

std::string readAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string nameOf(const std::string& entry)
{
    return entry.substr(0, entry.find('='));
}

bool startsWithAny(const std::string& text, const std::vector<std::string>& prefixes)
{
    for (const std::string& prefix : prefixes) {
        if (text.rfind(prefix, 0) == 0)
            return true;
    }
    return false;
}

std::vector<std::string> environmentFor(const ProgramOptions& options)
{
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        std::string entry = *e;
        // A dropped prefix such as "LC_" removes an inherited "LC_ALL=C".
        if (startsWithAny(entry, options.dropPrefixes))
            continue;
        bool replaced = false;
        // An inherited variable named in options.environment is skipped so the added entry,
        // appended below, is the only one: "HOME=/x" replaces any inherited HOME.
        for (const std::string& added : options.environment)
            replaced = replaced || nameOf(added) == nameOf(entry);
        if (!replaced)
            env.push_back(entry);
    }
    env.insert(env.end(), options.environment.begin(), options.environment.end());
    return env;
}

// The pointers point into `texts` itself, which must stay alive and unchanged while they are used;
// the trailing null ends the array as exec expects.
std::vector<char*> pointersTo(std::vector<std::string>& texts)
{
    std::vector<char*> pointers;
    for (std::string& text : texts)
        pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

// Waits for the child, interrupting it when asked and killing its whole
// process group at the deadline. Returns the raw wait status.
int waitWithDeadline(pid_t pid, const ProgramOptions& options, bool& timedOut)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(options.deadlineSeconds);
    bool interrupted = false;
    int raw = 0;
    while (waitpid(pid, &raw, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            // The negative pid signals the whole process group made at spawn, so programs a shell
            // started, as with runProgram(commandLine), are killed too.
            kill(-pid, SIGKILL);
            waitpid(pid, &raw, 0);
            timedOut = true;
            break;
        }
        // SIGINT goes once, to the child only, the first time the predicate holds.
        if (options.interruptWhen && !interrupted && options.interruptWhen()) {
            kill(pid, SIGINT);
            interrupted = true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return raw;
}

} // namespace

ProgramRun runProgram(const std::vector<std::string>& argv, const ProgramOptions& options)
{
    ProgramRun run;
    TempDir dir("tw-run");
    const std::string outPath = dir.file("stdout");
    const std::string errPath = dir.file("stderr");
    // A copy, because pointersTo() needs non-const strings.
    std::vector<std::string> args = argv;
    std::vector<std::string> env = environmentFor(options);
    std::vector<char*> argp = pointersTo(args);
    std::vector<char*> envp = pointersTo(env);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (!options.workingDirectory.empty())
        posix_spawn_file_actions_addchdir_np(&actions, options.workingDirectory.c_str());
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    // Group 0 makes the child lead a new group whose id is its pid, which kill(-pid) in
    // waitWithDeadline() relies on.
    posix_spawnattr_setpgroup(&attributes, 0);
    pid_t pid = 0;
    // posix_spawn does not search PATH, so argv[0] must be the program's full path.
    int spawned = posix_spawn(&pid, argp[0], &actions, &attributes, argp.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    // Spawn failure returns before any waiting or reading of output.
    if (spawned != 0)
        return run;

    int raw = waitWithDeadline(pid, options, run.timedOut);
    // A timeout or a death by signal reports -1; otherwise the exit code.
    run.status = !run.timedOut && WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    run.out = readAll(outPath);
    run.err = readAll(errPath);
    return run;
}

ProgramRun runProgram(const std::string& commandLine)
{
    return runProgram({ "/bin/sh", "-c", commandLine });
}

std::string builtProgram(const std::string& relativePath)
{
    return std::string(TW_BINARY_DIR) + "/" + relativePath;
}
