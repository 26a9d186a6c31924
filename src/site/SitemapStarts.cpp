/*
 * Gathers crawl start pages from a sitemap named by a web address or a local path. `load` gets the
 * bytes through `bytesOf`, which fetches addresses with the stored fetcher and reads other paths
 * from disk, both capped near the protocol's 50 MB, and then parses them with SitemapReader. A
 * urlset's addresses go straight to `m_pages`. An index is followed one level: each child sitemap
 * is fetched and read, and a child that fails is counted in `m_failedSitemaps` instead of stopping
 * the load. Addresses that are not absolute web addresses are counted in `m_skipped`.
 */
#include "site/SitemapStarts.h"

#include "retrieval/FetchAgent.h"
#include "site/SitemapReader.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <memory>
#include <string_view>

namespace {

// What a sitemap file may hold at most before the reader refuses it: a
// compressed file cannot be larger than what it decodes to, give or take
// the gzip framing.
const size_t kMaxFileBytes = SitemapReader::kMaxDecodedBytes + 64 * 1024;

struct SinkBuffer {
    std::string bytes;
    bool overflow = false;
};

void collect(void* context, const char* bytes, int length)
{
    auto* buffer = static_cast<SinkBuffer*>(context);
    // The sink allows 64 KiB beyond kMaxFileBytes because the response head arrives through it
    // too; once over, later pieces are dropped, and the overflow is reported after the fetch.
    if (buffer->bytes.size() + static_cast<size_t>(length) > kMaxFileBytes + 64 * 1024) {
        buffer->overflow = true;
        return;
    }
    buffer->bytes.append(bytes, static_cast<size_t>(length));
}

bool fetchWithAgent(
    const HttpSettings* http, const std::string& address, std::string& body, std::string& error)
{
    URL url;
    url.setURL(Str(address.c_str()), URL::kPathAsWritten);
    if (!url.isWeb()) {
        error = "'" + address + "' is not an http or https address";
        return false;
    }
    auto agent = std::make_unique<FetchAgent>(http);
    SinkBuffer buffer;
    if (agent->fetchNow(url, collect, &buffer) != 0) {
        error = "cannot read the sitemap " + address + ": " + static_cast<const char*>(agent->errorText);
        return false;
    }
    if (buffer.overflow) {
        error = "the sitemap " + address + " is larger than 50 MB";
        return false;
    }
    // The sink gets the head before the body; the agent keeps the head.
    const size_t head = static_cast<size_t>(agent->response.len());
    // The head's length comes from the agent's kept copy and is cut from the front of the
    // collected bytes.
    body = buffer.bytes.size() >= head ? buffer.bytes.substr(head) : std::string();
    return true;
}

} // namespace

SitemapStarts::SitemapStarts(const HttpSettings* http)
    : m_fetch([http](const std::string& address, std::string& body, std::string& error) {
        return fetchWithAgent(http, address, body, error);
    })
{
}

SitemapStarts::SitemapStarts(Fetcher fetcher)
    : m_fetch(std::move(fetcher))
{
}

bool SitemapStarts::isAddress(const std::string& source)
{
    const auto startsWith = [&source](std::string_view scheme) {
        return source.size() >= scheme.size()
            && std::equal(scheme.begin(), scheme.end(), source.begin(),
                [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); });
    };
    return startsWith("http://") || startsWith("https://");
}

bool SitemapStarts::readFile(const std::string& path, std::string& bytes, std::string& error)
{
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!file) {
        error = "cannot open the sitemap file '" + path + "'";
        return false;
    }
    char chunk[65536];
    size_t got = 0;
    while ((got = std::fread(chunk, 1, sizeof chunk, file.get())) > 0) {
        // The check comes before appending, so a file over the cap is refused rather than cut
        // short.
        if (bytes.size() + got > kMaxFileBytes) {
            error = "the sitemap file '" + path + "' is larger than 50 MB";
            return false;
        }
        bytes.append(chunk, got);
    }
    // fread returns 0 both at end of file and on error; ferror tells the two apart.
    if (std::ferror(file.get())) {
        error = "cannot read the sitemap file '" + path + "'";
        return false;
    }
    return true;
}

bool SitemapStarts::bytesOf(const std::string& source, std::string& bytes, std::string& error) const
{
    return isAddress(source) ? m_fetch(source, bytes, error) : readFile(source, bytes, error);
}

void SitemapStarts::addPages(const std::vector<std::string>& addresses)
{
    for (const std::string& address : addresses) {
        // The protocol asks for absolute addresses; the parser would take a
        // bare "page.html" for a host name.
        URL url;
        if (isAddress(address))
            url.setURL(Str(address.c_str()), URL::kPathAsWritten);
        if (url.isWeb())
            m_pages.push_back(url);
        else
            ++m_skipped;
    }
}

bool SitemapStarts::load(const std::string& source)
{
    std::string bytes;
    if (!bytesOf(source, bytes, m_error))
        return false;
    SitemapReader::Result top = SitemapReader::read(bytes);
    if (!top.ok()) {
        // The source is prefixed so the message names the file that failed.
        m_error = source + ": " + top.error;
        return false;
    }
    if (top.kind == SitemapReader::Kind::UrlSet) {
        addPages(top.addresses);
        return true;
    }
    // Only an index reaches here, because a result of kind None always carries an error. A child
    // that is itself an index is counted as failed, not followed.
    for (const std::string& address : top.addresses) {
        std::string childBytes;
        std::string ignored;
        SitemapReader::Result child;
        // The sitemaps of an index are web addresses, never local files.
        if (isAddress(address) && m_fetch(address, childBytes, ignored))
            child = SitemapReader::read(childBytes);
        // A default Result is ok but of kind None, so a child that was not fetched falls to the
        // failure count too; fetch errors are discarded.
        if (child.ok() && child.kind == SitemapReader::Kind::UrlSet)
            addPages(child.addresses);
        else
            ++m_failedSitemaps;
    }
    // An index load succeeds even when every child failed; only the failure count shows that.
    return true;
}
