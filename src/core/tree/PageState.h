#pragma once

#include <string>

class WebPage;

// A page's state in words for the views: the tooltip and status text of its
// tree item, the mark on links that lead to it, its properties. A failed page
// says why, from the engine's error text without its "Error - " prefix
// ("Failed: Could not connect to host").
class PageState {
public:
    static bool failed(const WebPage* page);
    // Why a failed page failed ("Could not connect to host"); empty for a
    // page that did not fail.
    static std::string reason(const WebPage& page);
    // "Waiting", "Being fetched", "Being read", "Done" or "Failed: <reason>".
    static std::string describe(const WebPage& page);
};
