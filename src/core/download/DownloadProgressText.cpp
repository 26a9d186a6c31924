/*
 * Formats the amount, percentage and rate texts shown while a download runs.
 */
#include "core/download/DownloadProgressText.h"

#include "core/app/ByteUnits.h"

namespace DownloadProgressText {

std::string amountLine(const std::string& target, uint64_t written, int64_t total)
{
    // Appended piece by piece: GCC 12 warns falsely (-Wrestrict) about
    // "/" + std::to_string(...).
    std::string line = target;
    // The written amount is rounded down and the total up, so 1500 bytes of 1500 shows "(1K/2K)".
    line.append(" (").append(std::to_string(written / 1024)).append("K");
    if (total >= 0)
        line.append("/").append(std::to_string((static_cast<uint64_t>(total) + 1023) / 1024)).append("K");
    line.append(")");
    return line;
}

int percent(uint64_t written, int64_t total)
{
    if (total <= 0)
        return 0;
    if (written >= static_cast<uint64_t>(total))
        return 100;
    // long double keeps written * 100 from overflowing 64 bits; 1 byte of 3 gives 33.
    return static_cast<int>(static_cast<long double>(written) * 100 / static_cast<long double>(total));
}

std::string rate(double bytesPerSecond)
{
    if (bytesPerSecond < 0)
        return {};
    // Below 1024 the fraction is dropped: 1023.9 shows "1023 bytes/s".
    if (bytesPerSecond < 1024)
        return std::to_string(static_cast<long long>(bytesPerSecond)) + " bytes/s";
    static const char* const units[] = { "KB/s", "MB/s", "GB/s" };
    return ByteUnits::scaled(bytesPerSecond, units);
}

} // namespace DownloadProgressText
