/*
 * Formats a byte amount in 1024-based units: 3145728 with { "KB", "MB" } divides to 3072, then to
 * "3.0 MB"; amounts past the last unit stay in it.
 */
#include "core/app/ByteUnits.h"

#include <cstdio>

namespace ByteUnits {

std::string scaled(double bytes, const char* const* units, size_t count)
{
    double value = bytes / 1024;
    size_t unit = 0;
    while (value >= 1024 && unit + 1 < count) {
        value /= 1024;
        ++unit;
    }
    char text[32];
    std::snprintf(text, sizeof text, "%.1f %s", value, units[unit]);
    return text;
}

} // namespace ByteUnits
