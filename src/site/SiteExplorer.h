#pragma once

#include "foundation/PtrList.h"
#include "foundation/Str.h"
#include "foundation/Sync.h"
#include "retrieval/AgentManager.h"
#include "site/FileTypeTable.h"

#include <string>
#include <unordered_map>

class OutputBoskFile;
class SiteMapSource;
class URL;
class WebPage;

// The crawl engine: owns every page of the run and explores sites page by
// page. Pages wait in `waiting` (states waiting to parsed, first in, first
// served) until they are finished and move to `pages` (done or error, in
// order of completion). The shell drives it from its one user-interface
// thread by calling pump() while isBusy(); each call does one small unit of
// work. Responses of 16384 bytes and more are scanned on parsing threads.
//
// Pages are found by address through an index keyed like URL::sameURL, so
// the cost of a lookup does not grow with the site. Pages therefore enter
// and leave the two lists only through the operations of this class.
class SiteExplorer : public PageDelivery {
public:
    using PageChangedCallback = void (*)(WebPage* page, int reason);
    using RatePageCallback = void (*)(const Str& labels, int& rated, int& verdict);

    // Scope values.
    enum { kEntireDomain = 0, kCurrentHost = 1, kCurrentPath = 2, kNoLimit = 3 };

    // Installs the engine's file-type table as the one links consult.
    SiteExplorer();
    // Waits for the parsing threads and deletes every page.
    ~SiteExplorer() override;
    SiteExplorer(const SiteExplorer&) = delete;
    SiteExplorer& operator=(const SiteExplorer&) = delete;

    // The agent pool that request() takes agents from (not owned). The pool
    // delivers finished exchanges back through the PageDelivery operations.
    void setAgentManager(AgentManager* agents);

    // The start page for an address: as findOrCreate at level 0; null when
    // the address does not name an HTML page or the page limit is reached.
    WebPage* addStartPage(const URL& url);
    // The page with the same address (its level is not altered), else a new
    // waiting page at that level, unless the address is not an HTML page or
    // the page limit is reached (null).
    WebPage* findOrCreate(const URL& url, int level);
    // The page with that address in the chosen lists, or null.
    WebPage* findPage(const URL& url, int searchPages, int searchWaiting) const;
    // Item `index` of `pages`, null when out of range.
    WebPage* pageAt(int index) const;

    // Pages wait or parsing threads exist.
    bool isBusy() const;
    // "%d pages (%d waiting)".
    void statusText(Str& out) const;

    // One crawl step: clears finished parsing threads, then (unless stopped or
    // more than two parse jobs exist) takes over the links of one parsed page
    // or requests one waiting page from a background agent. 1 when it did
    // something or must be called again soon, 0 when there was nothing to do.
    int pump();
    // True when the last pump() returned 1 only because more than two parse
    // jobs held new requests back; the caller may then wait for a worker.
    bool heldBack() const { return m_heldBack; }

    // Asks for one page's text: from the cache unless checking for updates,
    // else from an agent (conditionally when a dated copy is cached). 0 when
    // the request was made or served, 1 when stopped or no agent is free.
    int request(WebPage* page, int background);
    // Scans a retrieved or cached response: inline below `inlineParseLimit`
    // bytes (and then takes over the links), else on a parsing thread.
    void takeResponse(WebPage* page, const Str& text) override;

    void failPage(WebPage* page, const Str& message) override;
    void requeuePage(WebPage* page) override;
    void reloadPage(WebPage* page);
    void stopParsing();
    void requeueWaiting();
    void discardUnshown();
    void clearAll();

    // Adds a finished page made elsewhere (a page read from a site map) to
    // the end of `pages`; the engine owns it from now on. 1 (and the caller
    // keeps the page) when a page with that address already exists.
    int adoptFinishedPage(WebPage* page);

    // The page part of a site map (SiteMapFile). writeMap writes the map
    // header and the records of every finished page, or of the site below
    // `start`, with each page's HTML text when `includeSource`; `pageCount`
    // receives the number of pages numbered for the map. readMap reads them
    // back and adds the pages to `pages`, or leaves the tree unchanged when
    // it fails. Both return SiteMapFile's result codes.
    int writeMap(WebPage* start, int includeSource, OutputBoskFile& file, int* pageCount = nullptr);
    int readMap(SiteMapSource& source);
    // The first page of `pages`, then of `waiting`, whose map entry has that
    // index; a page without a map entry matches index 0 only.
    WebPage* findByMapIndex(int index) const;

    // Reports a page change, unless stopped.
    void notifyChanged(WebPage* page);

    void setTypeIconCallback(TypeIconCallback callback);

    int pumpGuard = 0;
    int stopped = 0;
    Sync lock;
    int inlineParseLimit = 16384;
    int linkNameLimit = 45;
    int scope = kEntireDomain;
    int maxLevels = 0;
    int maxPages = 0;
    int checkForUpdates = 0;
    PageChangedCallback onPageChanged = nullptr;
    TypeIconCallback onTypeIcon = nullptr;
    RatePageCallback onRatePage = nullptr;
    PtrList pages;     // WebPage*, owned; read freely, changed only by this class
    PtrList waiting;   // WebPage*, owned; read freely, changed only by this class
    PtrList parseJobs; // ParseJob*, owned
    FileTypeTable fileTypes;

private:
    struct ParseJob;
    struct IndexEntry {
        WebPage* page;
        bool finished; // in `pages` rather than `waiting`
    };

    static std::string indexKey(const URL& url);
    WebPage* createPage(const URL& url, int level, std::string&& key);
    static void runParseJob(ParseJob* job);

    void takeOverLinks(WebPage* page, int waitingIndex);
    bool inScope(const URL& from, const URL& to) const;
    void moveToFinished(WebPage* page, int waitingIndex);
    void forget(WebPage* page);
    void finishJob(ParseJob* job);
    void deletePage(WebPage* page);
    int startParseJob(WebPage* page, const Str& text);

    AgentManager* m_agents = nullptr;
    std::unordered_map<std::string, IndexEntry> m_index;
    bool m_heldBack = false;
};
