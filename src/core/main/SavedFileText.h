#pragma once

#include <cstdint>
#include <string>

// The status bar's word that a file was written: "Saved /home/ann/tree.htm
// (2.1 MB)". Sizes use units of 1024 with one decimal from KB up.
namespace SavedFileText {

std::string line(const std::string& path, uint64_t bytes);
// "512 bytes", "1 byte", "12.5 KB", "2.1 MB", "3.0 GB".
std::string size(uint64_t bytes);

} // namespace SavedFileText
