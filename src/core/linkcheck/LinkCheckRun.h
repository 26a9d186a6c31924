#pragma once

#include <functional>

class HttpSettings;
class LinkChecker;
struct GlobalSettings;
class SiteExplorer;
class URL;

// Checks the links of a finished crawl whose targets the crawl did not
// fetch: the links inside the site to what is not an HTML page (images,
// style sheets, scripts, documents) and, when asked, the http and https
// links that leave the site. Each target is asked once (LinkChecker), and
// every link gets what its target answered (WebLink::checkText); a link to a
// page of the crawl gets how that page ended. When links leaving the site are
// checked, those of other schemes (mailto, ftp, news) are marked "Not
// checked".
class LinkCheckRun {
public:
    struct Options {
        bool external = false;
        int workers = 4;
        // Read each host's robots.txt first and space its requests by its
        // Crawl-delay.
        bool obeyCrawlDelay = false;
    };

    // The options the saved settings give: CheckExternal, ObeyRobots, and
    // as many checks at a time as the crawl has agents.
    static Options fromSettings(const GlobalSettings& settings);

    // What a link of a scheme that is not fetched is marked with.
    static constexpr const char* kNotChecked = "Not checked";

    // The two halves of run(), for a caller that runs the checker on a
    // thread of its own: queue() marks what needs no network and queues the
    // rest in `checker`; apply() gives the links what the checker found.
    // Both on the thread that owns the pages.
    static void queue(SiteExplorer& explorer, const Options& options, LinkChecker& checker);
    static void apply(SiteExplorer& explorer, const Options& options, const LinkChecker& checker);

    // Returns the number of addresses checked over the network. `keepGoing`
    // is polled while the checks run; once it says no they are stopped.
    static int run(SiteExplorer& explorer, const HttpSettings* settings, const Options& options,
        const std::function<bool()>& keepGoing);

    // True when `to` belongs to the site of the page at `from` by the crawl's
    // scope: the same domain (scope 0), host (1 and 2) or any (3).
    static bool insideSite(int scope, const URL& from, const URL& to);
};
