#pragma once

#include "core/linkcheck/BrokenLinkReport.h"

#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

// The broken links of an earlier run, read from its `check --format json`
// report, so that a CI job fails only on breakage that is new. A breakage is
// known by its target, its linking page and the link's name (a target that
// no page links to, by its target alone). Texts are compared as the report
// writes them (made fit for display), so that a name with control characters
// is the same breakage in both runs.
class BrokenLinkBaseline {
public:
    // A baseline file larger than this is refused rather than read.
    static constexpr size_t kMaxFileSize = 256u << 20;

    // What changed since the baseline.
    struct Comparison {
        std::vector<BrokenTarget> added; // broken now, not in the baseline
        size_t addedLinks = 0; // breakages in `added`
        size_t unchanged = 0; // broken now and in the baseline
        size_t fixed = 0; // in the baseline, not broken now
    };

    // Reads the report at `path`: "" when it was read, else why not, in
    // words for the user. A file larger than `limit` bytes is refused.
    std::string load(const std::string& path, size_t limit = kMaxFileSize);
    // Reads a report's text: "" or what is wrong with it.
    std::string parse(std::string_view text);

    Comparison compare(const std::vector<BrokenTarget>& now) const;
    size_t size() const { return m_broken.size(); }

private:
    using Key = std::tuple<std::string, std::string, std::string>; // target, from, name
    static Key key(const std::string& target, const std::string& from, const std::string& name);

    std::set<Key> m_broken;
};
