#pragma once

#include <cstdint>

// Where the Issues summary draws its lines: a page counts as slow, large,
// deep or long-titled beyond these.
struct IssueThresholds {
    std::int64_t slowMs = 1000; // slower than this
    std::int64_t largeBytes = 1024 * 1024; // larger than this
    int deepLinks = 5; // more links than this from the start page
    int longTitle = 70; // titles longer than this, in characters
};
