#pragma once

#include "foundation/PtrList.h"
#include "foundation/Str.h"
#include "retrieval/ExchangeMeasures.h"
#include "site/ExchangeFacts.h"
#include "site/HeadDirectives.h"
#include "site/WebLink.h"
#include "url/URL.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class MemBlock;

// Index record of a page while a site map is written or read: the page's
// number in the map (0 = not numbered yet; numbering starts at 1) and the
// numbers of its referrers and children that are in the same map.
struct MapEntry {
    int index = 0;
    std::vector<int> referrerIndexes;
    std::vector<int> childIndexes;
};

// One node of the site graph: an HTML page, its state in the crawl, what its
// scan found and its place in the graph. The crawl engine owns every page; a
// page owns its links but not its referrers and children.
class WebPage {
public:
    enum State {
        kWaiting = 1, // queued, not yet requested
        kFetching = 2, // an agent is retrieving it
        kParsing = 3, // its text is being scanned
        kParsed = 4, // scanned on a parsing thread, links not yet taken over
        kError = 5, // retrieval failed; text holds the message
        kDone = 6, // scanned and its links taken over
    };

    // Opaque handle of one place where the tree view shows the page.
    using ViewHandle = std::intptr_t;

    WebPage();
    explicit WebPage(const URL& url);
    // Detaches the page from the graph (as reset does) and deletes its links.
    ~WebPage();

    WebPage(const WebPage&) = delete;
    WebPage& operator=(const WebPage&) = delete;

    void setStatusText(const Str& message);

    // Back to waiting with no results: size, level and rating cleared, text
    // and realm emptied, removed from the children of its referrers and the
    // referrers of its children, links deleted, view places and any map entry
    // dropped.
    void reset();

    void addViewItem(ViewHandle handle); // unless already present
    void removeViewItem(ViewHandle handle); // if present
    // Moves the handle to the front, keeping the others in order. 0 when the
    // handle is present, 1 when it is not.
    int makePrimary(ViewHandle handle);

    // The cached response of the page: all of it, the headers (the text
    // before the first '<'), or the body (from the first '<' on). 1 and an
    // empty `out` when the page is not cached, else 0.
    int loadText(Str& out, int withHeaders, int withBody) const;

    // Links whose stored or effective type is `code`.
    int countLinksOfType(int code) const;
    // Links whose display type name is exactly `name`.
    int countLinksOfTypeName(const Str& name) const;

    // The page record of a site map, appended to `block`: state, title,
    // size, the URL relative to `baseHost`, the links relative to the page
    // and the map entry. 1 (nothing written) when the page has no map entry.
    int writeRecord(MemBlock& block, const Str& baseHost) const;
    // Reads a page record into a freshly made page. 1 at the first byte that
    // is missing or a count that cannot be right; the page then holds no
    // links, and the caller discards it.
    int readRecord(MemBlock& block, const Str& baseHost);

    // Gives this page, when finished (done or failed) and not yet numbered,
    // an empty map entry; with `recursive` the same for the children of done
    // pages, depth first.
    void createMapEntries(int recursive);
    void dropMapEntry();

    // Keeps the status code and Last-Modified date of the response the page
    // was read from (a whole response, headers first), so exports can give
    // them once the page cache no longer holds the page, and its reason
    // phrase, media type and size in `facts`.
    // Every fact of an earlier response is dropped first.
    void noteResponse(const Str& response);
    // What the exchange that brought the response measured, and the address
    // it was finally fetched from, into `facts` (kept only when it was
    // redirected). Nothing without facts (noteResponse found no status).
    void noteExchange(const URL& finalUrl, const ExchangeMeasures& measures);
    // An exchange that ended in an error response (status `code`, its
    // status line `message`) or with none (code 0, which drops the facts).
    void noteFailure(int code, const Str& message, const URL& finalUrl, const ExchangeMeasures& measures);
    // The canonical link and robots meta the scan found, into `facts`.
    void noteDirectives(const HeadDirectives& directives);

    int state;
    URL url;
    Str text; // status message, title or error message, by state
    int statusCode = 0; // of the response the page was read from; 0 when unknown
    Str lastModified; // its Last-Modified header; empty when none or unknown
    std::unique_ptr<ExchangeFacts> facts; // what else its exchange recorded; null when nothing
    int size;
    int level;
    int rated;
    int ratingVerdict;
    // Named by the sitemap the crawl started from (the start page aside).
    bool listed = false;
    Str realm;
    PtrList referrers; // WebPage*, not owned
    PtrList children; // WebPage*, not owned, in link order
    PtrList links; // WebLink*, owned, in document order
    // The style sheets and scripts the page uses, as the link check read them
    // from the cached page (not among `links`; not kept in site maps).
    std::vector<WebLink> resources;
    std::vector<ViewHandle> viewItems;
    std::unique_ptr<MapEntry> mapEntry;

private:
    static std::string reasonPhrase(const Str& head);
    static std::string mediaTypeOf(const Str& head);
    void init();
    void deleteLinks();
};
