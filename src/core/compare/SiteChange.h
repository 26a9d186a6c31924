#pragma once

#include <string>

// One difference between two explorations of a site. For a page, `address`
// is the page and `before` / `after` what changed (title, status, size; the
// title alone for an added or removed page). For a link, `address` is the
// link's target, `from` the page that links, and `before` / `after` the
// target's status in each exploration (empty where it was not broken or not
// explored).
struct SiteChange {
    enum Kind { kAdded = 0, kRemoved, kStatus, kTitle, kSize, kNewlyBroken, kFixed, kKindCount };

    Kind kind = kAdded;
    std::string address;
    std::string from;
    std::string before;
    std::string after;

    bool isLink() const { return kind == kNewlyBroken || kind == kFixed; }
    // The page to show for the change: the linking page of a link, else the
    // page itself.
    const std::string& page() const { return isLink() ? from : address; }
};
