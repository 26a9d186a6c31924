#pragma once

#include "core/pages/PageRow.h"

#include <string>
#include <vector>

class SiteExplorer;

// A link found broken in an exploration: the page that links and the target
// it names, with the target's status or error.
struct BrokenLinkEntry {
    std::string from;
    std::string target;
    std::string status;
};

// What a comparison of two explorations needs from each: its finished pages
// (address, status, title, size) and its broken links, decided as the Broken
// Links report decides them (a link check's outcome, else the failure of the
// page the link leads to).
class SiteSnapshot {
public:
    std::vector<PageRow> pages;
    std::vector<BrokenLinkEntry> brokenLinks;

    // A failed page whose error is a response's status line ("HTTP/1.1 404
    // Not Found") gets that status and reason, as a page whose facts were
    // kept has them, so maps with and without facts compare alike.
    static SiteSnapshot of(const SiteExplorer& explorer);
    // The status line in a failed row's reason as its status and reason;
    // any other text stays the row's error.
    static void readStatusLine(PageRow& row);
};
