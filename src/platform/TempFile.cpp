#include "platform/TempFile.h"

#include <cstdlib>
#include <fcntl.h>
#include <stdlib.h>
#include <vector>

namespace TempFile {

std::string folder()
{
    const char* dir = std::getenv("TMPDIR");
    std::string path = dir && *dir ? dir : "/tmp";
    while (path.size() > 1 && path.back() == '/') {
        path.pop_back();
    }
    return path;
}

int create(std::string& path)
{
    std::string pattern = folder() + "/trellisway-XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) {
        path.clear();
        return -1;
    }
    path.assign(name.data());
    return fd;
}

} // namespace TempFile
