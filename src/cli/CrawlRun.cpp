#include "CrawlRun.h"

#include "CommandCache.h"
#include "NetworkOptions.h"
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
#include "site/WebPage.h"
#include "url/PageCandidate.h"
#include "url/URL.h"

#include <atomic>
#include <cctype>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <unistd.h>

const char* const CrawlRun::kOptionsHelp
    = "  --scope domain|host|path|any  which links to follow (saved: NumDomains)\n"
      "  --levels N           follow links at most N levels deep (0: no limit)\n"
      "  --pages N            create at most N pages (0: no limit)\n"
      "  --agents FG,BG       foreground and background agents (0-9, BG at least 1)\n"
      "  --proxy HOST:PORT    fetch through this HTTP proxy\n"
      "  --user-agent TEXT    User-Agent header text\n"
      "  --no-user-agent      send no User-Agent header\n"
      "  --user NAME:PASSWORD answer Basic authentication requests with these\n"
      "  --ca-file FILE       for https, also trust the CA certificates in FILE (PEM)\n"
      "  --no-keep-alive      one connection per exchange, closed at its end\n"
      "                       (saved: ReuseConnections)\n"
      "  --cache-dir DIR      page cache folder (created when missing)\n"
      "  --cache-size MB      page cache bound in megabytes, 5 to 2047 (saved: CacheSize)\n"
      "  --check-updates      ask the server even for cached pages\n"
      "  --html-by-type       also explore links to addresses without an HTML name\n"
      "                       (no extension, .php and other scripts, query\n"
      "                       arguments); the Content-Type decides whether each is a\n"
      "                       page (saved: HtmlByType)\n"
      "  --ignore-path-case   take addresses that differ only in the letter case of\n"
      "                       their path as one page, for servers that ignore case\n"
      "                       (saved: IgnorePathCase)\n"
      "  --robots             fetch each host's robots.txt first and obey it: excluded\n"
      "                       pages are not fetched, Crawl-delay spaces the requests\n"
      "                       (saved: ObeyRobots)\n"
      "  --check-external     check the http and https links that leave the site\n"
      "                       (never explored; saved: CheckExternal)\n"
      "  --timeout SECONDS    fail a page whose exchange takes longer than this\n"
      "                       (default 60, 0: wait for ever)\n";

namespace {

// Interrupts: the first asks the loop to stop, the second ends the process.
std::atomic<int> g_interrupts { 0 };

void onInterrupt(int)
{
    if (g_interrupts.fetch_add(1) >= 1)
        _exit(130);
    WorkSignal::notify();
}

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
    std::set<std::string> answeredRealms;
};
Credentials* g_credentials = nullptr;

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
    std::chrono::steady_clock::time_point lastShown;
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
    std::fprintf(stderr, "\r\033[K%d done, %d waiting, %d failed, %.1f pages/s", counts.done,
        progress.explorer->waiting.len(), counts.failed,
        seconds > 0 ? (counts.done + counts.failed) / seconds : 0.0);
    std::fflush(stderr);
    progress.shown = true;
}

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
    Settings::startupLoad(store, settings, m_cache);
    // Pages are rated as the window rates them, with the saved ratings.
    RatingsSettings ratings;
    ratings.load(store);
    ratings.publish();
}

int CrawlRun::takeOperand(const std::string& arg)
{
    if (arg.size() > 1 && arg[0] == '-')
        return fail("unknown option '" + arg + "'; see 'trellisway-cli " + m_command + " --help'");
    if (!address.empty())
        return fail("only one start address may be given");
    address = arg;
    return -1;
}

int CrawlRun::requireAddress() const
{
    if (!address.empty())
        return -1;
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

int CrawlRun::takeOption(const std::vector<std::string>& args, size_t& i, std::string& problem)
{
    const std::string& arg = args[i];
    auto value = [&](std::string& out) {
        if (i + 1 >= args.size())
            return false;
        out = args[++i];
        return true;
    };
    auto refuse = [&](const std::string& why) {
        problem = why;
        return -1;
    };
    std::string text;
    if (arg == "--check-updates") {
        settings.smartCache = 1;
    } else if (arg == "--html-by-type") {
        settings.htmlByType = 1;
    } else if (arg == "--ignore-path-case") {
        settings.ignorePathCase = 1;
    } else if (arg == "--robots") {
        settings.obeyRobots = 1;
    } else if (arg == "--check-external") {
        settings.checkExternal = 1;
    } else if (arg == "--no-user-agent") {
        settings.useUserAgent = 0;
    } else if (arg == "--no-keep-alive") {
        settings.reuseConnections = 0;
    } else if (arg == "--scope") {
        if (!value(text))
            return refuse("--scope needs a value: domain, host, path or any");
        const char* names[] = { "domain", "host", "path", "any" };
        int scope = -1;
        for (int k = 0; k < 4; ++k) {
            if (text == names[k])
                scope = k;
        }
        if (scope < 0)
            return refuse("unknown scope '" + text + "'; use domain, host, path or any");
        settings.numDomains = scope;
    } else if (arg == "--levels") {
        int levels = 0;
        if (!value(text) || !parseNumber(text, 0, 1000000, levels))
            return refuse("--levels needs a number of levels (0 for no limit)");
        settings.limitLevels = levels > 0 ? 1 : 0;
        if (levels > 0)
            settings.numLevels = levels;
    } else if (arg == "--pages") {
        int pages = 0;
        if (!value(text) || !parseNumber(text, 0, 2147483647, pages))
            return refuse("--pages needs a number of pages (0 for no limit)");
        settings.limitPages = pages > 0 ? 1 : 0;
        if (pages > 0)
            settings.numPages = pages;
    } else if (arg == "--agents") {
        size_t comma = std::string::npos;
        int fg = 0;
        int bg = 0;
        if (!value(text) || (comma = text.find(',')) == std::string::npos
            || !parseNumber(text.substr(0, comma), 0, 9, fg)
            || !parseNumber(text.substr(comma + 1), 0, 9, bg))
            return refuse("--agents needs FG,BG: two numbers from 0 to 9, e.g. 1,4");
        settings.numFGAgents = fg;
        settings.numBGAgents = bg;
    } else if (arg == "--proxy") {
        std::string host;
        int port = 0;
        value(text);
        if (std::string why = NetworkOptions::parseProxy(text, host, port); !why.empty())
            return refuse(why);
        settings.useProxy = 1;
        settings.proxyServer = host.c_str();
        settings.proxyPort = port;
        m_explicitProxy = true;
    } else if (arg == "--user-agent") {
        value(text);
        if (std::string why = NetworkOptions::checkUserAgent(text); !why.empty())
            return refuse(why);
        settings.useUserAgent = 1;
        settings.userAgent = text.c_str();
    } else if (arg == "--user") {
        value(text);
        if (std::string why = NetworkOptions::parseUser(text, m_user, m_password); !why.empty())
            return refuse(why);
        m_haveUser = true;
        settings.useUserPass = 1;
    } else if (arg == "--ca-file") {
        if (!value(m_caFile) || m_caFile.empty())
            return refuse("--ca-file needs a file");
    } else if (arg == "--cache-dir") {
        if (!value(text) || text.empty())
            return refuse("--cache-dir needs a folder");
        m_cacheDir = text;
    } else if (arg == "--cache-size") {
        value(text);
        if (std::string why = parseCacheSize(text, m_cacheSize); !why.empty())
            return refuse(why);
    } else if (arg == "--timeout") {
        if (!value(text) || !parseNumber(text, 0, 86400, m_timeoutSeconds))
            return refuse("--timeout needs a number of seconds (0 to wait for ever)");
    } else {
        return 0;
    }
    return 1;
}

// 0 when the start address and the settings can be crawled, else the
// message's exit status.
int CrawlRun::checkStart(URL& start) const
{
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

int CrawlRun::run(const Finished& finished)
{
    URL start;
    if (int status = checkStart(start); status != 0)
        return status;
    if (!m_caFile.empty()) {
        std::string problem;
        if (!TlsContext::create(m_caFile, problem))
            return fail(problem);
    }
    unsigned proxyAddress = 0;
    int proxyPort = 80;
    if (m_explicitProxy && Settings::resolveProxy(settings, proxyAddress, proxyPort) != 0)
        return fail(std::string("cannot resolve the proxy host '")
            + static_cast<const char*>(settings.proxyServer) + "'");

    std::string cacheProblem = startCommandCache(m_cache, m_cacheDir, m_cacheSize);
    if (!cacheProblem.empty())
        return fail(cacheProblem);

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
        agents.setStallTimeout(m_timeoutSeconds > 0 ? m_timeoutSeconds * 1000 : -1);
        agents.setCredentialsPrompt(answerCredentials);
        if (!m_caFile.empty())
            agents.settings().setCaFile(m_caFile); // checked above

        explorer.addStartPage(start);

        struct sigaction action { };
        action.sa_handler = onInterrupt;
        sigemptyset(&action.sa_mask);
        struct sigaction previous { };
        sigaction(SIGINT, &action, &previous);

        Progress progress { &explorer, isatty(STDERR_FILENO) != 0, std::chrono::steady_clock::now(), {} };
        bool interrupted = session.loop().run(betweenSteps, &progress) == 0;
        if (interrupted) {
            session.stop();
            CacheAutosave();
        }
        double seconds = secondsSince(progress.start);
        if (progress.shown)
            std::fprintf(stderr, "\r\033[K");

        result = finished(explorer, agents.settings(), interrupted, seconds);

        // The interrupt handler stays until every worker is stopped and the
        // pages are deleted.
        session.clearAll();
        sigaction(SIGINT, &previous, nullptr);
    }
    CacheEnd();
    g_credentials = nullptr;
    return result;
}
