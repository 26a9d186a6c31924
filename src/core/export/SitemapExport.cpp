/*
 * Builds and writes sitemap files from the done web pages of a crawl. urlEntries renders one <url>
 * entry per page, with <lastmod> where a date is found. urlsets packs these entries into urlset
 * documents within the address and byte limits. documents names those documents and, when there is
 * more than one, adds an index that points at each part under the site's root address. write saves
 * the files beside the given path in that order.
 */
#include "core/export/SitemapExport.h"

#include "cache/Cache.h"
#include "core/export/SiteRecords.h"
#include "foundation/HtmlEscape.h"
#include "foundation/HttpDate.h"
#include "foundation/Str.h"
#include "foundation/WholeFile.h"
#include "site/SiteExplorer.h"
#include "site/WebPage.h"

#include <cstring>

namespace {

const char kXmlHead[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
const char kUrlsetOpen[] = "<urlset xmlns=\"http://www.sitemaps.org/schemas/sitemap/0.9\">\n";
const char kUrlsetClose[] = "</urlset>\n";
const char kIndexOpen[] = "<sitemapindex xmlns=\"http://www.sitemaps.org/schemas/sitemap/0.9\">\n";
const char kIndexClose[] = "</sitemapindex>\n";

// The page's Last-Modified date as a sitemap date: the one noted when the
// page was read (from the network, the cache or the map's stored text), else
// the one the cache keeps for it.
std::string lastModified(const WebPage& page)
{
    Str date = page.lastModified;
    // An empty noted date is looked up in the cache; a nonzero result there means no date and no
    // <lastmod>.
    if (date.len() == 0 && CacheGetPageDate(page.url, date) != 0)
        return std::string();
    return HttpDate::toW3c(std::string(static_cast<const char*>(date), static_cast<size_t>(date.len())));
}

std::string urlEntry(const WebPage& page)
{
    std::string entry = "<url><loc>";
    appendHtmlEscapedUrl(entry, SiteRecords::address(page).c_str());
    entry += "</loc>";
    if (const std::string date = lastModified(page); !date.empty())
        entry += "<lastmod>" + date + "</lastmod>";
    entry += "</url>\n";
    return entry;
}

// The entries of the done web pages, in the order they finished.
std::vector<std::string> urlEntries(const SiteExplorer& explorer)
{
    std::vector<std::string> entries;
    for (const WebPage* page : SiteRecords::finishedPages(explorer)) {
        // Failed pages and addresses that are not web addresses get no entry.
        if (page->state == WebPage::kDone && page->url.isWeb())
            entries.push_back(urlEntry(*page));
    }
    return entries;
}

// The entries split into urlset documents within the limits.
std::vector<std::string> urlsets(const std::vector<std::string>& entries, const SitemapExport::Limits& limits)
{
    // Bytes of the XML head and the urlset tags, counted against each document's byte limit.
    const size_t frame = std::strlen(kXmlHead) + std::strlen(kUrlsetOpen) + std::strlen(kUrlsetClose);
    std::vector<std::string> sets;
    std::string current;
    size_t count = 0;
    for (const std::string& entry : entries) {
        // A set is full when it holds the maximum count or when this entry would take it past the
        // byte limit; the count > 0 guard puts an entry too large for any set into a set of its
        // own instead of closing an empty one.
        const bool full = count == limits.addresses || frame + current.size() + entry.size() > limits.bytes;
        if (count > 0 && full) {
            sets.push_back(kXmlHead + std::string(kUrlsetOpen) + current + kUrlsetClose);
            current.clear();
            count = 0;
        }
        current += entry;
        ++count;
    }
    // The last set is closed here, so a crawl without entries still gives one urlset with no <url>
    // elements.
    sets.push_back(kXmlHead + std::string(kUrlsetOpen) + current + kUrlsetClose);
    return sets;
}

// "http://host:port/" of the first page: where the sitemap files are served.
std::string siteRoot(const SiteExplorer& explorer)
{
    for (const WebPage* page : SiteRecords::finishedPages(explorer)) {
        if (!page->url.isWeb())
            continue;
        const std::string address = SiteRecords::address(*page);
        // From the "//" after the scheme, the next slash starts the path, and the address up to
        // and including that slash is the root; an address with no path gets a slash appended.
        const size_t hostStart = address.find("//");
        const size_t path
            = hostStart == std::string::npos ? std::string::npos : address.find('/', hostStart + 2);
        return path == std::string::npos ? address + "/" : address.substr(0, path + 1);
    }
    return "/";
}

std::string partName(const std::string& fileName, size_t number)
{
    std::string stem = fileName;
    // Only a lowercase ".xml" ending is dropped, so both "site.xml" and "site" with number 2 give
    // "site-2.xml".
    if (stem.size() > 4 && stem.compare(stem.size() - 4, 4, ".xml") == 0)
        stem.erase(stem.size() - 4);
    return stem + "-" + std::to_string(number) + ".xml";
}

std::string indexDocument(const std::string& root, const std::vector<SitemapExport::File>& parts)
{
    std::string out = kXmlHead;
    out += kIndexOpen;
    for (const SitemapExport::File& part : parts) {
        out += "<sitemap><loc>";
        appendHtmlEscapedUrl(out, (root + part.name).c_str());
        out += "</loc></sitemap>\n";
    }
    out += kIndexClose;
    return out;
}

std::string folderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

} // namespace

std::vector<SitemapExport::File> SitemapExport::documents(
    const SiteExplorer& explorer, const std::string& fileName, const Limits& limits)
{
    std::vector<std::string> sets = urlsets(urlEntries(explorer), limits);
    // A single set is written under the given name, with no index.
    if (sets.size() == 1)
        return { { fileName, std::move(sets[0]) } };
    std::vector<File> files;
    for (size_t i = 0; i < sets.size(); ++i)
        files.push_back({ partName(fileName, i + 1), std::move(sets[i]) });
    // The index is built from the parts before it is appended, so it lists only the parts and
    // comes last in the list.
    files.push_back({ fileName, indexDocument(siteRoot(explorer), files) });
    return files;
}

int SitemapExport::write(const SiteExplorer& explorer, const std::string& path, const Limits& limits)
{
    const std::string folder = folderOf(path);
    // "out/site.xml" splits into folder "out/" and name "site.xml"; a path without a slash has an
    // empty folder.
    const std::string fileName = path.substr(folder.size());
    for (const File& file : documents(explorer, fileName, limits)) {
        const std::string target = folder + file.name;
        // Stops at the first failed write; files already written stay, and the index, which comes
        // last, is not written.
        if (writeWholeFile(Str(target.c_str()), file.text.data(), file.text.size()) != 0)
            return 1;
    }
    return 0;
}
