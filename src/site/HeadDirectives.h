#pragma once

#include <string>

// What a page says about itself to crawlers and search engines: the address
// of its `<link rel=canonical>` (the first one, resolved as its links are;
// empty when none) and the tokens of its `<meta name=robots>` elements.
struct HeadDirectives {
    std::string canonical;
    bool noindex = false;
    bool nofollow = false;

    bool operator==(const HeadDirectives&) const = default;
};
