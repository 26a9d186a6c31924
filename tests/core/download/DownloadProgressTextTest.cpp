// The texts of a download's progress and the rate they show.
#include "core/download/DownloadProgressText.h"
#include "core/download/TransferRate.h"

#include <gtest/gtest.h>

#include <string>

TEST(DownloadProgressText, AmountsInKilobytes)
{
    struct Case {
        uint64_t written;
        int64_t total;
        const char* line;
        int percent;
    };
    const Case cases[] = {
        { 0, -1, "f.zip (0K)", 0 },
        { 5000, -1, "f.zip (4K)", 0 },
        { 2048, 2048, "f.zip (2K/2K)", 100 },
        { 1023, 2049, "f.zip (0K/3K)", 49 },
        { 0, 0, "f.zip (0K/0K)", 0 },
        // Past 4 GB: no 32-bit wrap in the amounts or the share.
        { 4500000000ULL, 9000000000LL, "f.zip (4394531K/8789063K)", 50 },
        { 9000000000ULL, 9000000000LL, "f.zip (8789062K/8789063K)", 100 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(DownloadProgressText::amountLine("f.zip", c.written, c.total), c.line);
        EXPECT_EQ(DownloadProgressText::percent(c.written, c.total), c.percent);
    }
}

TEST(DownloadProgressText, RatesInTheirUnits)
{
    struct Case {
        double rate;
        const char* text;
    };
    const Case cases[] = {
        { -1, "" },
        { 0, "0 bytes/s" },
        { 1023, "1023 bytes/s" },
        { 1536, "1.5 KB/s" },
        { 3.25 * 1024 * 1024, "3.2 MB/s" },
        { 5.0 * 1024 * 1024 * 1024 * 1024, "5120.0 GB/s" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(DownloadProgressText::rate(c.rate), c.text);
}

TEST(TransferRate, MeasuresTheLastFewSeconds)
{
    TransferRate rate;
    EXPECT_EQ(rate.bytesPerSecond(), -1);
    rate.add(0, 0);
    rate.add(200, 100);
    EXPECT_EQ(rate.bytesPerSecond(), -1); // too short a span to tell
    rate.add(1000, 1000);
    EXPECT_DOUBLE_EQ(rate.bytesPerSecond(), 1000);
    // A fast start no longer counts once it is more than a span old.
    for (int64_t at = 2000; at <= 10000; at += 1000)
        rate.add(at, 1000 + static_cast<uint64_t>(at - 1000) / 10);
    EXPECT_DOUBLE_EQ(rate.bytesPerSecond(), 100);
}
