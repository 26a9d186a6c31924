#pragma once

#include <cstdint>

// What one exchange measured on its way to the response it ended with, over
// every redirect it followed. The times run on a monotonic clock from the
// first request sent; a number of -1 means "not measured" (no response came,
// or it came from the cache).
struct ExchangeMeasures {
    int redirects = 0; // redirects followed
    std::int64_t wireBodyBytes = -1; // the final response's body as received, before any decoding
    std::int64_t timeMs = -1; // first request sent to the final response's last byte
    std::int64_t firstByteMs = -1; // first request sent to the final response's first byte

    bool operator==(const ExchangeMeasures&) const = default;
};
