// Linked into every test program: before any test runs, the program gets a
// home folder and XDG folders of its own in the temp folder, so that no test
// (nor a program it starts, which inherits them) reads or writes the user's
// settings, cache or runtime folder, and they are removed when it ends. Tests
// that need other folders still set them for themselves. The folder's name
// carries the program's pid ("tw-test-home-PID-XXXXXX"), so that the folder
// of a run that was killed is removed by the next one.
#include "platform/TempFile.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

const char kPrefix[] = "tw-test-home-";

// Removes the folders of earlier test programs that are no longer running.
void removeFoldersOfKilledRuns(const std::string& tmp)
{
    std::error_code error;
    for (std::filesystem::directory_iterator it(tmp, error), end; !error && it != end; it.increment(error)) {
        const long pid = TempFile::ownerOf(it->path().filename().string(), kPrefix);
        struct stat info { };
        if (pid <= 0 || ::lstat(it->path().c_str(), &info) != 0 || !S_ISDIR(info.st_mode)
            || info.st_uid != ::geteuid())
            continue;
        if (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) {
            std::error_code ignored;
            std::filesystem::remove_all(it->path(), ignored);
        }
    }
}

class PrivateHome {
public:
    PrivateHome()
        : m_owner(::getpid())
    {
        const char* tmpdir = std::getenv("TMPDIR");
        const std::string tmp = tmpdir && *tmpdir ? tmpdir : "/tmp";
        removeFoldersOfKilledRuns(tmp);
        std::string pattern = tmp + "/" + kPrefix + std::to_string(::getpid()) + "-XXXXXX";
        std::vector<char> name(pattern.begin(), pattern.end());
        name.push_back('\0');
        if (!::mkdtemp(name.data()))
            std::abort(); // a test run that could reach the user's files must not start
        m_folder = name.data();
        const struct {
            const char* variable;
            const char* below;
        } folders[] = {
            { "HOME", "home" },
            { "XDG_CONFIG_HOME", "config" },
            { "XDG_CACHE_HOME", "cache" },
            { "XDG_DATA_HOME", "data" },
            { "XDG_STATE_HOME", "state" },
            { "XDG_RUNTIME_DIR", "runtime" },
        };
        for (const auto& folder : folders) {
            const std::string path = m_folder + "/" + folder.below;
            if (::mkdir(path.c_str(), 0700) != 0 || ::setenv(folder.variable, path.c_str(), 1) != 0)
                std::abort();
        }
    }
    ~PrivateHome()
    {
        // A forked child that returns from main leaves the folder to its parent.
        if (::getpid() != m_owner)
            return;
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }
    PrivateHome(const PrivateHome&) = delete;
    PrivateHome& operator=(const PrivateHome&) = delete;

private:
    pid_t m_owner;
    std::string m_folder;
};

const PrivateHome g_home;

} // namespace
