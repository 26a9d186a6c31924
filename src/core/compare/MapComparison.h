#pragma once

#include "core/compare/SiteComparison.h"

#include <string>

class SiteExplorer;

// The window's comparison: a site map saved earlier, as the older side,
// against the exploration in the window. The map is read into an explorer
// of its own, so the window's tree does not change.
class MapComparison {
public:
    // 0 with `comparison` set, or 1 with `error` set to what the user is
    // shown.
    static int withMap(
        const SiteExplorer& current, const std::string& path, SiteComparison& comparison, std::string& error);
};
