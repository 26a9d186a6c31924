// Compares two site maps read from arbitrary bytes: the first two bytes give
// the length of the first map's content (little-endian), the rest is the
// second's. A map that does not load compares as an empty exploration. The
// counts must add up to the changes, the changes must come in kind order,
// and every report must be written.
#include "core/compare/SiteComparison.h"
#include "core/compare/SiteComparisonReport.h"
#include "site/SiteExplorer.h"
#include "site/SiteMapFile.h"

#include <cstddef>
#include <cstdint>

namespace {

SiteSnapshot snapshotOf(SiteExplorer& explorer, const uint8_t* data, size_t size)
{
    explorer.clearAll();
    SiteMapFile map(explorer);
    SiteMapMemorySource source(data, size);
    SiteSnapshot snapshot;
    if (map.readContent(source) == SiteMapFile::kOk)
        snapshot = SiteSnapshot::of(explorer);
    explorer.clearAll();
    return snapshot;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static SiteExplorer explorer;
    if (size < 2)
        return 0;
    size_t first = static_cast<size_t>(data[0]) | static_cast<size_t>(data[1]) << 8;
    data += 2;
    size -= 2;
    if (first > size)
        first = size;
    const SiteSnapshot before = snapshotOf(explorer, data, first);
    const SiteSnapshot after = snapshotOf(explorer, data + first, size - first);
    const SiteComparison comparison = SiteComparison::compare(before, after);
    int counted = 0;
    for (int kind = 0; kind < SiteChange::kKindCount; ++kind)
        counted += comparison.count(static_cast<SiteChange::Kind>(kind));
    if (counted != comparison.total())
        __builtin_trap();
    for (size_t i = 1; i < comparison.changes().size(); ++i) {
        if (comparison.changes()[i].kind < comparison.changes()[i - 1].kind)
            __builtin_trap();
    }
    if (SiteComparisonReport::text(comparison).empty() || SiteComparisonReport::json(comparison).empty()
        || SiteComparisonReport::csv(comparison).empty())
        __builtin_trap();
    return 0;
}
