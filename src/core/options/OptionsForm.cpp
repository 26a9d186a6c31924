// The Options sheet's rules: what its controls show, what they accept and
// what applying a page stores.
#include "core/options/OptionsForm.h"

#include "platform/TlsContext.h"

#include <filesystem>
#include <unistd.h>

namespace Options {

// The browser control's text for an empty browser setting: read() shows it in that case, and
// isDefaultBrowser turns it back into an empty setting.
const char* const kUseDefaultBrowser = "Use Default";

namespace {

    std::string text(const Str& value)
    {
        return static_cast<const char*>(value);
    }

    // Bytes 0x00 to 0x1F and 0x7F count. The unsigned char keeps bytes of 0x80 and above, as in
    // UTF-8 text, from looking negative and being refused.
    bool hasControlCharacter(const std::string& value)
    {
        for (unsigned char c : value) {
            if (c < 0x20 || c == 0x7f)
                return true;
        }
        return false;
    }

    // A whole number of at most five digits, or -1.
    int number(const std::string& value)
    {
        // Five digits cap the result at 99999, so it never overflows an int. An empty text, a
        // sign, a space or a sixth digit gives -1, as with "-3", " 5" or "100000".
        if (value.empty() || value.size() > 5)
            return -1;
        int result = 0;
        for (char c : value) {
            if (c < '0' || c > '9')
                return -1;
            result = result * 10 + (c - '0');
        }
        return result;
    }

    // An empty text when `value` is a number from low to high, else the
    // message that names the field and the range.
    std::string checkNumber(const std::string& value, int low, int high, const char* name)
    {
        // The -1 of an unreadable text lies below every low used here (the smallest is 0), so it
        // always fails. For example, "10" foreground agents against 0..9 gives the message naming
        // that range.
        int n = number(value);
        if (n >= low && n <= high)
            return {};
        return std::string(name) + " must be a whole number from " + std::to_string(low) + " to "
            + std::to_string(high) + ".";
    }

    std::string checkText(const std::string& value, size_t longest, const char* name)
    {
        // Control characters are tested before the length, so a long text with a tab reports the
        // tab. The length counts bytes, not characters.
        if (hasControlCharacter(value))
            return std::string(name) + " cannot contain control characters (such as tabs or line breaks).";
        if (value.size() > longest)
            return std::string(name) + " can be at most " + std::to_string(longest) + " characters long.";
        return {};
    }

    std::string firstOf(std::initializer_list<std::string> problems)
    {
        // Every check in the list has already run when the list was built; this only picks the
        // first message, so the list's order decides which one the user sees.
        for (const std::string& problem : problems) {
            if (!problem.empty())
                return problem;
        }
        return {};
    }

    std::string validateNetwork(const OptionsForm& form)
    {
        // A limit whose check box is off adds an empty text, so its field is neither checked here
        // nor stored by applyNetwork.
        std::string problem = firstOf({
            checkNumber(form.foregroundAgents, kMinAgents, kMaxAgents, "The number of foreground agents"),
            checkNumber(form.backgroundAgents, kMinAgents, kMaxAgents, "The number of background agents"),
            form.limitLevels ? checkNumber(form.levels, kMinLevels, kMaxLevels, "The number of levels")
                             : std::string(),
            form.limitPages ? checkNumber(form.pages, kMinPages, kMaxPages, "The number of pages")
                            : std::string(),
        });
        // Reached only when both agent texts read as numbers, so neither is -1 here; "0" and "0"
        // sum to 0 and are refused.
        if (problem.empty() && number(form.foregroundAgents) + number(form.backgroundAgents) == 0)
            problem = "At least one agent, foreground or background, is needed to explore.";
        return problem;
    }

    std::string validateCache(const OptionsForm& form)
    {
        if (form.cacheDir.empty())
            return "The cache directory cannot be empty.";
        if (form.cacheSize < kMinCacheSize || form.cacheSize > kMaxCacheSize)
            return "The cache size must be from 5 to 2,047 MB.";
        return checkText(form.cacheDir, kMaxCacheDir, "The cache directory");
    }

    std::string validateCaFile(const std::string& path)
    {
        // An empty path means no CA file and passes. Otherwise the file is accepted only when
        // TlsContext::create succeeds with it, and the message create leaves in `problem` is
        // passed on.
        if (path.empty())
            return {};
        std::string problem;
        if (TlsContext::create(path, problem))
            return {};
        return "The CA certificate file cannot be used: " + problem;
    }

    std::string validateAdvanced(const OptionsForm& form)
    {
        std::string problem;
        // The proxy fields are checked only while the proxy is on. Emptiness has its own message
        // because checkText lets an empty text through.
        if (form.useProxy) {
            problem = firstOf({
                form.proxyServer.empty() ? "Enter the proxy server's name or address." : std::string(),
                checkText(form.proxyServer, kMaxProxyServer, "The proxy server"),
                checkNumber(form.proxyPort, kMinPort, kMaxPort, "The proxy port"),
            });
        }
        // An empty User-Agent passes, because applyAdvanced stores Settings::kDefaultUserAgent in
        // its place. The CA file is checked whatever the check boxes say.
        if (problem.empty() && form.sendUserAgent)
            problem = checkText(form.userAgent, kMaxUserAgent, "The User-Agent");
        if (problem.empty())
            problem = validateCaFile(form.caFile);
        return problem;
    }

    bool isDefaultBrowser(const std::string& browser)
    {
        // True for an empty text, or for one that nicmp finds equal to kUseDefaultBrowser over its
        // first seven characters.
        return browser.empty() || Str(browser.c_str()).nicmp(kUseDefaultBrowser, 7) == 0;
    }

    std::string validateBrowser(const OptionsForm& form)
    {
        if (isDefaultBrowser(form.browser))
            return {};
        // The path must name a regular file this process may execute; a folder fails the first
        // test even when it has execute permission.
        if (!std::filesystem::is_regular_file(form.browser) || ::access(form.browser.c_str(), X_OK) != 0)
            return "The web browser must be a program that can be run: " + form.browser;
        return {};
    }

    std::string withSlash(std::string folder)
    {
        // Adds a '/' only when none ends the text: "/tmp/cache" gives "/tmp/cache/", and an empty
        // text gives "/".
        if (folder.empty() || folder.back() != '/')
            folder += '/';
        return folder;
    }

    std::string withoutHttp(const std::string& server)
    {
        if (Str(server.c_str()).nicmp("http://", 7) == 0)
            return server.substr(7);
        return server;
    }

    void applyGeneral(const OptionsForm& form, GlobalSettings& s, OptionsEffects& effects)
    {
        // Compared before the new value is stored, since afterwards the two would always agree;
        // applyCache and applyAdvanced take their change flags in the same order.
        effects.dupChildrenChanged = (s.dupChildren != 0) != form.dupChildren;
        s.autoExpand = form.autoExpand;
        s.dupChildren = form.dupChildren;
        s.autoLaunch = form.autoLaunch;
        s.doneBeep = form.doneBeep;
    }

    void applyNetwork(const OptionsForm& form, GlobalSettings& s, OptionsEffects& effects)
    {
        // validate has already read these texts as in-range numbers, so number() cannot return -1
        // here.
        s.numFGAgents = number(form.foregroundAgents);
        s.numBGAgents = number(form.backgroundAgents);
        s.numDomains = form.scope;
        s.limitLevels = form.limitLevels;
        if (form.limitLevels)
            s.numLevels = number(form.levels);
        s.limitPages = form.limitPages;
        if (form.limitPages)
            s.numPages = number(form.pages);
        s.htmlByType = form.htmlByType;
        s.ignorePathCase = form.ignorePathCase;
        effects.network = true;
    }

    void applyCache(const OptionsForm& form, GlobalSettings& s, OptionsEffects& effects)
    {
        s.persistantCache = form.keepCache;
        effects.cacheSizeChanged = s.cacheSize != form.cacheSize;
        s.cacheSize = form.cacheSize;
        s.smartCache = form.smartCache;
        effects.cacheFlags = true;
        // The folder is stored only when sameFolder finds it different. Typing "/a/cache" over a
        // stored "/a/cache/" keeps the stored text and reports no change.
        std::string folder = withSlash(form.cacheDir);
        effects.cacheFolderChanged = !sameFolder(text(s.cacheDir), folder);
        if (effects.cacheFolderChanged)
            s.cacheDir = folder.c_str();
    }

    void applyAdvanced(const OptionsForm& form, GlobalSettings& s, OptionsEffects& effects)
    {
        s.useProxy = form.useProxy;
        // With the proxy off, its server and port keep their stored values, so read() shows them
        // again when the proxy is turned back on.
        if (form.useProxy) {
            s.proxyPort = number(form.proxyPort);
            s.proxyServer = withoutHttp(form.proxyServer).c_str();
        }
        s.useUserPass = form.askPassword;
        s.useUserAgent = form.sendUserAgent;
        if (form.sendUserAgent)
            s.userAgent = form.userAgent.empty() ? Settings::kDefaultUserAgent : form.userAgent.c_str();
        s.obeyRobots = form.obeyRobots;
        s.reuseConnections = form.keepConnections;
        s.checkExternal = form.checkExternal;
        effects.caFileChanged = text(s.caFile) != form.caFile;
        s.caFile = form.caFile.c_str();
        effects.network = true; // the robots switch is a crawl setting
        effects.advanced = true;
    }

    void applyFonts(const OptionsForm& form, GlobalSettings& s, OptionsEffects& effects)
    {
        s.treeFont = form.treeFont;
        s.listFont = form.listFont;
        s.htmlFont = form.htmlFont;
        effects.fonts = true;
    }

} // namespace

// Pages without rules here (General, Fonts, Ratings and any other number) always pass.
std::string validate(const OptionsForm& form, int page)
{
    switch (page) {
    case kOptionsNetwork:
        return validateNetwork(form);
    case kOptionsCache:
        return validateCache(form);
    case kOptionsAdvanced:
        return validateAdvanced(form);
    case kOptionsBrowser:
        return validateBrowser(form);
    default:
        return {};
    }
}

Problem validatePages(const OptionsForm& form, const std::vector<bool>& shown)
{
    // The index into `shown` is the page number. Checking stops at the first page with a problem,
    // and that page is returned with the message.
    for (int page = 0; page < static_cast<int>(shown.size()); ++page) {
        if (!shown[page])
            continue;
        if (std::string problem = validate(form, page); !problem.empty())
            return { page, problem };
    }
    return {};
}

// Ratings and any unknown page number store nothing. On the browser page, the default choice is
// stored as an empty text.
void apply(const OptionsForm& form, int page, GlobalSettings& settings, OptionsEffects& effects)
{
    switch (page) {
    case kOptionsGeneral:
        applyGeneral(form, settings, effects);
        break;
    case kOptionsNetwork:
        applyNetwork(form, settings, effects);
        break;
    case kOptionsCache:
        applyCache(form, settings, effects);
        break;
    case kOptionsAdvanced:
        applyAdvanced(form, settings, effects);
        break;
    case kOptionsFonts:
        applyFonts(form, settings, effects);
        break;
    case kOptionsBrowser:
        settings.defaultWebBrowser = isDefaultBrowser(form.browser) ? "" : form.browser.c_str();
        break;
    default:
        break;
    }
}

// Both sides get a closing '/', and lexically_normal drops "." and ".." parts and doubled
// separators without touching the disk. So "/a/b/../cache" and "/a/cache/" are the same folder;
// links are not followed.
bool sameFolder(const std::string& a, const std::string& b)
{
    namespace fs = std::filesystem;
    return fs::path(withSlash(a)).lexically_normal() == fs::path(withSlash(b)).lexically_normal();
}

} // namespace Options

// Numbers become texts with std::to_string, which validate and apply read back; stored flags count
// as set when non-zero.
OptionsForm OptionsForm::read(const GlobalSettings& s)
{
    OptionsForm form;
    form.autoExpand = s.autoExpand != 0;
    form.dupChildren = s.dupChildren != 0;
    form.autoLaunch = s.autoLaunch != 0;
    form.doneBeep = s.doneBeep != 0;
    form.foregroundAgents = std::to_string(s.numFGAgents);
    form.backgroundAgents = std::to_string(s.numBGAgents);
    // A scope outside 0 to 3 is shown as 0.
    form.scope = s.numDomains >= 0 && s.numDomains <= 3 ? s.numDomains : 0;
    form.limitLevels = s.limitLevels != 0;
    form.levels = std::to_string(s.numLevels);
    form.limitPages = s.limitPages != 0;
    form.pages = std::to_string(s.numPages);
    form.htmlByType = s.htmlByType != 0;
    form.ignorePathCase = s.ignorePathCase != 0;
    form.cacheDir = static_cast<const char*>(s.cacheDir);
    form.cacheSize = s.cacheSize;
    form.keepCache = s.persistantCache != 0;
    form.smartCache = s.smartCache != 0;
    // Only a stored 1 turns the proxy on; any other non-zero value shows it off.
    form.useProxy = s.useProxy == 1;
    form.proxyServer = static_cast<const char*>(s.proxyServer);
    // A stored port of 0 is shown as 80.
    form.proxyPort = std::to_string(s.proxyPort == 0 ? 80 : s.proxyPort);
    form.askPassword = s.useUserPass != 0;
    form.sendUserAgent = s.useUserAgent != 0;
    form.userAgent = static_cast<const char*>(s.userAgent);
    form.obeyRobots = s.obeyRobots != 0;
    form.keepConnections = s.reuseConnections != 0;
    form.checkExternal = s.checkExternal != 0;
    form.caFile = static_cast<const char*>(s.caFile);
    form.treeFont = s.treeFont;
    form.listFont = s.listFont;
    form.htmlFont = s.htmlFont;
    form.browser = s.defaultWebBrowser.len() ? static_cast<const char*>(s.defaultWebBrowser)
                                             : Options::kUseDefaultBrowser;
    return form;
}
