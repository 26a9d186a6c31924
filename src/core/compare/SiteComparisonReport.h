#pragma once

#include "core/compare/SiteComparison.h"

#include <string>

// The differences between two explorations as the documents `diff` writes.
class SiteComparisonReport {
public:
    // Per kind a heading with its count ("Status changed: 2"), then a line
    // per change: a tab and the address, then for a page what it was and is
    // ("TAB 200 TAB 404"; the title of one added or removed), for a link the
    // linking page and the target's status before and now; texts made fit
    // for a terminal. Ends with "N differences" or "No differences".
    static std::string text(const SiteComparison& comparison);
    // "8 differences", "1 difference" or "No differences".
    static std::string summary(const SiteComparison& comparison);
    // {"total":N,"counts":{"added":N,...},"changes":[{"change":"added",
    // "address":...,"from":...,"before":...,"after":...}]}
    static std::string json(const SiteComparison& comparison);
    // CSV (RFC 4180, CRLF, UTF-8 mark): change, address, from, before, after.
    static std::string csv(const SiteComparison& comparison);
};
