#pragma once

#include "core/pages/IssueThresholds.h"
#include "core/pages/PageRow.h"

#include <cstdint>
#include <string>
#include <vector>

// The Issues summary: how many pages show each kind of problem. Each line
// carries the Pages view filter that lists exactly the pages it counts, and
// is counted with that filter, so the count and the list never disagree.

struct IssueLine {
    std::string name; // stable, for JSON: "broken-pages"
    std::string label; // for people: "Broken pages (4xx, 5xx, failed)"
    std::string filter; // the Pages view filter: "is:broken"
    int count = 0;
};

class PageIssues {
public:
    // Marks the rows that share their title with another page of the set (HTML
    // pages with a title, that did not fail).
    static void markDuplicateTitles(std::vector<PageRow>& rows);
    // Every kind of issue, in a fixed order, with its count over `rows`.
    static std::vector<IssueLine> summarize(const std::vector<PageRow>& rows, const IssueThresholds& limits);
    static int total(const std::vector<IssueLine>& lines);

    // "count  label" per line, then a total line; texts are our own.
    static std::string text(const std::vector<IssueLine>& lines);
    // {"issues":[{"name":..,"label":..,"filter":..,"count":N},..],"total":N}
    static std::string json(const std::vector<IssueLine>& lines);
};
