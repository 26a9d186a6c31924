/*
 * Finds or makes the per-user runtime folder. The trellisway subfolder of XDG_RUNTIME_DIR is tried
 * first, then trellisway-<uid> in the temp folder. A candidate is returned, with a trailing '/',
 * only after ensurePrivateDir accepts it.
 */
#include "platform/RuntimeDir.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Makes sure dir exists, is a folder owned by us and is private to us.
bool ensurePrivateDir(const std::string& dir, std::string& error)
{
    // EEXIST is not an error here, because an existing entry is judged by the checks below.
    if (mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) {
        error = "cannot create folder " + dir + ": " + std::strerror(errno);
        return false;
    }
    struct stat st { };
    // lstat, not stat, so a symbolic link at dir is refused as not a folder instead of being
    // followed.
    if (lstat(dir.c_str(), &st) != 0) {
        error = "cannot inspect folder " + dir + ": " + std::strerror(errno);
        return false;
    }
    if (!S_ISDIR(st.st_mode)) {
        error = dir + " is not a folder";
        return false;
    }
    if (st.st_uid != getuid()) {
        error = dir + " belongs to another user";
        return false;
    }
    // chmod runs only when group or other bits are set, so a folder already at 0700 is left alone.
    if ((st.st_mode & 077) != 0 && chmod(dir.c_str(), 0700) != 0) {
        error = "cannot make folder " + dir + " private: " + std::strerror(errno);
        return false;
    }
    return true;
}

// An environment variable's value when it holds an absolute path, else "".
std::string absoluteEnv(const char* name)
{
    const char* value = std::getenv(name);
    if (!value || value[0] != '/')
        return {};
    std::string s(value);
    while (s.size() > 1 && s.back() == '/')
        s.pop_back();
    return s;
}

} // namespace

namespace RuntimeDir {

std::string path(std::string* error)
{
    std::string firstError;
    std::string xdg = absoluteEnv("XDG_RUNTIME_DIR");
    if (!xdg.empty()) {
        // With XDG_RUNTIME_DIR="/" the prefix becomes "", giving "/trellisway" rather than
        // "//trellisway".
        std::string dir = (xdg == "/" ? "" : xdg) + "/trellisway";
        if (ensurePrivateDir(dir, firstError))
            return dir + "/";
    }

    std::string tmp = absoluteEnv("TMPDIR");
    if (tmp.empty())
        tmp = "/tmp";
    std::string dir = (tmp == "/" ? "" : tmp) + "/trellisway-" + std::to_string(getuid());
    std::string secondError;
    if (ensurePrivateDir(dir, secondError))
        return dir + "/";

    // When the first place was tried and failed, both messages are kept, joined by "; ".
    if (error)
        *error = firstError.empty() ? secondError : firstError + "; " + secondError;
    return {};
}

} // namespace RuntimeDir
