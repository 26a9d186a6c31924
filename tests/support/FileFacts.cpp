#include "support/FileFacts.h"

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
    return info.st_mode & 07777;
}
