#pragma once

#include "core/export/ExportFormat.h"

#include <string>

class SiteExplorer;

// Writes the finished pages of a crawl or a site map as data for other tools:
// CSV (RFC 4180 with CRLF line ends and a UTF-8 byte order mark, so a
// spreadsheet reads the characters right), one JSON document, or JSON Lines.
// Every text is escaped for its format and made valid UTF-8 first.
class DataExport {
public:
    // The CSV document: one row per page (address, state, status, title,
    // size, level, links out, links in, then what the page's exchange
    // recorded: reason, final address, redirects, media type, wire size,
    // decoded size, time ms, first byte ms, title length, canonical,
    // noindex, nofollow, then links out inside the site (to the page's own
    // host), image links out, has title and Last-Modified; an unknown
    // number is an empty field), or with
    // `links` one row per link (from page, to address, link name, type,
    // checked status). JSON gives an unknown number as null.
    static std::string csv(const SiteExplorer& explorer, bool links);
    // {"pages":[{...},...]}; with `links` each page holds its links in
    // "links". JSON Lines: one page object per line, nothing around them.
    static std::string json(const SiteExplorer& explorer, bool links);
    static std::string jsonLines(const SiteExplorer& explorer, bool links);

    // Writes the document of `format` (Csv, Json, JsonLines, or Sitemap
    // through SitemapExport) into `path`, replaced whole. 0 on success, 1
    // when it cannot be written (or the format is Html, which is the tree's).
    static int write(const SiteExplorer& explorer, ExportFormat format, bool links, const std::string& path);
};
