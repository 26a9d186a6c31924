#pragma once

#include <cstdint>
#include <string>

// What the exchange that fetched a page recorded about it, beyond its status
// code and Last-Modified date (kept on the page itself) and what the page
// record of a site map holds: the Pages view, the Issues summary and the
// exports read it. A number of -1 means "not known".
struct ExchangeFacts {
    std::string reason; // the status line's reason phrase
    std::string mediaType; // "text/html", without parameters
    std::string finalAddress; // after redirects; empty when not redirected
    int redirects = 0;
    std::int64_t wireSize = -1; // bytes received for the body
    std::int64_t decodedSize = -1; // bytes after content decoding
    std::int64_t timeMs = -1; // request sent to last byte
    std::int64_t firstByteMs = -1; // request sent to first byte
    std::string canonical; // <link rel=canonical>, resolved
    bool noindex = false; // <meta name=robots content=noindex>
    bool nofollow = false;

    bool operator==(const ExchangeFacts&) const = default;
};
