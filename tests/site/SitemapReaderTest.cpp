// The sitemap reader: which <loc> elements are addresses, how their text is
// decoded, compressed files, and the bounds it refuses files beyond.
#include "site/SitemapReader.h"

#include "../retrieval/Compressed.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// XML declaration placed in front of most documents. The prefixed-namespace case goes without it,
// so the reader must not require one.
const char* const kHead = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";

// Wraps the entries in a urlset root in the sitemap namespace.
std::string urlset(const std::string& inner)
{
    return std::string(kHead) + "<urlset xmlns=\"http://www.sitemaps.org/schemas/sitemap/0.9\">" + inner
        + "</urlset>\n";
}

// One document, the kind the reader must report for it, and the addresses it must return in
// document order.
struct ReadCase {
    const char* label;
    std::string text;
    SitemapReader::Kind kind;
    std::vector<std::string> addresses;
};

TEST(SitemapReader, ReadsAddresses)
{
    using Kind = SitemapReader::Kind;
    // In the entities case the loc text is trimmed and decoded: &amp; gives &, &#50; gives 2,
    // &#x33; gives 3 and &lt; gives <, so the address ends in b=23<.
    const ReadCase cases[] = {
        { "url set",
            urlset("<url><loc>http://h/a.html</loc><lastmod>2024-01-01</lastmod></url>"
                   "<url><loc>http://h/b.html</loc></url>"),
            Kind::UrlSet, { "http://h/a.html", "http://h/b.html" } },
        { "index",
            std::string(kHead)
                + "<sitemapindex xmlns=\"http://www.sitemaps.org/schemas/sitemap/0.9\">"
                  "<sitemap><loc>http://h/s1.xml</loc></sitemap><sitemap><loc>http://h/s2.xml.gz</loc></"
                  "sitemap>"
                  "</sitemapindex>",
            Kind::Index, { "http://h/s1.xml", "http://h/s2.xml.gz" } },
        { "entities and white space",
            urlset("<url><loc>\n  http://h/p?a=1&amp;b=&#50;&#x33;&lt;  \n</loc></url>"), Kind::UrlSet,
            { "http://h/p?a=1&b=23<" } },
        { "CDATA", urlset("<url><loc><![CDATA[http://h/q?x=1&y=2]]></loc></url>"), Kind::UrlSet,
            { "http://h/q?x=1&y=2" } },
        { "comments, empty and self-closed loc skipped",
            urlset("<!-- <url><loc>http://h/hidden</loc></url> --><url><loc/></url><url><loc> </loc></url>"
                   "<url><loc>http://h/kept</loc></url>"),
            Kind::UrlSet, { "http://h/kept" } },
        { "image loc of another namespace is no page",
            urlset("<url><loc>http://h/page</loc><image:image><image:loc>http://h/i.png</image:loc>"
                   "</image:image></url>"),
            Kind::UrlSet, { "http://h/page" } },
        { "loc outside a url is no page",
            urlset("<loc>http://h/stray</loc><url><loc>http://h/ok</loc></url>"), Kind::UrlSet,
            { "http://h/ok" } },
        { "prefixed sitemap namespace",
            "<sm:urlset "
            "xmlns:sm=\"http://www.sitemaps.org/schemas/sitemap/0.9\"><sm:url><sm:loc>http://h/p</sm:loc>"
            "</sm:url></sm:urlset>",
            Kind::UrlSet, { "http://h/p" } },
        { "quoted '>' in an attribute", urlset("<url a=\"x>y\"><loc>http://h/z</loc></url>"), Kind::UrlSet,
            { "http://h/z" } },
        { "empty url set", urlset(""), Kind::UrlSet, {} },
        { "cut-off document keeps finished entries",
            std::string(kHead) + "<urlset><url><loc>http://h/1</loc></url><url><loc>http://h/2", Kind::UrlSet,
            { "http://h/1" } },
    };
    for (const ReadCase& c : cases) {
        // Each document is read once as it is and once gzip-compressed, and both reads must give
        // the same addresses. read is given only the bytes, so it must recognise compression from
        // the content.
        const SitemapReader::Result plain = SitemapReader::read(c.text);
        EXPECT_TRUE(plain.ok()) << c.label << ": " << plain.error;
        EXPECT_EQ(plain.kind, c.kind) << c.label;
        EXPECT_EQ(plain.addresses, c.addresses) << c.label;
        const SitemapReader::Result packed = SitemapReader::read(gzipped(c.text));
        EXPECT_TRUE(packed.ok()) << c.label << " (gzip): " << packed.error;
        EXPECT_EQ(packed.addresses, c.addresses) << c.label << " (gzip)";
    }
}

// errorPart must appear somewhere in the error text.
struct RefusedCase {
    const char* label;
    std::string bytes;
    const char* errorPart;
};

// Builds count entries with distinct addresses, numbered from 0.
std::string manyUrls(size_t count)
{
    std::string inner;
    for (size_t i = 0; i < count; ++i)
        inner += "<url><loc>http://h/" + std::to_string(i) + "</loc></url>";
    return urlset(inner);
}

TEST(SitemapReader, RefusesWhatIsNoSitemapOrTooLarge)
{
    // kMaxDecodedBytes spaces plus the urlset wrapper is over the size limit both as plain text
    // and once inflated.
    const std::string huge = urlset(std::string(SitemapReader::kMaxDecodedBytes, ' '));
    const std::string gz = gzipped(urlset("<url><loc>http://h/a</loc></url>"));
    // The damaged case keeps the first 10 bytes of a real gzip stream and replaces the rest with
    // 0xff bytes. The truncated case keeps the first half of the stream.
    const RefusedCase cases[] = {
        { "empty", "", "not a sitemap" },
        { "HTML page", "<html><body><loc>http://h/a</loc></body></html>", "not a sitemap" },
        { "a second root after another", "<feed/><urlset><url><loc>http://h/a</loc></url></urlset>",
            "not a sitemap" },
        { "too many addresses", manyUrls(SitemapReader::kMaxAddresses + 1), "more than 50000 addresses" },
        { "too large", huge, "larger than 50 MB" },
        { "too large once inflated", gzipped(huge), "larger than 50 MB" },
        { "damaged gzip", gz.substr(0, 10) + std::string(40, '\xff'), "damaged" },
        { "truncated gzip", gz.substr(0, gz.size() / 2), "cut short" },
    };
    for (const RefusedCase& c : cases) {
        const SitemapReader::Result result = SitemapReader::read(c.bytes);
        EXPECT_FALSE(result.ok()) << c.label;
        EXPECT_NE(result.error.find(c.errorPart), std::string::npos) << c.label << ": " << result.error;
        // A refused document yields no addresses, even when many were read before the limit was
        // reached.
        EXPECT_TRUE(result.addresses.empty()) << c.label;
    }
    // Exactly kMaxAddresses entries is still accepted, so the limit is inclusive.
    const SitemapReader::Result full = SitemapReader::read(manyUrls(SitemapReader::kMaxAddresses));
    EXPECT_TRUE(full.ok()) << full.error;
    EXPECT_EQ(full.addresses.size(), SitemapReader::kMaxAddresses);
}

} // namespace
