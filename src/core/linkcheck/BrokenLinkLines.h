#pragma once

#include "core/linkcheck/BrokenLinkReport.h"

#include "foundation/Str.h"

#include <functional>
#include <string>
#include <vector>

// Gives the links of a report the line where their page's source writes
// them (BrokenLink::line), for the reports that point at a line. Each linking
// page's source is read once, from where the source view finds it without
// asking the server: the page cache, then the site maps given. A link whose
// page's source is not at hand keeps line 0.
class BrokenLinkLines {
public:
    // The stored response of the page at `address`; false when it is not
    // at hand.
    using Source = std::function<bool(const std::string& address, Str& response)>;

    // The page cache, then the site maps at `maps` (the latest first).
    static Source stored(std::vector<std::string> maps = {});

    static void fill(std::vector<BrokenTarget>& targets, const Source& source);
};
