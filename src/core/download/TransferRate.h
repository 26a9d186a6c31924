#pragma once

#include <cstdint>
#include <deque>

// The rate of a transfer over its last few seconds, from samples of the bytes
// received so far taken now and then (a window's timer, a progress line).
class TransferRate {
public:
    // The span the rate is measured over.
    static constexpr int64_t kSpanMs = 3000;

    // Records that `bytes` had arrived in all at `atMs` (a steady clock's
    // milliseconds; samples in time order).
    void add(int64_t atMs, uint64_t bytes);
    // Bytes per second over the last kSpanMs; -1 until the samples span at
    // least half a second.
    double bytesPerSecond() const;

private:
    struct Sample {
        int64_t atMs;
        uint64_t bytes;
    };
    std::deque<Sample> m_samples;
};
