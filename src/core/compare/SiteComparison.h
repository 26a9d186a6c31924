#pragma once

#include "core/compare/SiteChange.h"
#include "core/compare/SiteSnapshot.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// Compares an older and a newer exploration of a site, matching pages by
// address: pages added and removed, pages whose status, title or size
// changed (a size by more than a tenth of the older one), and the links
// broken in the newer one that were not before and those fixed since. Titles
// and sizes are compared only between pages that loaded in both; a page
// whose status is not known (an old map without its facts) has no status
// change. The changes of each kind are sorted by address, then by linking
// page.
class SiteComparison {
public:
    static SiteComparison compare(const SiteSnapshot& before, const SiteSnapshot& after);

    const std::vector<SiteChange>& changes() const { return m_changes; }
    int count(SiteChange::Kind kind) const { return m_counts[static_cast<size_t>(kind)]; }
    int total() const { return static_cast<int>(m_changes.size()); }

    // Whether a size differs by more than 10 % of the older one.
    static bool sizeChanged(std::int64_t before, std::int64_t after);
    // The status as the Broken Links report shows it: "Not Found (404)", or
    // the error of a page without a response; empty when not known.
    static std::string statusText(const PageRow& row);

    // "Pages added", "Links newly broken", ...
    static const char* heading(SiteChange::Kind kind);
    // The name of the kind in the JSON and CSV documents: "added", "newly-broken", ...
    static const char* key(SiteChange::Kind kind);

private:
    void add(SiteChange change);
    void finish();

    std::vector<SiteChange> m_changes;
    std::array<int, SiteChange::kKindCount> m_counts {};
};
