/*
 * Reads back what a test wrote: a file's bytes, its permission bits and a folder's sorted names,
 * giving an empty or zero result instead of an error.
 */
#include "support/FileFacts.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

std::string fileContent(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
}

mode_t fileMode(const std::string& path)
{
    struct stat info { };
    if (::stat(path.c_str(), &info) != 0)
        return 0;
    // Masking with 07777 drops the file-type bits, so a regular file created with mode 0600 yields
    // exactly 0600.
    return info.st_mode & 07777;
}

std::vector<std::string> folderEntries(const std::string& folder)
{
    std::vector<std::string> names;
    std::error_code error;
    // An error ends the loop quietly and keeps the names read so far.
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        names.push_back(it->path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}
