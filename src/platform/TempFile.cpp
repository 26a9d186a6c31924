/*
 * Creates uniquely named files in the temp folder whose names carry the creating process's id, and
 * removes such files once that process has ended. create() builds the name from folder(), the
 * prefix and getpid(). ownerOf() reads the pid back out of a name. sweepStale() uses that pid to
 * find leftovers of other processes.
 */
#include "platform/TempFile.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

const char kPrefix[] = "trellisway-";
constexpr size_t kUniqueLength = 6; // the XXXXXX that mkstemp fills in

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool isUniqueChar(char c)
{
    return isDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// True when the process is gone for sure; a process of another user (EPERM)
// counts as running.
bool processGone(long pid)
{
    // kill with signal 0 sends nothing; it only checks whether the pid exists.
    return ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

} // namespace

namespace TempFile {

std::string folder()
{
    const char* dir = std::getenv("TMPDIR");
    // An empty TMPDIR counts as unset. Trailing slashes are trimmed, but a lone "/" is kept.
    std::string path = dir && *dir ? dir : "/tmp";
    while (path.size() > 1 && path.back() == '/') {
        path.pop_back();
    }
    return path;
}

int create(std::string& path)
{
    std::string pattern = folder() + "/" + kPrefix + std::to_string(::getpid()) + "-XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    // mkostemp fills in the trailing XXXXXX in place and creates the file exclusively, so name
    // holds the final path afterwards.
    int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) {
        path.clear();
        return -1;
    }
    path.assign(name.data());
    return fd;
}

long ownerOf(const std::string& name)
{
    return ownerOf(name, kPrefix);
}

long ownerOf(const std::string& name, const std::string& prefix)
{
    const size_t prefixLength = prefix.size();
    if (name.compare(0, prefixLength, prefix) != 0)
        return 0;
    const size_t dash = name.find('-', prefixLength);
    // For example, "trellisway-4242-a1B2c3" has its dash after four digits and exactly six
    // characters after it, which gives 4242. More than nine digits is refused, which keeps the pid
    // within a long.
    if (dash == std::string::npos || dash == prefixLength || dash - prefixLength > 9
        || name.size() != dash + 1 + kUniqueLength)
        return 0;
    long pid = 0;
    for (size_t i = prefixLength; i < dash; ++i) {
        if (!isDigit(name[i]))
            return 0;
        pid = pid * 10 + (name[i] - '0');
    }
    for (size_t i = dash + 1; i < name.size(); ++i) {
        if (!isUniqueChar(name[i]))
            return 0;
    }
    return pid;
}

int sweepStale()
{
    return sweepStale(folder(), kPrefix);
}

int sweepStale(const std::string& where, const std::string& prefix)
{
    DIR* dir = ::opendir(where.c_str());
    if (!dir)
        return 0;
    int removed = 0;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        const long pid = ownerOf(name, prefix);
        // A result of 0 marks a name that does not match; this process's own files are skipped
        // because it is still running.
        if (pid <= 0 || pid == ::getpid())
            continue;
        const std::string path = where + "/" + name;
        struct stat st;
        // lstat keeps a link with a matching name from being followed; only regular files of this
        // effective user go on to be removed.
        if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid())
            continue;
        if (processGone(pid) && ::unlink(path.c_str()) == 0)
            ++removed;
    }
    ::closedir(dir);
    return removed;
}

} // namespace TempFile
