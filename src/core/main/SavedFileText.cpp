/*
 * Formats the status line for a saved file. Sizes under 1024 are given in bytes, with the singular
 * for exactly 1; larger ones go to ByteUnits::scaled with units from KB to TB.
 */
#include "core/main/SavedFileText.h"

#include "core/app/ByteUnits.h"

namespace SavedFileText {

std::string line(const std::string& path, uint64_t bytes)
{
    return "Saved " + path + " (" + size(bytes) + ")";
}

std::string size(uint64_t bytes)
{
    // 1023 gives "1023 bytes"; 1024 goes to the scaled units.
    if (bytes < 1024)
        return std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes");
    static const char* const units[] = { "KB", "MB", "GB", "TB" };
    return ByteUnits::scaled(static_cast<double>(bytes), units);
}

} // namespace SavedFileText
