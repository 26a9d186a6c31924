/*
 * Looks up rating-system files: find() checks an absolute name directly and tries each search
 * folder in order for a relative one, and resolve() falls back to the default name when the
 * setting names no existing file.
 */
#include "ratings/RatingsFiles.h"

#include "platform/Registry.h"

#include <sys/stat.h>

namespace {

bool isFile(const std::string& path)
{
    struct stat info { };
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::string folderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    // A path without '/' gives an empty folder, which find() skips rather than searching the
    // working directory.
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

} // namespace

namespace RatingsFiles {

const char* const kDefaultName = "BRAMBLEDON.RAT";

std::vector<std::string> searchFolders()
{
    return { TW_INSTALLED_RATINGS_DIR, TW_SOURCE_RATINGS_DIR, folderOf(Registry::defaultFile()) };
}

std::string find(const std::string& name)
{
    if (name.empty())
        return std::string();
    if (name[0] == '/')
        return isFile(name) ? name : std::string();
    for (const std::string& folder : searchFolders()) {
        const std::string path = folder + "/" + name;
        if (!folder.empty() && isFile(path))
            return path;
    }
    return std::string();
}

std::string resolve(const std::string& name)
{
    std::string path = find(name);
    return path.empty() ? find(kDefaultName) : path;
}

} // namespace RatingsFiles
