/*
 * Builds the flat records the data exports write from a crawl's pages. finishedPages picks the
 * done and failed pages of the explorer. page turns one page into a PageRecord from its own
 * fields, its link counts and any exchange facts it recorded. links turns each of a page's links
 * into a LinkRecord, looking the target up in the explorer for its outcome. Texts are copied out
 * of Str as they stand, by length, with no escaping.
 */
#include "core/export/SiteRecords.h"

#include "core/tree/PageState.h"
#include "retrieval/ResponseHelpers.h"
#include "site/PageLinkCounts.h"
#include "site/SiteExplorer.h"
#include "site/WebLink.h"
#include "site/WebPage.h"

#include <cstring>

namespace {

// withBookmark goes to getURLString unchanged: 0 for page addresses, 1 for link targets.
std::string printed(const URL& url, int withBookmark)
{
    Str text;
    url.getURLString(text, withBookmark);
    return std::string(static_cast<const char*>(text), static_cast<size_t>(text.len()));
}

// Copies len() bytes rather than reading up to a terminating zero.
std::string plain(const Str& text)
{
    return std::string(static_cast<const char*>(text), static_cast<size_t>(text.len()));
}

// What a check of the link found, else the outcome of the page it leads to
// when the crawl has it.
std::string targetOutcome(const SiteExplorer& explorer, const WebLink& link)
{
    // A recorded check takes precedence over anything the crawl knows about the target.
    if (link.checkText().len() > 0)
        return plain(link.checkText());
    // Only page links are looked up in the crawl, so any other link without a check text gives an
    // empty outcome.
    const WebPage* target = link.isPageLink() ? explorer.findPage(link.url, 1, 0) : nullptr;
    if (!target)
        return std::string();
    return target->state == WebPage::kDone ? "done" : PageState::reason(*target);
}

// The status code of a done page: the one noted when it was read, else the
// one of its cached response.
std::string doneStatus(const WebPage& page)
{
    int code = page.statusCode;
    Str head;
    // A page with no noted code falls back to its cached text, which counts only when loadText
    // returns 0 and the text reads as an HTTP response.
    if (code == 0 && page.loadText(head, 1, 0) == 0)
        code = isHttpResponse(head) ? parseStatusCode(head) : 0;
    // A code outside 100 to 999, including the 0 of an unknown one, prints as empty.
    return code >= 100 && code <= 999 ? std::to_string(code) : std::string();
}

// Characters of a UTF-8 title; the scanner's stand-in for a missing title
// counts none.
int titleLength(const Str& title)
{
    if (std::strcmp(title, "<No Title>") == 0)
        return 0;
    int length = 0;
    // Counts every byte that is not a UTF-8 continuation byte (10xxxxxx), so the five bytes of
    // "café" count 4.
    for (const char* p = title; *p; ++p)
        length += (static_cast<unsigned char>(*p) & 0xC0) != 0x80;
    return length;
}

void copyFacts(const ExchangeFacts& facts, PageRecord& record)
{
    record.reason = facts.reason;
    record.finalAddress = facts.finalAddress;
    record.redirects = facts.redirects;
    record.mediaType = facts.mediaType;
    record.wireSize = facts.wireSize;
    record.decodedSize = facts.decodedSize;
    record.timeMs = facts.timeMs;
    record.firstByteMs = facts.firstByteMs;
    record.canonical = facts.canonical;
    record.noindex = facts.noindex;
    record.nofollow = facts.nofollow;
}

} // namespace

std::vector<const WebPage*> SiteRecords::finishedPages(const SiteExplorer& explorer)
{
    std::vector<const WebPage*> pages;
    pages.reserve(static_cast<size_t>(explorer.pages.len()));
    for (int i = 0; i < explorer.pages.len(); ++i) {
        const WebPage* page = explorer.pageAt(i);
        if (page->state == WebPage::kDone || page->state == WebPage::kError)
            pages.push_back(page);
    }
    return pages;
}

std::string SiteRecords::address(const WebPage& page)
{
    return printed(page.url, 0);
}

PageRecord SiteRecords::page(const WebPage& page)
{
    PageRecord record;
    record.address = address(page);
    const bool done = page.state == WebPage::kDone;
    record.state = done ? "done" : "failed";
    // One status column holds a code for a done page and a reason for a failed one.
    record.status = done ? doneStatus(page) : PageState::reason(page);
    if (done) {
        record.title = plain(page.text);
        record.titleLength = titleLength(page.text);
    }
    record.size = page.size;
    record.level = page.level;
    const PageLinkCounts counts = PageLinkCounts::of(page);
    record.linksOut = counts.out;
    record.linksIn = counts.in;
    record.linksOutInside = counts.outInside;
    record.imagesOut = counts.images;
    // Set after titleLength, so a failed page or an untitled one gets false.
    record.hasTitle = record.titleLength > 0;
    record.lastModified = plain(page.lastModified);
    // Copied last, so recorded facts replace the -1, empty and false defaults only when the page
    // has them.
    if (page.facts)
        copyFacts(*page.facts, record);
    return record;
}

std::vector<LinkRecord> SiteRecords::links(const SiteExplorer& explorer, const WebPage& page)
{
    std::vector<LinkRecord> records;
    records.reserve(static_cast<size_t>(page.links.len()));
    // The page's address is printed once and shared by all of its link records.
    const std::string from = address(page);
    for (int i = 0; i < page.links.len(); ++i) {
        const WebLink& link = *static_cast<const WebLink*>(page.links.get(i));
        Str type;
        link.typeName(type);
        records.push_back(
            { from, printed(link.url, 1), plain(link.name), plain(type), targetOutcome(explorer, link) });
    }
    return records;
}
