#include "core/main/SavedFileText.h"

#include <cstdio>

namespace SavedFileText {

std::string line(const std::string& path, uint64_t bytes)
{
    return "Saved " + path + " (" + size(bytes) + ")";
}

std::string size(uint64_t bytes)
{
    if (bytes < 1024)
        return std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes");
    const char* const units[] = { "KB", "MB", "GB", "TB" };
    double amount = static_cast<double>(bytes) / 1024.0;
    int unit = 0;
    while (amount >= 1024.0 && unit < 3) {
        amount /= 1024.0;
        ++unit;
    }
    char text[32];
    std::snprintf(text, sizeof text, "%.1f %s", amount, units[unit]);
    return text;
}

} // namespace SavedFileText
