#pragma once

#include <string>

// A fresh folder under $TMPDIR (else /tmp), removed with everything in it when
// the object goes away.
class TempDir {
public:
    explicit TempDir(const char* prefix = "tw-test");
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    // The folder's path without a trailing "/"; empty when it could not be made.
    const std::string& path() const { return m_path; }
    // path() + "/" + name.
    std::string file(const std::string& name) const;
    // Writes a file below the folder (sub-folders are created); false on failure.
    bool write(const std::string& name, const std::string& content) const;

private:
    std::string m_path;
};
