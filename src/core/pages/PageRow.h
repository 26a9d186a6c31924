#pragma once

#include <cstdint>
#include <string>

// What the Pages view, the filter and the Issues summary know of one explored
// page: the facts its exchange recorded and the counts of its links. A value
// of -1 means "not known" (a page not fetched yet, or read from an old map).
struct PageRow {
    std::string address;
    std::string title;
    bool hasTitle = false;
    // HTTP status and reason; 0 with the error in `reason` when there was no
    // response at all.
    int status = 0;
    std::string reason;
    bool failed = false;
    std::string mediaType; // "text/html", without parameters
    std::string redirectTarget; // the final address after redirects
    int redirects = 0;
    std::int64_t wireSize = -1; // bytes on the wire
    std::int64_t size = -1; // bytes after decoding
    std::int64_t timeMs = -1; // request sent to last byte
    std::int64_t firstByteMs = -1;
    int depth = -1; // links from the start page, shortest path
    int linksIn = 0; // pages of the site that link here
    int linksOut = 0;
    int linksOutInside = 0;
    int images = 0;
    bool external = false; // outside the explored site's scope
    bool brokenTarget = false; // found broken by a link check
    std::string lastModified;
    std::string canonical; // <link rel=canonical>, resolved; empty when none
    bool noindex = false;
    bool nofollow = false;
    bool mixedContent = false; // an https page linking http resources
    bool duplicateTitle = false; // set by the table from all its rows
    bool listed = false; // named by the sitemap the crawl started from

    bool isBroken() const { return failed || status >= 400; }
    bool isRedirect() const { return redirects > 0 || (status >= 300 && status < 400); }
    bool isHtml() const { return mediaType == "text/html" || mediaType == "application/xhtml+xml"; }
    bool canonicalDiffers() const { return !canonical.empty() && canonical != address; }
    // Listed in the sitemap, yet no explored page links to it.
    bool isOrphan() const { return listed && linksIn == 0; }
    int titleLength() const;
};
