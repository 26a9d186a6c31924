#pragma once

#include <cstdint>
#include <string>

// The texts that show how a download goes, for the "Download File" window and
// the command line's progress line. Amounts are 64-bit: files past 4 GB show
// correctly.
namespace DownloadProgressText {

// "<target> (<written>K/<total>K)" while the total is known (the total
// rounded up), "<target> (<written>K)" while it is not (total -1).
std::string amountLine(const std::string& target, uint64_t written, int64_t total);
// How much of a known total arrived, 0 to 100; 0 while the total is unknown.
int percent(uint64_t written, int64_t total);
// A transfer rate: "512 bytes/s", "12.5 KB/s", "3.2 MB/s", "1.1 GB/s"
// (units of 1024); empty while it is not known (negative).
std::string rate(double bytesPerSecond);

} // namespace DownloadProgressText
