#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

// What a test reads back of a file it had written: the bytes ("" when the
// file cannot be read) and the permission bits (0 when it does not exist).
std::string fileContent(const std::string& path);
mode_t fileMode(const std::string& path);
// The names in a folder (hidden ones included), sorted; empty when it
// cannot be read.
std::vector<std::string> folderEntries(const std::string& folder);
