/*
 * Keeps one crawled page's state, its links and its edges in the site graph, and the facts of the
 * HTTP exchange that brought it. noteResponse records status, Last-Modified and fresh facts from a
 * whole response; noteExchange and noteDirectives then add to those facts and do nothing when no
 * status was found, while noteFailure stands in for noteResponse on failed exchanges. writeRecord
 * and readRecord share one field order, and createMapEntries gives pages the map entry that
 * writeRecord requires.
 */
#include "site/WebPage.h"

#include "cache/Cache.h"
#include "foundation/MemBlock.h"
#include "retrieval/ResponseHelpers.h"
#include "site/WebLink.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

// Removes every occurrence of `item` from `list`.
void removeFrom(PtrList& list, const void* item)
{
    // Walks backwards so that deleting an item does not skip the one after it.
    for (int i = list.len() - 1; i >= 0; i--) {
        if (list.get(i) == item)
            list.del(i);
    }
}

void deleteAll(std::vector<WebLink*>& links)
{
    for (WebLink* link : links)
        delete link;
    links.clear();
}

// Reads a count (2 bytes) and that many 2-byte indexes; 1 when the data
// ends early. The count is read unsigned: it is never negative, and a page
// with more than 32767 children must still read back.
int readIndexes(MemBlock& block, std::vector<int>& out)
{
    unsigned count = 0;
    if (block.get(count, 2) != 0)
        return 1;
    for (unsigned i = 0; i < count; i++) {
        int index = 0;
        if (block.get(index, 2) != 0)
            return 1;
        out.push_back(index);
    }
    return 0;
}

void writeIndexes(MemBlock& block, const std::vector<int>& indexes)
{
    // The count takes two bytes, matching readIndexes, which reads it unsigned.
    block.cat(static_cast<int>(indexes.size()), 2);
    for (int index : indexes)
        block.cat(index, 2);
}

} // namespace

WebPage::WebPage()
{
    init();
}

WebPage::WebPage(const URL& pageUrl)
    : url(pageUrl)
{
    init();
}

WebPage::~WebPage()
{
    reset();
}

// The status line's words after the code: "Not Found" of "HTTP/1.1 404 Not Found".
std::string WebPage::reasonPhrase(const Str& head)
{
    const char* text = head;
    const char* end = text + std::strcspn(text, "\r\n");
    const char* space = static_cast<const char*>(std::memchr(text, ' ', static_cast<size_t>(end - text)));
    // For "HTTP/1.1 404 Not Found" the first space is at 8, the reason starts four bytes on, past
    // the three-digit code, and leading spaces are skipped, giving "Not Found". No space, or fewer
    // than four bytes from it to the line's end, gives an empty phrase.
    if (!space || end - space < 4)
        return std::string();
    const char* reason = space + 4; // past " 404"
    while (reason < end && *reason == ' ')
        ++reason;
    return std::string(reason, static_cast<size_t>(end - reason));
}

// Content-Type without its parameters, in lower case: "text/html".
std::string WebPage::mediaTypeOf(const Str& head)
{
    Str value;
    getHeader("Content-Type", head, value);
    const char* start = value;
    start += std::strspn(start, " \t");
    std::string type(start, std::strcspn(start, ";"));
    while (!type.empty() && (type.back() == ' ' || type.back() == '\t'))
        type.pop_back();
    // "Text/HTML; charset=UTF-8" gives "text/html". Only ASCII capitals are lowered.
    std::transform(type.begin(), type.end(), type.begin(),
        [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); });
    return type;
}

void WebPage::init()
{
    state = kWaiting;
    size = 0;
    level = 0;
    rated = 0;
    ratingVerdict = 0;
}

void WebPage::noteResponse(const Str& response)
{
    const int code = isHttpResponse(response) ? parseStatusCode(response) : 0;
    // Codes outside 100 to 999 are stored as 0, unknown, which drops the facts below.
    statusCode = code >= 100 && code <= 999 ? code : 0;
    // Only the head is looked at: the body may name the header too.
    Str head;
    response.substr(0, responseBodyStart(response), head);
    // Last-Modified is kept even when no status was found.
    getHeader("Last-Modified", head, lastModified);
    if (statusCode == 0) {
        facts.reset();
        return;
    }
    // An existing facts block is reset in place rather than freed, so no fact of an earlier
    // response survives.
    if (facts)
        *facts = ExchangeFacts();
    else
        facts = std::make_unique<ExchangeFacts>();
    facts->reason = reasonPhrase(head);
    facts->mediaType = mediaTypeOf(head);
    // Everything after the head counts as the decoded body size.
    facts->decodedSize = response.len() - head.len();
}

void WebPage::noteExchange(const URL& finalUrl, const ExchangeMeasures& measures)
{
    if (!facts)
        return;
    facts->redirects = measures.redirects;
    facts->finalAddress.clear();
    // The final address is left empty unless the exchange was redirected at least once.
    if (measures.redirects > 0) {
        Str address;
        finalUrl.getURLString(address, 0);
        facts->finalAddress.assign(static_cast<const char*>(address), static_cast<size_t>(address.len()));
    }
    facts->wireSize = measures.wireBodyBytes;
    facts->timeMs = measures.timeMs;
    facts->firstByteMs = measures.firstByteMs;
}

void WebPage::noteFailure(int code, const Str& message, const URL& finalUrl, const ExchangeMeasures& measures)
{
    statusCode = code >= 100 && code <= 999 ? code : 0;
    // A failure keeps no Last-Modified date; a status code out of range drops the facts as
    // noteResponse does.
    lastModified.clear();
    if (statusCode == 0) {
        facts.reset();
        return;
    }
    if (facts)
        *facts = ExchangeFacts();
    else
        facts = std::make_unique<ExchangeFacts>();
    // The reason is taken only when the message is a status line; media type and decoded size stay
    // at their defaults.
    if (isHttpResponse(message))
        facts->reason = reasonPhrase(message);
    // facts is non-null here, so noteExchange records the measures and final address.
    noteExchange(finalUrl, measures);
}

void WebPage::noteDirectives(const HeadDirectives& directives)
{
    if (!facts)
        return;
    facts->canonical = directives.canonical;
    facts->noindex = directives.noindex;
    facts->nofollow = directives.nofollow;
}

void WebPage::setStatusText(const Str& message)
{
    text = message;
}

void WebPage::deleteLinks()
{
    for (int i = 0; i < links.len(); i++)
        delete static_cast<WebLink*>(links.get(i));
    links.clear();
}

void WebPage::reset()
{
    state = kWaiting;
    size = 0;
    level = 0;
    rated = 0;
    ratingVerdict = 0;
    text.clear();
    realm.clear();
    statusCode = 0;
    lastModified.clear();
    facts.reset();
    // Unlinks this page in both directions so no other page keeps a pointer to it; a self-link is
    // skipped because both own lists are cleared just below. url, listed and resources are left as
    // they are.
    for (int i = 0; i < children.len(); i++) {
        auto* child = static_cast<WebPage*>(children.get(i));
        if (child && child != this)
            removeFrom(child->referrers, this);
    }
    for (int i = 0; i < referrers.len(); i++) {
        auto* referrer = static_cast<WebPage*>(referrers.get(i));
        if (referrer && referrer != this)
            removeFrom(referrer->children, this);
    }
    referrers.clear();
    children.clear();
    deleteLinks();
    viewItems.clear();
    mapEntry.reset();
}

void WebPage::addViewItem(ViewHandle handle)
{
    if (std::find(viewItems.begin(), viewItems.end(), handle) == viewItems.end())
        viewItems.push_back(handle);
}

void WebPage::removeViewItem(ViewHandle handle)
{
    const auto it = std::find(viewItems.begin(), viewItems.end(), handle);
    if (it != viewItems.end())
        viewItems.erase(it);
}

int WebPage::makePrimary(ViewHandle handle)
{
    const auto it = std::find(viewItems.begin(), viewItems.end(), handle);
    if (it == viewItems.end())
        return 1;
    // Rotating [a, b, c] with c gives [c, a, b]: the handle moves first and the others keep their
    // order.
    std::rotate(viewItems.begin(), it, it + 1);
    return 0;
}

int WebPage::loadText(Str& out, int withHeaders, int withBody) const
{
    out.clear();
    Str whole;
    if (CacheLoadPage(url, whole) != 0)
        return 1;
    // A header may hold a '<' (Link: </a.css>), so a response with a status
    // line is split at its first empty line, not at its first tag.
    const int bodyStart = responseBodyStart(whole);
    if (withHeaders && withBody) {
        out = static_cast<Str&&>(whole);
    } else if (withHeaders) {
        // With a body start of 0 the headers come out empty and the body is the whole text.
        if (bodyStart > 0)
            whole.substr(0, bodyStart, out);
    } else if (withBody) {
        if (bodyStart == 0)
            out = static_cast<Str&&>(whole);
        else if (bodyStart < whole.len())
            whole.substr(bodyStart, out);
    }
    return 0;
}

int WebPage::countLinksOfType(int code) const
{
    int count = 0;
    for (int i = 0; i < links.len(); i++) {
        const auto* link = static_cast<const WebLink*>(links.get(i));
        // A stored anchor also counts under the type its scheme gives it, so code 11 counts HTTP
        // anchors.
        if (link->type == code || (link->type == WebLink::kAnchor && link->effectiveType() == code))
            count++;
    }
    return count;
}

int WebPage::countLinksOfTypeName(const Str& name) const
{
    int count = 0;
    Str linkType;
    for (int i = 0; i < links.len(); i++) {
        static_cast<const WebLink*>(links.get(i))->typeName(linkType);
        if (linkType.cmp(name) == 0)
            count++;
    }
    return count;
}

int WebPage::writeRecord(MemBlock& block, const Str& baseHost) const
{
    if (!mapEntry)
        return 1;
    // Field order and widths must match readRecord: state 1 byte, text, size 4 bytes, URL, link
    // count 4 bytes, then per link its stored type in 1 byte, URL relative to the page and name,
    // then the map index in 2 bytes and the two index lists.
    block.cat(state, 1);
    block.cat(text);
    block.cat(size, 4);
    url.ConvertToMemBlock(block, baseHost);

    block.cat(links.len(), 4);
    for (int i = 0; i < links.len(); i++) {
        const auto* link = static_cast<const WebLink*>(links.get(i));
        block.cat(link->type, 1);
        link->url.ConvertToMemBlock(block, url);
        block.cat(link->name);
    }

    block.cat(mapEntry->index, 2);
    writeIndexes(block, mapEntry->referrerIndexes);
    writeIndexes(block, mapEntry->childIndexes);
    return 0;
}

int WebPage::readRecord(MemBlock& block, const Str& baseHost)
{
    // Links already held are deleted first, so the page ends with only the links of this record.
    deleteLinks();
    state = kDone;
    mapEntry = std::make_unique<MapEntry>();

    int value = 0;
    if (block.get(value, 1) != 0)
        return 1;
    state = value;
    if (block.get(text) != 0)
        return 1;
    if (block.get(value, 4) != 0)
        return 1;
    size = value;
    // The page URL must be read before the links, whose addresses are relative to it.
    if (url.ConvertFromMemBlock(block, baseHost) != 0)
        return 1;

    // The links are collected aside and handed to the page only when the
    // whole list was read, so a short record leaves no links behind.
    int count = 0;
    // A negative count means a broken record.
    if (block.get(count, 4) != 0 || count < 0)
        return 1;
    std::vector<WebLink*> read;
    for (int i = 0; i < count; i++) {
        int type = 0;
        URL target;
        Str name;
        if (block.get(type, 1) != 0 || target.ConvertFromMemBlock(block, url) != 0 || block.get(name) != 0) {
            deleteAll(read);
            return 1;
        }
        // The constructor runs init again: codes 11 to 16 come back as 10 and names are cut to the
        // limit.
        read.push_back(new WebLink(type, std::move(target), name));
    }

    int index = 0;
    if (block.get(index, 2) != 0 || readIndexes(block, mapEntry->referrerIndexes) != 0
        || readIndexes(block, mapEntry->childIndexes) != 0) {
        deleteAll(read);
        return 1;
    }
    // Only a wholly read record sets the map index and hands the links over; fields read earlier
    // stay set on failure.
    mapEntry->index = index;
    for (WebLink* link : read)
        links.add(link);
    return 0;
}

void WebPage::createMapEntries(int recursive)
{
    // Depth first with an explicit stack, so that a long chain of pages
    // cannot exhaust the thread's stack.
    std::vector<WebPage*> pending { this };
    while (!pending.empty()) {
        WebPage* page = pending.back();
        pending.pop_back();
        // A page that already has a map entry is skipped, which also stops cycles in the graph;
        // unfinished pages get none.
        if (!page || page->mapEntry || (page->state != kDone && page->state != kError))
            continue;
        page->mapEntry = std::make_unique<MapEntry>();
        // A failed page is kept in the map as the tree shows it, but it has
        // no children to follow.
        if (!recursive || page->state != kDone)
            continue;
        // Children are pushed last to first, so they are popped in link order.
        for (int i = page->children.len() - 1; i >= 0; i--)
            pending.push_back(static_cast<WebPage*>(page->children.get(i)));
    }
}

void WebPage::dropMapEntry()
{
    mapEntry.reset();
}
