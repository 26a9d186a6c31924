/*
 * Keeps the Issues thresholds as four 32-bit values under kIssuesKey in a Registry, and checks
 * them against the ranges the Options sheet accepts. load starts from IssueThresholds' defaults
 * and replaces each one only with a stored value that getDword reads and that lies within its
 * range. A missing or out-of-range value therefore keeps its default. The large-page size is
 * stored in KB and turned back into bytes. save writes all four values and returns the result of
 * flush.
 */
#include "core/pages/IssueSettings.h"

#include "platform/Registry.h"

#include <climits>

namespace {

const char* const kIssuesKey = "Software\\Corvenhall\\Trellisway\\Issues";

// A stored number within [low, high], else the default kept in `value`.
template <typename Number>
void readNumber(const Registry& store, const char* name, Number& value, Number low, Number high)
{
    unsigned stored = 0;
    // A non-zero result from getDword leaves the default in place.
    if (store.getDword(kIssuesKey, name, stored) != 0)
        return;
    // Compared as 64-bit numbers, so every unsigned stored value, up to 4294967295, is tested
    // against the bounds without wrapping.
    if (static_cast<std::int64_t>(stored) >= low && static_cast<std::int64_t>(stored) <= high)
        value = static_cast<Number>(stored);
}

} // namespace

IssueThresholds IssueSettings::load(const Registry& store)
{
    IssueThresholds limits;
    readNumber<std::int64_t>(store, "SlowMs", limits.slowMs, 1, 3600000);
    // Kept in whole KB: the default 1048576 bytes is 1024 KB, and a size of 1500 bytes would be
    // saved as 1 KB.
    std::int64_t largeKb = limits.largeBytes / 1024;
    readNumber<std::int64_t>(store, "LargeKB", largeKb, 1, INT_MAX);
    limits.largeBytes = largeKb * 1024;
    readNumber<int>(store, "DeepLinks", limits.deepLinks, 0, 1000);
    readNumber<int>(store, "LongTitle", limits.longTitle, 1, 10000);
    return limits;
}

int IssueSettings::save(Registry& store, const IssueThresholds& limits)
{
    store.setDword(kIssuesKey, "SlowMs", static_cast<unsigned>(limits.slowMs));
    store.setDword(kIssuesKey, "LargeKB", static_cast<unsigned>(limits.largeBytes / 1024));
    store.setDword(kIssuesKey, "DeepLinks", static_cast<unsigned>(limits.deepLinks));
    store.setDword(kIssuesKey, "LongTitle", static_cast<unsigned>(limits.longTitle));
    return store.flush();
}

std::string IssueSettings::problem(const IssueThresholds& limits)
{
    struct Range {
        const char* what;
        std::int64_t value;
        std::int64_t low;
        std::int64_t high;
    };
    const Range ranges[] = {
        { "Slower than (ms)", limits.slowMs, 1, 99999 },
        { "Larger than (KB)", limits.largeBytes / 1024, 1, 99999 },
        { "Deeper than (links)", limits.deepLinks, 0, 1000 },
        { "Titles longer than (characters)", limits.longTitle, 1, 10000 },
    };
    for (const Range& range : ranges)
        if (range.value < range.low || range.value > range.high)
            return std::string("Issues: \"") + range.what + "\" takes a number from "
                + std::to_string(range.low) + " to " + std::to_string(range.high) + ".";
    return {};
}
