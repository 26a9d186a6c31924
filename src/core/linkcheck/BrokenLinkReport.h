#pragma once

#include <string>
#include <vector>

class SiteExplorer;

// The broken links of a checked crawl, grouped by target: each target that
// failed with its status or error and every page that links to it with the
// link's name. A start page that failed is a target no page links to.
struct BrokenLink {
    std::string from; // address of the linking page
    std::string name; // the link's name
    std::string address; // the link's own address, with its fragment ("#part")
    int line = 0; // line of the link in the linking page's source, 0 when unknown
};

struct BrokenTarget {
    std::string target;
    std::string status;
    std::vector<BrokenLink> links;
};

class BrokenLinkReport {
public:
    // The broken targets by address, each one's links by linking page and
    // name, after LinkCheckRun has given the links their outcomes.
    static std::vector<BrokenTarget> collect(const SiteExplorer& explorer);

    // The report as text: per target a line "status TAB target", then a line
    // "TAB from TAB name" per link; texts made fit for a terminal.
    static std::string text(const std::vector<BrokenTarget>& targets);
    // CSV (RFC 4180, CRLF): target, status, linked from, link name; a row per
    // link (one with empty link fields for a target without links).
    static std::string csv(const std::vector<BrokenTarget>& targets);
    // {"broken":[{"target":...,"status":...,"links":[{"from":...,"name":...}]}]}
    static std::string json(const std::vector<BrokenTarget>& targets);
};
