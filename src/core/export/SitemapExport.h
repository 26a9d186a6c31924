#pragma once

#include <cstddef>
#include <string>
#include <vector>

class SiteExplorer;

// What one sitemap file may hold.
struct SitemapLimits {
    size_t addresses = 50000;
    size_t bytes = 50 * 1024 * 1024;
};

// Writes the done pages of a crawl or a site map as a sitemap (the
// sitemaps.org protocol): each address in <loc>, percent-encoded where it is
// not ASCII and escaped for XML, with <lastmod> from the Last-Modified date of
// the page's response (kept with the page, else in the cache) where it had one. A site larger than one file
// may hold is split into numbered files beside the named one, which becomes a
// sitemap index listing them.
class SitemapExport {
public:
    using Limits = SitemapLimits;
    struct File {
        std::string name; // file name without folder
        std::string text;
    };

    // The files for a sitemap named `fileName` (without folder): one urlset
    // when the pages fit, else the parts "<stem>-1.xml", "<stem>-2.xml", ...
    // followed by the index under `fileName`. The index gives each part's
    // address as the site's root address and its name, where the parts are
    // to be served.
    static std::vector<File> documents(
        const SiteExplorer& explorer, const std::string& fileName, const Limits& limits);
    // Writes documents() beside `path`, each replaced whole, the index last.
    // 0 on success, 1 when a file cannot be written.
    static int write(const SiteExplorer& explorer, const std::string& path, const Limits& limits = Limits());
};
