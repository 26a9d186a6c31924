#pragma once

#include "url/URL.h"

#include <functional>
#include <string>
#include <vector>

class HttpSettings;

// The page addresses a sitemap names, to start a crawl from: the sitemap is
// a file or an http(s) address; a sitemap index is followed one level (the
// sitemaps it names are read, indexes among them are not followed further).
// Addresses that are not absolute web addresses are skipped and counted.
class SitemapStarts {
public:
    // Gets the bytes of an http(s) address into `body`; false with a message
    // in `error` when it could not.
    using Fetcher = std::function<bool(const std::string& address, std::string& body, std::string& error)>;

    // Fetches with a FetchAgent using `http` (not owned; may be null).
    explicit SitemapStarts(const HttpSettings* http);
    // Fetches with `fetcher`, for tests.
    explicit SitemapStarts(Fetcher fetcher);

    // Reads `source`, a sitemap's address or file, and what an index names.
    // False with a message in error() when the sitemap itself cannot be read
    // or is no sitemap; a sitemap of an index that fails is skipped and
    // counted in failedSitemaps().
    bool load(const std::string& source);

    const std::vector<URL>& pages() const { return m_pages; }
    int skippedAddresses() const { return m_skipped; }
    int failedSitemaps() const { return m_failedSitemaps; }
    const std::string& error() const { return m_error; }

    // Whether `source` is read over HTTP rather than from a file.
    static bool isAddress(const std::string& source);

private:
    bool bytesOf(const std::string& source, std::string& bytes, std::string& error) const;
    static bool readFile(const std::string& path, std::string& bytes, std::string& error);
    void addPages(const std::vector<std::string>& addresses);

    Fetcher m_fetch;
    std::vector<URL> m_pages;
    int m_skipped = 0;
    int m_failedSitemaps = 0;
    std::string m_error;
};
