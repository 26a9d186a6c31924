#pragma once

#include <cstddef>
#include <string>

// An amount of bytes from 1024 up in the largest of `units` (each 1024
// times the one before, the first 1024 bytes) that keeps it below 1024,
// with one decimal: 12800 with { "KB", "MB" } is "12.5 KB". Amounts past
// the last unit stay in it. The download rate and the saved file's size
// both show amounts this way.
namespace ByteUnits {

std::string scaled(double bytes, const char* const* units, size_t count);

template <size_t N> std::string scaled(double bytes, const char* const (&units)[N])
{
    return scaled(bytes, units, N);
}

} // namespace ByteUnits
