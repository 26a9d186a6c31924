// The settings file is read from disk, where anything may have been written:
// opening it and reading every kind of value must neither crash nor hang,
// and reads must keep their buffer limits.
#include "platform/Registry.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// A folder of this process under $TMPDIR (else /tmp) for the settings file,
// removed with what is in it when the process exits.
class ScratchFolder {
public:
    ScratchFolder()
    {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base && *base ? base : "/tmp") + "/tw-fuzz-registry-XXXXXX";
        if (mkdtemp(pattern.data()))
            m_path = pattern;
    }
    ~ScratchFolder()
    {
        if (!m_path.empty())
            std::filesystem::remove_all(m_path);
    }
    std::string file(const char* name) const { return m_path.empty() ? "" : m_path + "/" + name; }

private:
    std::string m_path;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Destroyed at exit, which is how libFuzzer ends a run that found nothing.
    static ScratchFolder folder;
    static const std::string path = folder.file("trellisway.conf");
    if (path.empty())
        return 0;
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return 0;
    std::fwrite(data, 1, size, file);
    std::fclose(file);

    Registry store(path);
    const char* keys[] = { "Software\\Corvenhall\\Trellisway\\Global",
        "Software\\Corvenhall\\Trellisway\\Window", "Software\\Corvenhall\\Trellisway\\LastUrl",
        "Software\\Corvenhall\\Trellisway\\Scheduler", "General" };
    const char* names[]
        = { "NumBGAgents", "UserAgent", "LastUrl0", "TreeWidth", "Count", "Site0", "Due0", "a", "" };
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
