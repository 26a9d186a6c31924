#pragma once

#include "site/ExchangeFacts.h"

#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

// The page facts of a site map, kept in a text file beside it (NAME.web.pages)
// so that the map itself stays in its own format for every reader of it.
//
//   Trellisway page facts 1 TAB <the map's save time>
//   address TAB status TAB reason TAB media type TAB wire size TAB decoded
//     size TAB time ms TAB first byte ms TAB redirects TAB final address TAB
//     last modified TAB canonical TAB robots ("noindex,nofollow")
//
// one line per page, texts with "\\", "\t", "\n" and "\r" escaped. The save
// time ties the file to its map: a map saved again by a program that does
// not write the facts leaves a file that no longer matches, and it is
// ignored. Reading takes what it can: a line it cannot read is skipped,
// columns a later version adds are ignored, missing ones stay unknown.
class PageFactsFile {
public:
    struct Record {
        int status = 0; // HTTP status code; 0 when unknown
        std::string lastModified;
        ExchangeFacts facts;
        bool operator==(const Record&) const = default;
    };
    using Facts = std::unordered_map<std::string, Record>; // by page address
    using Entry = std::pair<std::string, Record>;

    // The largest file read, and the longest line: longer lines are skipped.
    static constexpr size_t kMaxFileSize = 512u * 1024u * 1024u;
    static constexpr size_t kMaxLineLength = 256u * 1024u;

    static std::string pathFor(const std::string& mapPath) { return mapPath + ".pages"; }

    // The file's text for the pages in the order given.
    static std::string write(const std::vector<Entry>& pages, std::string_view savedAt);
    // The facts of a file whose save time is `savedAt`; empty for a file of
    // another map or no such file.
    static Facts read(std::string_view content, std::string_view savedAt);
    // read() of the file at `path`; empty when it is missing, unreadable or
    // larger than kMaxFileSize.
    static Facts load(const std::string& path, std::string_view savedAt);
};
