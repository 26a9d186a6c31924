#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// Reads the page addresses a sitemap lists: the <loc> of each <url> of a
// <urlset>, or the <loc> of each <sitemap> of a <sitemapindex> (the addresses
// of further sitemaps). The file may be gzip-compressed. Character
// references and CDATA sections in a <loc> are decoded; a <loc> of another
// namespace (an image's, say) is not an address of the list.
//
// The reader takes any bytes. It holds to the sitemaps protocol's bounds:
// at most kMaxAddresses addresses and kMaxDecodedBytes of decoded text per
// file; a file beyond them is refused with a message, never cut short.
class SitemapReader {
public:
    static constexpr size_t kMaxAddresses = 50000;
    static constexpr size_t kMaxDecodedBytes = 50 * 1024 * 1024;

    enum class Kind { None, UrlSet, Index };

    struct Result {
        Kind kind = Kind::None;
        std::vector<std::string> addresses;
        // Empty when the file was read; otherwise what went wrong.
        std::string error;

        bool ok() const { return error.empty(); }
    };

    // Reads a whole sitemap file as it was fetched or stored.
    static Result read(std::string_view bytes);

    // Whether `bytes` begin like a gzip file.
    static bool isGzip(std::string_view bytes);

private:
    class Scanner;
    static bool inflate(std::string_view bytes, std::string& text, std::string& error);
};
