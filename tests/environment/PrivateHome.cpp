// Linked into every test program: before any test runs, the program gets a
// home folder and XDG folders of its own in the temp folder, so that no test
// (nor a program it starts, which inherits them) reads or writes the user's
// settings, cache or runtime folder, and they are removed when it ends. Tests
// that need other folders still set them for themselves.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

class PrivateHome {
public:
    PrivateHome()
        : m_owner(::getpid())
    {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/tw-test-home.XXXXXX";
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
