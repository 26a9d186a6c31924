// The settings file is read from disk, where anything may have been written:
// opening it and reading every kind of value must neither crash nor hang,
// and reads must keep their buffer limits.
#include "platform/Registry.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static std::string path = [] {
        char pattern[] = "/tmp/tw-fuzz-registry-XXXXXX";
        int fd = mkstemp(pattern);
        if (fd >= 0)
            close(fd);
        return std::string(pattern);
    }();
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return 0;
    std::fwrite(data, 1, size, file);
    std::fclose(file);

    Registry store(path);
    const char* keys[] = { "Software\\Corvenhall\\Trellisway\\Global",
        "Software\\Corvenhall\\Trellisway\\Window", "Software\\Corvenhall\\Trellisway\\LastUrl", "General" };
    const char* names[] = { "NumBGAgents", "UserAgent", "LastUrl0", "TreeWidth", "a", "" };
    for (const char* key : keys) {
        store.hasKey(key);
        for (const char* name : names) {
            unsigned number = 0;
            store.getDword(key, name, number);
            std::string text;
            if (store.getString(key, name, text, 136) == 0 && text.size() > 135)
                std::abort();
        }
    }
    return 0;
}
