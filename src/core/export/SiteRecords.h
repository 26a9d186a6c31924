#pragma once

#include <cstdint>
#include <string>
#include <vector>

class SiteExplorer;
class WebLink;
class WebPage;

// The fields of the data exports, taken from the finished pages of a crawl
// or a site map. Texts are as the pages gave them; each writer escapes them
// for its format.
struct PageRecord {
    std::string address;
    std::string state; // "done" or "failed"
    // Why a failed page failed ("Not Found (404)"); a done page's status code
    // ("200"), empty when neither the page nor the cache knows it.
    std::string status;
    std::string title; // empty for a failed page
    int size = 0;
    int level = 0;
    int linksOut = 0;
    int linksIn = 0; // pages of the crawl that link to it
    int linksOutInside = 0; // links out to the page's own host
    int imagesOut = 0; // links out to images
    bool hasTitle = false;
    std::string lastModified; // its Last-Modified header; empty when none
    // What the page's exchange recorded; empty texts, -1 numbers and false
    // where nothing was recorded (a page read from an old map, a failure
    // without a response).
    std::string reason; // the status line's reason phrase
    std::string finalAddress; // after redirects; empty when not redirected
    int redirects = 0;
    std::string mediaType;
    std::int64_t wireSize = -1; // body bytes as received
    std::int64_t decodedSize = -1; // body bytes after content decoding
    std::int64_t timeMs = -1; // request sent to last byte
    std::int64_t firstByteMs = -1; // request sent to first byte
    int titleLength = 0; // characters; 0 for a page without a title
    std::string canonical;
    bool noindex = false;
    bool nofollow = false;
};

struct LinkRecord {
    std::string from; // address of the page the link is on
    std::string to; // its target, bookmark included
    std::string name;
    std::string type; // "Html Page", "Image", ...
    // What became of the target: what a link check found, else "done" or the
    // failure of a page of the crawl; empty when neither fetched it.
    std::string checked;
};

class SiteRecords {
public:
    // The finished pages (done and failed) in the order they finished.
    static std::vector<const WebPage*> finishedPages(const SiteExplorer& explorer);
    static PageRecord page(const WebPage& page);
    // The links of `page` in document order.
    static std::vector<LinkRecord> links(const SiteExplorer& explorer, const WebPage& page);
    // The printed address of a page or link target.
    static std::string address(const WebPage& page);
};
