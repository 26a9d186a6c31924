#pragma once

#include "core/app/Settings.h"

#include <string>
#include <vector>

// The pages of the Options sheet, in their order on the sheet.
enum OptionsPage {
    kOptionsGeneral,
    kOptionsNetwork,
    kOptionsCache,
    kOptionsAdvanced,
    kOptionsFonts,
    kOptionsBrowser,
    kOptionsRatings // its own rules: RatingsPageForm
};
constexpr int kOptionsPageCount = 7;

// The controls of the Options sheet as the user sees them: numbers are the
// texts typed into their fields, so that text and out-of-range values can be
// refused with a message before anything is stored.
struct OptionsForm {
    // General
    bool autoExpand = false;
    bool dupChildren = false;
    bool autoLaunch = false;
    bool doneBeep = false;
    // Network
    std::string foregroundAgents;
    std::string backgroundAgents;
    int scope = 0;
    bool limitLevels = false;
    std::string levels;
    bool limitPages = false;
    std::string pages;
    bool htmlByType = false;
    bool ignorePathCase = false; // for servers known to ignore letter case
    // Cache
    std::string cacheDir;
    int cacheSize = 5;
    bool keepCache = false;
    bool smartCache = false;
    // Advanced
    bool useProxy = false;
    std::string proxyServer;
    std::string proxyPort;
    bool askPassword = false;
    bool sendUserAgent = false;
    std::string userAgent;
    bool obeyRobots = false;
    bool keepConnections = true;
    bool checkExternal = false;
    std::string caFile;
    // Fonts
    FontChoice treeFont;
    FontChoice listFont;
    FontChoice htmlFont;
    // Browser: a program, or the text "Use Default"
    std::string browser;

    // The controls as the pages open with `settings`.
    static OptionsForm read(const GlobalSettings& settings);
};

// What applying pages changed, for handing the new values to the running
// parts. Every setting takes effect at once; none waits for a restart.
struct OptionsEffects {
    bool dupChildrenChanged = false; // the tree adds or removes duplicates
    bool network = false; // agent pools and crawl limits
    bool cacheSizeChanged = false;
    bool cacheFolderChanged = false;
    bool cacheFlags = false; // keep on exit, check for updates
    bool advanced = false; // proxy, user agent, authentication
    bool caFileChanged = false;
    bool fonts = false;
};

namespace Options {

extern const char* const kUseDefaultBrowser; // "Use Default"
constexpr int kMinAgents = 0, kMaxAgents = 9;
constexpr int kMinLevels = 1, kMaxLevels = 9;
constexpr int kMinPages = 1, kMaxPages = 9999;
constexpr int kMinPort = 1, kMaxPort = 65535;
// Megabytes. The cache index keeps its total in 32 bits, so the largest
// bound is the most megabytes that fit in a signed 32-bit count of bytes.
constexpr int kMinCacheSize = 5, kMaxCacheSize = 2047;
constexpr int kMaxCacheDir = 230;
constexpr int kMaxProxyServer = 126;
constexpr int kMaxUserAgent = 50;

// Why the page's controls cannot be applied, or an empty text. Checks only
// what the page's check boxes enable (a disabled field keeps its setting).
std::string validate(const OptionsForm& form, int page);

// A problem found on one of the pages.
struct Problem {
    int page = -1; // -1: the page shown
    std::string text; // empty: no problem
};
// The first problem of the pages marked in `shown`, in page order.
Problem validatePages(const OptionsForm& form, const std::vector<bool>& shown);

// Stores the page's controls in `settings` (after validate found nothing).
void apply(const OptionsForm& form, int page, GlobalSettings& settings, OptionsEffects& effects);

// Whether two cache folders are the same folder: compared as paths, with
// the letter case, and with or without a closing '/'.
bool sameFolder(const std::string& a, const std::string& b);

} // namespace Options
