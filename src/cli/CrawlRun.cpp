/*
 * Runs a crawl for the commands that explore a site. The constructor loads the saved settings and
 * ratings. The option callbacks built here write over GlobalSettings fields and private members
 * for this run only, and readArguments collects the start address. run then checks the address and
 * settings, loads any CA file, resolves an explicit proxy and starts the page cache. It builds a
 * CrawlSession, adds the start and sitemap pages, and runs the loop under a SIGINT handler;
 * betweenSteps polls for Ctrl-C and draws progress. The caller's Finished callback runs while the
 * pages still exist, and the session is cleared before the handler is restored and the cache
 * ended. g_interrupts and g_credentials are file-wide state shared with the signal handler and the
 * agents' login prompt.
 */
#include "CrawlRun.h"

#include "CommandCache.h"
#include "NetworkOptions.h"
#include "OptionReader.h"
#include "OptionTable.h"
#include "TerminalText.h"

#include "cache/Cache.h"
#include "core/app/CrawlSession.h"
#include "platform/Registry.h"
#include "platform/TlsContext.h"
#include "platform/WorkSignal.h"
#include "ratings/RatingsSettings.h"
#include "retrieval/AgentManager.h"
#include "retrieval/HttpSettings.h"
#include "site/SiteExplorer.h"
#include "site/SitemapStarts.h"
#include "site/WebPage.h"
#include "url/PageCandidate.h"
#include "url/URL.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <unistd.h>

namespace {

// Interrupts: the first asks the loop to stop, the second ends the process.
std::atomic<int> g_interrupts { 0 };

// fetch_add returns the count before this call. The first Ctrl-C sees 0 and wakes the loop through
// WorkSignal::notify, so betweenSteps notices soon. A later one sees 1 or more and calls
// _exit(130), which ends the process without running destructors or flushing stdio.
void onInterrupt(int)
{
    if (g_interrupts.fetch_add(1) >= 1)
        _exit(130);
    WorkSignal::notify();
}

// Accepts at most 12 characters, so strtoll stays far from long long overflow. The whole text must
// be consumed, so "5x" fails. The range is inclusive: with high 9, "9" passes and "10" fails.
// strtoll also skips leading spaces and takes a sign, so " 5" and "+5" pass.
bool parseNumber(const std::string& text, long long low, long long high, int& out)
{
    if (text.empty() || text.size() > 12)
        return false;
    char* end = nullptr;
    long long value = std::strtoll(text.c_str(), &end, 10);
    if (*end != '\0' || value < low || value > high)
        return false;
    out = static_cast<int>(value);
    return true;
}

// The command line's stand-in for the login prompt: the credentials given
// with --user, once per realm; asked again for a realm (the server refused
// them) it declines, so the page fails instead of retrying for ever.
struct Credentials {
    std::string user;
    std::string password;
    // Realms whose challenge has already been answered once; a second challenge for the same realm
    // is declined.
    std::set<std::string> answeredRealms;
};
// Points at run's local Credentials only while run is active, and only when --user was given;
// otherwise null, so every challenge is declined.
Credentials* g_credentials = nullptr;

// Returns 0 after filling `user` and `password`, or 1 to decline. insert's second member is false
// when the realm is already in the set, so the second challenge for a realm gets 1.
int answerCredentials(const Str& realm, Str& user, Str& password)
{
    if (!g_credentials)
        return 1;
    if (!g_credentials->answeredRealms.insert(static_cast<const char*>(realm)).second)
        return 1;
    user = g_credentials->user.c_str();
    password = g_credentials->password.c_str();
    return 0;
}

// A start address must name a host: "http://", "http:///x.html" and the
// like would only fail at the resolver. An IPv6 literal in brackets was
// checked by the parser.
bool hasHostName(const URL& url)
{
    // An empty host fails, and a leading '[' is taken as the parser's bracketed IPv6 form. Any
    // other host may hold only ASCII letters, digits, '.', '-' and '_', plus bytes of 0x80 and
    // above. "exa mple.org" fails on the space.
    const Str& host = url.getHost();
    if (host.len() == 0)
        return false;
    if (host[0] == '[')
        return true;
    for (int i = 0; i < host.len(); ++i) {
        unsigned char c = static_cast<unsigned char>(host[i]);
        if (!std::isalnum(c) && c != '.' && c != '-' && c != '_' && c < 0x80)
            return false;
    }
    return true;
}

struct Counts {
    int done = 0;
    int failed = 0;
};

// Only kDone counts as done; a page in any other state is counted as failed, and the pages still
// queued are read separately from `waiting` by showProgress.
Counts countFinished(const SiteExplorer& explorer)
{
    Counts counts;
    for (int i = 0; i < explorer.pages.len(); ++i) {
        if (explorer.pageAt(i)->state == WebPage::kDone)
            ++counts.done;
        else
            ++counts.failed;
    }
    return counts;
}

// What runs between the loop's steps: the interrupt check and, on a
// terminal, the progress line a few times a second.
struct Progress {
    SiteExplorer* explorer;
    bool terminal;
    std::chrono::steady_clock::time_point start;
    // Set to a default time point in run, far in the past, so the first check draws the line at
    // once; after that it limits redraws to one per 250 ms.
    std::chrono::steady_clock::time_point lastShown;
    // Set once the line has been drawn, so run knows it must erase it before the summaries are
    // printed.
    bool shown = false;
};

double secondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void showProgress(Progress& progress)
{
    Counts counts = countFinished(*progress.explorer);
    double seconds = secondsSince(progress.start);
    // "\r\033[K" returns to the line's start and erases it, so each update overwrites the last.
    // The rate counts done and failed pages, and the zero check avoids a division at the very
    // start: 30 pages after 12 s shows 2.5 pages/s.
    std::fprintf(stderr, "\r\033[K%d done, %d waiting, %d failed, %.1f pages/s", counts.done,
        progress.explorer->waiting.len(), counts.failed,
        seconds > 0 ? (counts.done + counts.failed) / seconds : 0.0);
    std::fflush(stderr);
    progress.shown = true;
}

// Returning false tells the loop to stop; it does so as soon as one interrupt has been counted,
// before any progress is drawn.
bool betweenSteps(void* context)
{
    Progress& progress = *static_cast<Progress*>(context);
    if (g_interrupts.load() > 0)
        return false;
    if (progress.terminal) {
        auto now = std::chrono::steady_clock::now();
        if (now - progress.lastShown > std::chrono::milliseconds(250)) {
            progress.lastShown = now;
            showProgress(progress);
        }
    }
    return true;
}

} // namespace

void printCrawlSummary(const SiteExplorer& explorer, bool interrupted, double seconds)
{
    Counts counts = countFinished(explorer);
    // For example, 40 done and 2 failed in 8 s prints "42 pages: 40 done, 2 failed, in 8.00 s (5.2
    // pages/s)", with "Stopped. " in front after a Ctrl-C.
    std::fprintf(stderr, "%s%d pages: %d done, %d failed, in %.2f s (%.1f pages/s)\n",
        interrupted ? "Stopped. " : "", counts.done + counts.failed, counts.done, counts.failed, seconds,
        seconds > 0 ? (counts.done + counts.failed) / seconds : 0.0);
}

int retrievedPages(const SiteExplorer& explorer)
{
    return countFinished(explorer).done;
}

void printHandshakeSummary(const HttpSettings& http)
{
    TlsContext::HandshakeCounts counts = http.handshakes();
    if (counts.full + counts.resumed > 0)
        std::fprintf(stderr, "TLS handshakes: %lld full, %lld resumed\n", counts.full, counts.resumed);
}

void printConnectionSummary(const HttpSettings& http)
{
    ConnectionPool::Counts counts = http.connections();
    if (counts.exchanges > 0)
        std::fprintf(
            stderr, "Connections: %lld opened for %lld exchanges\n", counts.opened, counts.exchanges);
}

void printSilentHostSummary(const HttpSettings& http)
{
    const long long skipped = http.skippedForSilence();
    if (skipped > 0)
        std::fprintf(stderr, "%lld requests skipped: their host did not answer\n", skipped);
}

CrawlRun::CrawlRun(const char* command)
    : m_command(command)
{
    Registry store;
    // Fills `settings` and the cache setup from the saved store; the options read later only write
    // over fields of this copy.
    Settings::startupLoad(store, settings, m_cache);
    // Pages are rated as the window rates them, with the saved ratings.
    RatingsSettings ratings;
    ratings.load(store);
    // The saved ratings are loaded and published here, before any page is fetched, so the pages of
    // this run are rated as the window would rate them.
    ratings.publish();
}

std::string CrawlRun::takeOperand(const std::string& arg)
{
    // A second operand is refused, and the first one is kept.
    if (!address.empty())
        return "only one start address may be given";
    address = arg;
    return {};
}

int CrawlRun::readArguments(
    const OptionTable& table, const std::vector<std::string>& args, const std::string& usage)
{
    return OptionReader::readOrExit(
        table, args, [this](const std::string& word) { return takeOperand(word); }, usage);
}

int CrawlRun::requireAddress() const
{
    if (!address.empty())
        return -1;
    // fail's default status is 2, the exit status for unusable arguments.
    return fail(std::string("no start address; see 'trellisway-cli ") + m_command + " --help'");
}

bool CrawlRun::interrupted()
{
    return g_interrupts.load() > 0;
}

int CrawlRun::fail(const std::string& message, int status) const
{
    std::fprintf(stderr, "trellisway-cli %s: %s\n", m_command, message.c_str());
    return status;
}

namespace {

// The scopes in the order of the NumDomains setting.
const std::vector<std::string> kScopes { "domain", "host", "path", "any" };

// Stores a whole number from `low` to `high` in `out`; `problem` otherwise.
CliOption::Store number(long long low, long long high, int& out, std::string problem)
{
    // Captures `out` by reference, so the field must outlive the reading of the options; here it
    // is always a CrawlRun member.
    return [low, high, &out, problem](const std::string& text) {
        return parseNumber(text, low, high, out) ? std::string() : problem;
    };
}

// A bound of the crawl (levels, pages): 0 turns the saved limit off, a
// number above it sets the limit to it.
CliOption bound(
    const char* name, const char* help, long long high, int& limited, int& count, std::string problem)
{
    // 0 turns the limit off and leaves the saved count untouched. Any other value turns the limit
    // on and sets the count: --pages 500 gives limitPages 1 and numPages 500, while --levels 0
    // gives limitLevels 0.
    return CliOption::value(name, "N", help, [high, &limited, &count, problem](const std::string& text) {
        int value = 0;
        if (!parseNumber(text, 0, high, value))
            return problem;
        limited = value > 0 ? 1 : 0;
        if (value > 0)
            count = value;
        return std::string();
    }).missingAsEmpty();
}

// A switch that sets one of the saved settings for the run.
CliOption setting(const char* name, const char* help, int& field, int value)
{
    return CliOption::flag(name, help, [&field, value] { field = value; });
}

} // namespace

void CrawlRun::addOptions(OptionTable& table)
{
    table.add(CliOption::value("--scope", "domain|host|path|any", "which links to follow (saved: NumDomains)",
        [this](const std::string& text) {
            // The distance from the start of kScopes is the index of the text: "path" gives 2.
            settings.numDomains
                = static_cast<int>(std::find(kScopes.begin(), kScopes.end(), text) - kScopes.begin());
            return std::string();
        })
                  .ifMissing("--scope needs a value: domain, host, path or any")
                  .oneOf(kScopes, [](const std::string& text) {
                      return "unknown scope '" + text + "'; use domain, host, path or any";
                  }));
    table.add(bound("--levels", "follow links at most N levels deep (0: no limit)", 1000000,
        settings.limitLevels, settings.numLevels, "--levels needs a number of levels (0 for no limit)"));
    table.add(bound("--pages", "create at most N pages (0: no limit)", 2147483647, settings.limitPages,
        settings.numPages, "--pages needs a number of pages (0 for no limit)"));
    table.add(CliOption::value("--sitemap", "URL|FILE",
        "start from every page of this sitemap too (an index is\n"
        "followed one level); pages it lists that no page links\n"
        "to are counted as not linked from any page",
        [this](const std::string& text) {
            m_sitemap = text;
            return std::string();
        }).ifMissing("--sitemap needs a sitemap's address or file"));
    table.add(CliOption::value("--agents", "FG,BG", "foreground and background agents (0-9, BG at least 1)",
        [this](const std::string& text) {
            return takeAgents(text);
        }).missingAsEmpty());
    addNetworkOptions(table);
    table.add(cacheOptions(m_cacheDir, m_cacheSize));
    addCrawlSwitches(table);
    table.add(CliOption::value("--timeout", "SECONDS",
        "fail a page whose exchange takes longer than this\n"
        "(default 60, 0: wait for ever)",
        number(0, 86400, m_timeoutSeconds, "--timeout needs a number of seconds (0 to wait for ever)"))
                  .missingAsEmpty());
}

std::string CrawlRun::takeAgents(const std::string& text)
{
    // Splits at the first comma: "1,4" gives 1 foreground and 4 background agents. "1,4,5" fails
    // because "4,5" is not a number, and "3" fails for lack of a comma. "1,0" passes here;
    // checkStart later refuses fewer than one background agent, a check that also covers values
    // taken from the saved settings.
    size_t comma = text.find(',');
    int fg = 0;
    int bg = 0;
    if (comma == std::string::npos || !parseNumber(text.substr(0, comma), 0, 9, fg)
        || !parseNumber(text.substr(comma + 1), 0, 9, bg))
        return "--agents needs FG,BG: two numbers from 0 to 9, e.g. 1,4";
    settings.numFGAgents = fg;
    settings.numBGAgents = bg;
    return {};
}

void CrawlRun::addNetworkOptions(OptionTable& table)
{
    table.add(CliOption::value(
        "--proxy", "HOST:PORT", "fetch through this HTTP proxy", [this](const std::string& text) {
            std::string host;
            int port = 0;
            if (std::string why = NetworkOptions::parseProxy(text, host, port); !why.empty())
                return why;
            settings.useProxy = 1;
            settings.proxyServer = host.c_str();
            settings.proxyPort = port;
            // Only a proxy given on this command line is resolved in run; a saved proxy setting is
            // not resolved there.
            m_explicitProxy = true;
            return std::string();
        }).missingAsEmpty());
    table.add(
        CliOption::value("--user-agent", "TEXT", "User-Agent header text", [this](const std::string& text) {
            if (std::string why = NetworkOptions::checkUserAgent(text); !why.empty())
                return why;
            settings.useUserAgent = 1;
            settings.userAgent = text.c_str();
            return std::string();
        }).missingAsEmpty());
    table.add(setting("--no-user-agent", "send no User-Agent header", settings.useUserAgent, 0));
    table.add(CliOption::value("--user", "NAME:PASSWORD", "answer Basic authentication requests with these",
        [this](const std::string& text) {
            if (std::string why = NetworkOptions::parseUser(text, m_user, m_password); !why.empty())
                return why;
            // Makes run hand these credentials to the agents' login prompt through g_credentials.
            m_haveUser = true;
            settings.useUserPass = 1;
            return std::string();
        }).missingAsEmpty());
    table.add(CliOption::value("--ca-file", "FILE", "for https, also trust the CA certificates in FILE (PEM)",
        [this](const std::string& text) {
            // Only the path is stored; TlsContext::create reads the file in run and reports any
            // problem.
            m_caFile = text;
            return std::string();
        })
                  .ifMissing("--ca-file needs a file")
                  .refuseEmpty());
    table.add(setting("--no-keep-alive",
        "one connection per exchange, closed at its end\n"
        "(saved: ReuseConnections)",
        settings.reuseConnections, 0));
}

void CrawlRun::addCrawlSwitches(OptionTable& table)
{
    table.add({
        setting("--check-updates", "ask the server even for cached pages", settings.smartCache, 1),
        setting("--html-by-type",
            "also explore links to addresses without an HTML name\n"
            "(no extension, .php and other scripts, query\n"
            "arguments); the Content-Type decides whether each is a\n"
            "page (saved: HtmlByType)",
            settings.htmlByType, 1),
        setting("--ignore-path-case",
            "take addresses that differ only in the letter case of\n"
            "their path as one page, for servers that ignore case\n"
            "(saved: IgnorePathCase)",
            settings.ignorePathCase, 1),
        setting("--robots",
            "fetch each host's robots.txt first and obey it: excluded\n"
            "pages are not fetched, Crawl-delay spaces the requests\n"
            "(saved: ObeyRobots)",
            settings.obeyRobots, 1),
        setting("--check-external",
            "check the http and https links that leave the site\n"
            "(never explored; saved: CheckExternal)",
            settings.checkExternal, 1),
    });
}

// 0 when the start address and the settings can be crawled, else the
// message's exit status.
int CrawlRun::checkStart(URL& start) const
{
    // The checks go from the address to the settings: it must parse, name a host and be an HTML
    // page address. Then the agent counts and the scope, which may come from the saved settings,
    // must be in range.
    start = PageCandidate::startAddress(Str(address.c_str()), settings.htmlByType != 0);
    if (start.getType() == -1)
        return fail(TerminalText::quoted(address.c_str())
            + " is not a valid address (a port must be a number from 1 to 65535, and an IPv6 "
              "address is written in brackets, as in http://[::1]:8080/)");
    if (!hasHostName(start))
        return fail(TerminalText::quoted(address.c_str())
            + " names no host; give an address such as http://example.org/");
    if (!start.isHtml())
        return fail(TerminalText::quoted(address.c_str())
            + " is not an HTML page address (an http or https address without query arguments whose file "
              "name is empty or ends in .htm, .html, .shtm, .shtml, .asp, .aspx, .msnw or .cfm)");
    if (settings.numBGAgents < 1 || settings.numBGAgents > 9 || settings.numFGAgents < 0
        || settings.numFGAgents > 9)
        return fail(
            "the crawl needs 1 to 9 background agents and 0 to 9 foreground agents; use --agents FG,BG");
    if (settings.numDomains < 0 || settings.numDomains > 3)
        return fail("the saved scope is not one of the four scopes; use --scope");
    return 0;
}

// Adds the pages of --sitemap within the crawl's scope as start pages; false
// after a message when the sitemap cannot be read.
bool CrawlRun::addSitemapPages(SiteExplorer& explorer, const HttpSettings& http, const URL& start) const
{
    // With no --sitemap there is nothing to add, and the crawl goes on.
    if (m_sitemap.empty())
        return true;
    SitemapStarts sitemap(&http);
    if (!sitemap.load(m_sitemap)) {
        fail(TerminalText::clean(sitemap.error().c_str()));
        return false;
    }
    // A page several sitemaps of an index list is counted once.
    std::set<const WebPage*> pages;
    // Starts from the addresses the sitemap reader skipped itself, and adds each listed address
    // that addListedPage refuses by returning null.
    int leftOut = sitemap.skippedAddresses();
    for (const URL& address : sitemap.pages()) {
        if (const WebPage* page = explorer.addListedPage(start, address))
            pages.insert(page);
        else
            ++leftOut;
    }
    std::fprintf(stderr,
        "Sitemap: %zu pages to start from, %d addresses left out (outside the crawl's scope)", pages.size(),
        leftOut);
    if (sitemap.failedSitemaps() > 0)
        std::fprintf(stderr, ", %d sitemaps of the index not read", sitemap.failedSitemaps());
    std::fprintf(stderr, "\n");
    return true;
}

int CrawlRun::run(const Finished& finished)
{
    URL start;
    // Every check that can fail comes before startCommandCache, so an early return never leaves a
    // cache that CacheEnd must close.
    if (int status = checkStart(start); status != 0)
        return status;
    if (!m_caFile.empty()) {
        std::string problem;
        if (!TlsContext::create(m_caFile, problem))
            return fail(problem);
    }
    unsigned proxyAddress = 0;
    int proxyPort = 80;
    // proxyAddress and proxyPort are only filled in; what matters is whether the proxy host
    // resolves.
    if (m_explicitProxy && Settings::resolveProxy(settings, proxyAddress, proxyPort) != 0)
        return fail(std::string("cannot resolve the proxy host '")
            + static_cast<const char*>(settings.proxyServer) + "'");

    std::string cacheProblem = startCommandCache(m_cache, m_cacheDir, m_cacheSize);
    if (!cacheProblem.empty())
        return fail(cacheProblem);

    // Local to run; g_credentials is reset at the end, after the session and its workers are gone,
    // so no prompt uses it once run returns.
    Credentials credentials { m_user, m_password, {} };
    g_credentials = m_haveUser ? &credentials : nullptr;

    int result = 0;
    {
        // The session stops and joins every worker before it deletes pages.
        CrawlSession session;
        AgentManager& agents = session.agents();
        SiteExplorer& explorer = session.explorer();
        Settings::applyNetwork(settings, agents, explorer);
        Settings::applyAdvanced(settings, agents);
        // Seconds become milliseconds, so the default 60 gives 60000. A timeout of 0 is passed as
        // -1, which the help text calls waiting for ever.
        agents.setStallTimeout(m_timeoutSeconds > 0 ? m_timeoutSeconds * 1000 : -1);
        agents.setCredentialsPrompt(answerCredentials);
        if (!m_caFile.empty())
            agents.settings().setCaFile(m_caFile); // checked above

        explorer.addStartPage(start);
        if (!addSitemapPages(explorer, agents.settings(), start)) {
            // A sitemap that cannot be read ends the command with 2 before the loop runs; the
            // cache is still ended after the session's scope.
            result = 2;
        } else {
            struct sigaction action { };
            action.sa_handler = onInterrupt;
            sigemptyset(&action.sa_mask);
            struct sigaction previous { };
            // The handler is installed only around the loop and the Finished callback, and the
            // previous one is kept so it can be restored.
            sigaction(SIGINT, &action, &previous);

            Progress progress { &explorer, isatty(STDERR_FILENO) != 0, std::chrono::steady_clock::now(), {} };
            // The loop's 0 result is taken as the stop that betweenSteps asked for after a Ctrl-C.
            bool interrupted = session.loop().run(betweenSteps, &progress) == 0;
            if (interrupted) {
                // After a stop, the session's work is halted and the cache is saved before the
                // pages are listed.
                session.stop();
                CacheAutosave();
            }
            double seconds = secondsSince(progress.start);
            // Erases the progress line so that the listing and summaries start on a clean line.
            if (progress.shown)
                std::fprintf(stderr, "\r\033[K");

            result = finished(explorer, agents.settings(), interrupted, seconds);

            // The interrupt handler stays until every worker is stopped and the
            // pages are deleted.
            session.clearAll();
            sigaction(SIGINT, &previous, nullptr);
        }
    }
    // Reached on every path after the cache was started, once the session's scope has ended.
    CacheEnd();
    g_credentials = nullptr;
    return result;
}
