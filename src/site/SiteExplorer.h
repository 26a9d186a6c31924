#pragma once

#include "foundation/PtrList.h"
#include "foundation/Str.h"
#include "foundation/Sync.h"
#include "retrieval/AgentManager.h"
#include "site/CandidatePages.h"
#include "site/FileTypeTable.h"
#include "site/ParseWorkers.h"
#include "site/RobotsRules.h"
#include "url/PageIdentity.h"
#include "url/URL.h"

#include <chrono>
#include <memory>
#include <memory_resource>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class OutputBoskFile;
class SiteMapSource;
class WebLink;
class WebPage;

// The crawl engine: owns every page of the run and explores sites page by
// page. Pages wait in `waiting` (states kWaiting to kParsed, first in, first
// served) until they are finished and move to `pages` (done or error, in
// order of completion). The window and the command line drive it from one
// thread each, through WorkLoop, by calling pump() while isBusy(); each call
// does one small unit of work. Responses of `inlineParseLimit` bytes and more
// are scanned on parsing threads.
//
// Pages are found by address through an index keyed like URL::sameURL, so
// the cost of a lookup does not grow with the site. Pages therefore enter
// and leave the two lists only through the operations of this class.
//
// Other threads (the search) may read the two lists and the referrers and
// children of finished pages while they hold `lock`: this class changes
// those only while it holds the lock.
//
// Agents and parsing threads work for pages this class owns: whoever owns
// the engine stops and joins them (AgentManager::stopAll, stopParsing)
// before calling an operation that deletes pages.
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
    // A page a sitemap names, as a further start page, marked as listed: only
    // when it lies within the scope of the start address `start` (then as
    // addStartPage; the start page itself is not marked). Null otherwise.
    WebPage* addListedPage(const URL& start, const URL& url);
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

    // One crawl step: clears finished parsing threads, then (unless stopped,
    // or more than two parse jobs existed when the step began) takes over the
    // next `linksPerStep` links of a parsed page or requests one waiting page
    // from a background agent. A page whose links take several steps stays
    // parsed until its last link is taken over, and is finished before any
    // other page's links are taken. 1 when it did something or must be
    // called again soon, 0 when there was nothing to do.
    int pump();
    // True when the last pump() returned 1 without doing anything because
    // more than two parse jobs existed when it began (finished ones among
    // them were cleared); the caller may then wait for a worker.
    bool heldBack() const { return m_heldBack; }

    // Asks for one page's text: from the cache unless checking for updates,
    // else from an agent (conditionally when a dated copy is cached). 0 when
    // the request was made or served (or robots.txt excludes the page, which
    // then fails), 1 when stopped, no agent is free or the host's robots.txt
    // is not known yet, 2 when the host's Crawl-delay holds the request back.
    int request(WebPage* page, int background);
    // Milliseconds until a request that a Crawl-delay held back in the last
    // pump() is due; -1 when none was held back. The caller may sleep that
    // long (or until a worker signals) instead of stepping again at once.
    int msUntilDue() const;
    // Scans a retrieved or cached response, resolving its links against
    // `base` (the address it was finally fetched from): inline below
    // `inlineParseLimit` bytes (and then takes over all the links at once),
    // else on a parsing thread. The page's facts keep what the exchange
    // measured.
    void takeResponse(
        WebPage* page, const Str& text, const URL& base, const ExchangeMeasures& measures) override;
    // The same for a response of the page's own address.
    void takeResponse(WebPage* page, const Str& text);

    void noteFailure(WebPage* page, int statusCode, const Str& message, const URL& finalUrl,
        const ExchangeMeasures& measures) override;
    void failPage(WebPage* page, const Str& message) override;
    void requeuePage(WebPage* page) override;
    void setRealm(WebPage* page, const Str& realm) override;
    void showStatus(WebPage* page, const Str& text) override;
    void takeRobotsFile(const FetchAgent& agent) override;
    void reloadPage(WebPage* page);
    // Waits for every parsing thread; their pages are then parsed.
    void stopParsing();
    void requeueWaiting();
    // Deletes every page that no view shows (and no parsing thread works for).
    void discardUnshown();
    // The same for unfinished pages only: finished pages stay.
    void discardUnshownWaiting();
    // Waits for every parsing thread, then deletes every page.
    void clearAll();

    // Adds a finished page made elsewhere (a page read from a site map) to
    // the end of `pages`; the engine owns it from now on. 1 (and the caller
    // keeps the page) when a page with that address already exists.
    int adoptFinishedPage(WebPage* page);

    // The page part of a site map (SiteMapFile). writeMap writes the map
    // header and the records of every finished page (failed ones included),
    // or of the site below `start`, with each page's HTML text when
    // `includeSource`; `pageCount` receives the number of pages numbered for
    // the map. readMap reads them back, links them as they were saved, adds
    // them to `pages` and then announces each in saved order
    // (onPageChanged(page, -1)); it leaves the tree unchanged when it fails.
    // Both return SiteMapFile's result codes.
    // `written`, when given, receives the pages written, in file order.
    int writeMap(WebPage* start, int includeSource, OutputBoskFile& file, int* pageCount = nullptr,
        std::vector<const WebPage*>* written = nullptr);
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
    // Links of a parsed page taken over in one pump() step. It bounds the
    // step's time (a few milliseconds per thousand links), so the loop lets
    // a stop through between steps however many links a page has.
    int linksPerStep = 4096;
    int linkNameLimit = 45;
    int scope = kEntireDomain;
    int maxLevels = 0;
    int maxPages = 0;
    int checkForUpdates = 0;
    // 1: page texts included in a map being read are kept in the page cache,
    // so its pages' HTML can be shown offline. 0: the cache is left alone, for
    // a map read only to be compared, whose older texts must not replace the
    // cached ones of the pages explored now.
    int cacheMapTexts = 1;
    // 1: an anchor to an address that may be an HTML page without saying so
    // (no extension, a server-side script, query arguments) makes a candidate
    // page, which the response's Content-Type turns into a page or leaves a
    // typed link (SiteExplorerCandidates.cpp). 0: only HTML addresses count.
    int htmlByType = 0;
    // How absolute addresses in pages and redirects are parsed: as written
    // while pages are explored by their Content-Type, else by the directory
    // rule of URL.
    URL::PathRule pathRule() const { return htmlByType ? URL::kPathAsWritten : URL::kDirectoryRule; }
    // 1: each host's robots.txt (RFC 9309) is fetched before any of its pages
    // is requested, and obeyed: excluded pages fail with kExcludedText and the
    // host's Crawl-delay spaces its requests (SiteExplorerRobots.cpp). 0: no
    // robots.txt is ever asked for.
    int obeyRobots = 0;
    // 0: addresses that differ only in the letter case of their path are
    // different pages (as on most servers); 1: they are one page, for servers
    // known to ignore case. Set before pages exist; a change re-keys them.
    void setIgnorePathCase(int ignore);
    int ignorePathCase() const { return m_ignorePathCase; }
    // The crawler's product token in robots.txt groups.
    static constexpr const char* kRobotsToken = "Trellisway";
    static constexpr const char* kExcludedText = "Excluded by robots.txt";
    // The text of every page of a host whose robots.txt could not be reached.
    static constexpr const char* kUnreachableText = "Excluded by robots.txt (it could not be fetched)";
    PageChangedCallback onPageChanged = nullptr;
    TypeIconCallback onTypeIcon = nullptr;
    RatePageCallback onRatePage = nullptr;
    PtrList pages; // WebPage*, owned; changed only by this class, under `lock`
    PtrList waiting; // WebPage*, owned; changed only by this class, under `lock`
    PtrList parseJobs; // ParseJob*, owned
    FileTypeTable fileTypes;

private:
    struct ParseJob;
    struct IndexEntry {
        WebPage* page;
        bool finished; // in `pages` rather than `waiting`
    };
    // How far the links of one page have been taken over.
    struct TakeOver {
        // The page's children so far. Their nodes come from one arena, so
        // dropping a set of hundreds of thousands frees a few blocks rather
        // than every node.
        struct Children {
            std::pmr::monotonic_buffer_resource arena;
            std::pmr::unordered_set<const WebPage*> set { &arena };
        };
        WebPage* page = nullptr;
        int next = 0; // index of the next link
        std::unique_ptr<Children> children;
    };

    std::string indexKey(const URL& url) const;
    PageIdentity identityOf(const URL& url) const;
    WebPage* createPage(const URL& url, int level, PageIdentity&& key);
    static void runParseJob(ParseJob* job);

    void beginTakeOver(TakeOver& progress, WebPage* page);
    void reserveIndex(size_t entries);
    bool takeOverLinks(TakeOver& progress, int limit);
    void takeOverLink(TakeOver& progress, WebLink* link);
    void finishTakeOver(WebPage* page);
    void abandonTakeOver(const WebPage* page);
    // Levels (SiteExplorerLevels.cpp).
    void lowerLevel(WebPage* page, int level);
    void takeOverHeldBackLinks(WebPage* page);
    void notifyGrown();
    bool inScope(const URL& from, const URL& to) const;
    void takeUnshown(PtrList& list, std::vector<WebPage*>& doomed);
    void deletePages(const std::vector<WebPage*>& doomed);
    static void dropEdges(PtrList& edges, const std::unordered_set<const void*>& gone);
    void moveToFinished(WebPage* page, int waitingIndex);
    void forget(WebPage* page);
    void finishJob(ParseJob* job);
    void deletePage(WebPage* page);
    int startParseJob(WebPage* page, const Str& text, const URL& base);

    // Candidate pages (SiteExplorerCandidates.cpp).
    int realPageCount() const;
    bool isCandidateLink(const WebLink* link) const;
    bool settleCandidate(WebPage* page, const Str& text);
    bool adoptCandidate(WebPage* page);
    void dropCandidate(WebPage* page, const Str& mediaType);
    void discardCandidate(WebPage* page);

    AgentManager* m_agents = nullptr;
    std::unordered_map<PageIdentity, IndexEntry, PageIdentity::Hash> m_index;
    TakeOver m_takeOver; // the parsed page pump() is taking over, if any
    std::vector<WebPage*> m_grown; // finished pages given children by a lower level
    CandidatePages m_candidates;
    bool m_heldBack = false;
    int m_ignorePathCase = 0;
    // Scans pages of `inlineParseLimit` bytes and more. More than two jobs
    // hold the crawl back, so a few threads are enough.
    ParseWorkers m_parseWorkers { 4 };

    // robots.txt (SiteExplorerRobots.cpp).
    using Clock = std::chrono::steady_clock;
    struct RobotsHost {
        bool known = false; // the rules arrived; else the file is being fetched
        int stopCount = 0; // the agents' stop count when the fetch started
        bool unreachable = false;
        RobotsRules rules;
        Clock::time_point fetched; // when the file was asked for
        Clock::time_point nextRequest; // earliest start of the next request
    };
    enum class RobotsGate { kGo, kStarted, kHeld, kNoAgent };
    int pumpWaiting();
    static std::string robotsKey(const URL& url);
    RobotsGate robotsGate(const WebPage* page, const std::string& key);
    bool robotsExcludes(WebPage* page, RobotsHost*& host);
    bool robotsDelays(RobotsHost* host);
    void robotsRequestMade(RobotsHost* host);
    std::unordered_map<std::string, RobotsHost> m_robots;
    Clock::time_point m_nextDue = Clock::time_point::max();
};
