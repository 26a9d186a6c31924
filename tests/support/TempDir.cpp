/*
 * Creates a unique folder with mkdtemp and deletes its whole tree on destruction; an empty path
 * marks failed creation, which write() refuses and the destructor skips.
 */
#include "TempDir.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

TempDir::TempDir(const char* prefix)
{
    const char* base = std::getenv("TMPDIR");
    // An unset or empty TMPDIR falls back to /tmp; mkdtemp needs the trailing six X's, e.g.
    // /tmp/tw-test-XXXXXX.
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/" + prefix + "-XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (::mkdtemp(buffer.data()))
        m_path = buffer.data();
}

TempDir::~TempDir()
{
    if (!m_path.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
}

std::string TempDir::file(const std::string& name) const
{
    return m_path + "/" + name;
}

bool TempDir::write(const std::string& name, const std::string& content) const
{
    if (m_path.empty())
        return false;
    std::filesystem::path target = file(name);
    std::error_code error;
    // Errors here are ignored; a failed open then shows in the returned stream state.
    std::filesystem::create_directories(target.parent_path(), error);
    std::ofstream out(target, std::ios::binary | std::ios::trunc);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
    return static_cast<bool>(out);
}
