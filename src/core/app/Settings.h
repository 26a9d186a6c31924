#pragma once

#include "foundation/Str.h"

#include <string>
#include <vector>

class AgentManager;
class Registry;
class SiteExplorer;

// The user's settings under "Software\Corvenhall\Trellisway": the window
// placement ("Window"), everything the Options pages edit ("Global") and the
// address history of the Open Location dialog ("LastUrl"). Every registry
// failure is silent: a key that cannot be read counts as missing and a value
// that cannot be read keeps its default.

// Placement and pane widths of the main window.
struct WindowSettings {
    int mainTop = 0;
    int mainLeft = 0;
    int mainRight = 0;
    int mainBottom = 0;
    bool hasPlacement = false; // the four edges were all stored
    bool maximized = false; // the edges are then those it has when restored
    int treeWidth = 0; // 0: a third of the window's width
    // Column widths; 0 when the user never set one (the column fits its
    // contents).
    int linkWidth = 200;
    int typeWidth = 65;
    int urlWidth = 200;
};

// One of the three fonts (tree, link list, source view).
struct FontChoice {
    Str face; // empty: none stored
    int size = 0; // cell height; 0 means the default GUI font
    int weight = 0;
    int italic = 0;
};

// The "Global" values, initialised to their first-run defaults (except the
// cache folder, which start-up fills in).
struct GlobalSettings {
    int autoExpand = 0;
    int dupChildren = 0;
    Str defaultWebBrowser; // stored as "DefaultWebBrower"
    int autoLaunch = 1;
    int doneBeep = 1;
    int persistantCache = 1;
    int cacheSize = 256; // megabytes
    int smartCache = 0;
    Str cacheDir; // ends with '/'
    FontChoice treeFont;
    FontChoice listFont;
    FontChoice htmlFont;
    int numDomains = 0;
    int numFGAgents = 1;
    int numBGAgents = 4;
    int numLevels = 3;
    int limitLevels = 0;
    int numPages = 1000;
    int limitPages = 0;
    int useProxy = 0;
    int proxyPort = 80;
    Str proxyServer;
    int useUserPass = 1;
    int useUserAgent = 1;
    Str userAgent = "Trellisway/2.0";
    // Explore addresses without an HTML name by their Content-Type.
    int htmlByType = 0;
    // Addresses that differ only in the letter case of their path are one
    // page (for servers that ignore case); off: two pages.
    int ignorePathCase = 0;
    // Fetch each host's robots.txt and obey it (the Options' "Obey SRE
    // standards" box).
    int obeyRobots = 0;
    // Keep connections open between exchanges with the same server; off: one
    // connection per exchange, closed at its end.
    int reuseConnections = 1;
    // After a crawl whose links are checked, also check the http and https
    // links that leave the site (never explored).
    int checkExternal = 0;
    // PEM certificates trusted for HTTPS besides the system's store (empty:
    // the system's store alone).
    Str caFile;
};

// What the crawl engine takes from the settings.
struct CrawlLimits {
    int scope = 0; // 0 domain, 1 host, 2 path, 3 no limit
    int maxLevels = 0; // 0: no limit
    int maxPages = 0; // 0: no limit
    int checkForUpdates = 0;
    int htmlByType = 0;
    int ignorePathCase = 0;
    int obeyRobots = 0;
};

// Arguments of the page cache's one-time configuration.
struct CacheSetup {
    int enable = 1;
    Str folder;
    int maxBytes = 0;
    int persistent = 1;
};

namespace Settings {

extern const char* const kMainKey; // "Software\Corvenhall\Trellisway"
extern const char* const kWindowKey; // ...\Window
extern const char* const kGlobalKey; // ...\Global
extern const char* const kLastUrlKey; // ...\LastUrl
extern const char* const kDefaultUserAgent;
constexpr int kHistorySize = 5;

// Window settings: false when the key is missing (the window keeps its
// default size); otherwise true, with the width defaults applied.
bool loadWindow(const Registry& store, WindowSettings& out);
void saveWindow(Registry& store, const WindowSettings& window);

// Global settings: false when the key is missing. Values that are present
// replace the fields; the others keep what the fields held.
bool loadGlobal(const Registry& store, GlobalSettings& out);
// Writes every value, in the order of the table the Options pages edit.
// Returns 0 when the settings file was written.
int saveGlobal(Registry& store, const GlobalSettings& settings);

// The address history, most recent first; missing entries are skipped.
std::vector<Str> loadHistory(const Registry& store);
// Writes the first five entries, the first under index 0.
void saveHistory(Registry& store, const std::vector<Str>& history);
// Puts `address` first (dropping an equal older entry) and keeps five.
void rememberAddress(std::vector<Str>& history, const Str& address);

// $XDG_CACHE_HOME/trellisway/VNCache/ (default ~/.cache/...), with the '/'.
Str defaultCacheFolder();

// Start-up: loads "Global" into `settings`. On a first run (no key) every
// default applies and the default cache folder is created; nothing is written
// to the store either way. Otherwise missing values keep their defaults and
// an empty user-agent text is replaced by the default one, sent. Returns
// true on a first run. `cache` receives the page cache's configuration.
bool startupLoad(const Registry& store, GlobalSettings& settings, CacheSetup& cache);

// The crawl limits that the settings give: the level and page limits only
// when their switches are on.
CrawlLimits crawlLimits(const GlobalSettings& settings);

// The proxy the fetch agents use: with UseProxy 1 the ProxyServer as a
// dotted IPv4 address or, failing that, its first IPv4 address from a
// (blocking) name lookup, with ProxyPort. Otherwise, or when the lookup
// fails, address 0 and port 80 (direct connections). The address is in
// network byte order, as inet_addr gives it. Returns 0 when a proxy is used.
int resolveProxy(const GlobalSettings& settings, unsigned& address, int& port);

// Gives the crawl engine the limits of crawlLimits(); at start-up and
// whenever the options change.
void applyCrawlLimits(const GlobalSettings& settings, SiteExplorer& explorer);
// The agent pools (NumFGAgents, NumBGAgents), then the crawl limits again;
// at start-up and when the Network page is applied.
void applyNetwork(const GlobalSettings& settings, AgentManager& agents, SiteExplorer& explorer);
// The resolved proxy, the user agent and the authentication switch; at
// start-up and when the Advanced page is applied. Returns resolveProxy's
// result (1: direct connections).
int applyAdvanced(const GlobalSettings& settings, AgentManager& agents);

// Registers "*.web" site maps with the desktop: a shared-mime-info package
// for application/trellisway and a desktop entry that opens them with
// `program`, both under `dataHome` ($XDG_DATA_HOME, default
// ~/.local/share). Files are only rewritten when their content changed, and
// the MIME database is then updated. Failures are ignored by callers; the
// result is 0 when both files are in place.
int writeFileAssociation(const std::string& program, const std::string& dataHome = std::string());

} // namespace Settings
