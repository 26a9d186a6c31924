// Reads arbitrary bytes as the name of a file in the shared temp folder,
// where anyone may create files: a name is taken as one of our temporary
// files only when it has exactly their form, and the pid read from it is
// positive and fits the digits it came from.
#include "platform/TempFile.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string name(reinterpret_cast<const char*>(data), size);
    const long pid = TempFile::ownerOf(name);
    if (pid < 0)
        __builtin_trap();
    if (pid > 0) {
        const std::string form = "trellisway-" + std::to_string(pid) + "-";
        // Leading zeros aside, the name is the prefix, the pid and six more characters.
        if (name.compare(0, 11, "trellisway-") != 0 || name.size() < form.size() + 6
            || name.find('-', 11) + 7 != name.size())
            __builtin_trap();
    }
    return 0;
}
