/*
 * Reads and writes the application's settings in a Registry store under fixed key paths, and turns
 * them into the page cache's setup, the crawl limits, the proxy address and a desktop file
 * association. Small reader and writer helpers wrap the store's number and text calls, and a
 * failed read leaves its target field as it was, so defaults set beforehand survive. The Global
 * values are listed once, in tables of member pointers that both loadGlobal and saveGlobal walk,
 * which keeps stored names and order in step. startupLoad runs at start: it fills in defaults,
 * loads Global and derives a CacheSetup. Each save ends with a flush of the store.
 */
#include "core/app/Settings.h"

#include "foundation/WholeFile.h"
#include "platform/Registry.h"
#include "retrieval/HttpSettings.h"

#include <arpa/inet.h>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <netdb.h>
#include <spawn.h>
#include <sstream>
#include <sys/socket.h>
#include <sys/wait.h>

// environ is passed to posix_spawnp so that helper programs inherit this process's environment.
extern char** environ;

namespace Settings {

const char* const kMainKey = "Software\\Corvenhall\\Trellisway";
const char* const kWindowKey = "Software\\Corvenhall\\Trellisway\\Window";
const char* const kGlobalKey = "Software\\Corvenhall\\Trellisway\\Global";
const char* const kLastUrlKey = "Software\\Corvenhall\\Trellisway\\LastUrl";
const char* const kDefaultUserAgent = "Trellisway/2.0";

namespace {

    // Text values are read into buffers of 256 bytes; a history entry into 135.
    constexpr int kTextBuffer = 256;
    constexpr int kHistoryBuffer = 135;
    // saveHistory cuts each address to 130 bytes, below the 135-byte read buffer, so an entry it
    // writes is read back whole by loadHistory.
    constexpr int kHistoryValueBytes = 130;

    // Copies the stored DWORD into field only when getDword returns 0; otherwise the field keeps
    // its prior value and false is returned. The unsigned value is cast to int, so a stored value
    // above INT_MAX can arrive negative.
    bool readNumber(const Registry& store, const char* key, const char* name, int& field)
    {
        unsigned value = 0;
        if (store.getDword(key, name, value) != 0)
            return false;
        field = static_cast<int>(value);
        return true;
    }

    // Assigns field only on a successful read limited to buffer bytes (256 by default); on failure
    // the field, and so its default, is left unchanged.
    void readText(
        const Registry& store, const char* key, const char* name, Str& field, int buffer = kTextBuffer)
    {
        std::string value;
        if (store.getString(key, name, value, buffer) == 0)
            field = value.c_str();
    }

    void writeNumber(Registry& store, const char* key, const char* name, int value)
    {
        store.setDword(key, name, static_cast<unsigned>(value));
    }

    void writeText(Registry& store, const char* key, const char* name, const Str& value)
    {
        store.setString(key, name, std::string(static_cast<const char*>(value)));
    }

    // Accepts the variable only when it is an absolute path; an unset, empty or relative value
    // falls back to $HOME/fallbackBelowHome, or /tmp/fallbackBelowHome when HOME is unset or
    // empty. Example: with XDG_CACHE_HOME unset, HOME=/home/u and ".cache", the result is
    // /home/u/.cache.
    std::string xdgDir(const char* variable, const char* fallbackBelowHome)
    {
        const char* value = std::getenv(variable);
        if (value && value[0] == '/')
            return value;
        const char* home = std::getenv("HOME");
        return std::string(home && home[0] ? home : "/tmp") + "/" + fallbackBelowHome;
    }

    // The three fonts share one pattern of four values each.
    struct FontNames {
        const char* face;
        const char* size;
        const char* weight;
        const char* italic;
    };
    // These strings are the stored value names under Global; changing one would leave fonts
    // already stored under the old name unread.
    const FontNames kTreeFont { "TreeFont", "TreeSize", "TreeWeight", "TreeItalic" };
    const FontNames kListFont { "ListFont", "ListSize", "ListWeight", "ListItalic" };
    const FontNames kHtmlFont { "HTMLFont", "HTMLSize", "HTMLWeight", "HTMLItalic" };

    // The four values are read independently, so a font with only some of them stored gets those
    // and keeps its defaults for the rest.
    void readFont(const Registry& store, const FontNames& names, FontChoice& font)
    {
        readText(store, kGlobalKey, names.face, font.face);
        readNumber(store, kGlobalKey, names.size, font.size);
        readNumber(store, kGlobalKey, names.weight, font.weight);
        readNumber(store, kGlobalKey, names.italic, font.italic);
    }

    void writeFont(Registry& store, const FontNames& names, const FontChoice& font)
    {
        writeText(store, kGlobalKey, names.face, font.face);
        writeNumber(store, kGlobalKey, names.size, font.size);
        writeNumber(store, kGlobalKey, names.weight, font.weight);
        writeNumber(store, kGlobalKey, names.italic, font.italic);
    }

    // An empty folder stays empty; "/data/cache" becomes "/data/cache/" and "/data/cache/" is left
    // as it is.
    void ensureTrailingSlash(Str& folder)
    {
        if (folder.len() > 0 && folder[folder.len() - 1] != '/')
            folder.cat("/");
    }

} // namespace

// Returns false without touching out when the Window key is absent; otherwise it reads whatever is
// present and returns true even if every single value failed to read.
bool loadWindow(const Registry& store, WindowSettings& out)
{
    if (!store.hasKey(kWindowKey))
        return false;
    bool top = readNumber(store, kWindowKey, "MainTop", out.mainTop);
    bool left = readNumber(store, kWindowKey, "MainLeft", out.mainLeft);
    bool right = readNumber(store, kWindowKey, "MainRight", out.mainRight);
    bool bottom = readNumber(store, kWindowKey, "MainBottom", out.mainBottom);
    // Each edge that reads successfully overwrites its field, but hasPlacement is set only when
    // all four succeeded, so callers can tell a partial set from a complete one.
    out.hasPlacement = top && left && right && bottom;
    int maximized = 0;
    readNumber(store, kWindowKey, "Maximized", maximized);
    // Only a stored 1 counts as maximized; any other value, or none, gives false.
    out.maximized = maximized == 1;
    out.treeWidth = 0;
    readNumber(store, kWindowKey, "TreeWidth", out.treeWidth);
    // A width of 3000 or more, or a negative one such as a huge DWORD cast to int, becomes 0, the
    // value the header gives as a third of the window's width.
    if (out.treeWidth >= 3000 || out.treeWidth < 0)
        out.treeWidth = 0;
    // A width of 0 was never set by the user: the view fits that column.
    struct Column {
        // References let the loop below fill the three width fields of out by name.
        const char* name;
        int& field;
    } columns[] = {
        { "LinkWidth", out.linkWidth },
        { "TypeWidth", out.typeWidth },
        { "URLWidth", out.urlWidth },
    };
    for (Column& column : columns) {
        // Each width is reset to 0 before its read, so a missing value yields 0 (the column fits
        // its contents) rather than the struct's 200/65/200 defaults.
        column.field = 0;
        readNumber(store, kWindowKey, column.name, column.field);
    }
    return true;
}

// hasPlacement is not stored: loadWindow derives it from whether all four edges read back. The
// flush's result is not passed on.
void saveWindow(Registry& store, const WindowSettings& window)
{
    writeNumber(store, kWindowKey, "MainTop", window.mainTop);
    writeNumber(store, kWindowKey, "MainLeft", window.mainLeft);
    writeNumber(store, kWindowKey, "MainRight", window.mainRight);
    writeNumber(store, kWindowKey, "MainBottom", window.mainBottom);
    writeNumber(store, kWindowKey, "Maximized", window.maximized ? 1 : 0);
    writeNumber(store, kWindowKey, "TreeWidth", window.treeWidth);
    writeNumber(store, kWindowKey, "LinkWidth", window.linkWidth);
    writeNumber(store, kWindowKey, "TypeWidth", window.typeWidth);
    writeNumber(store, kWindowKey, "URLWidth", window.urlWidth);
    store.flush();
}

namespace {

    // The values of the "Global" key, by kind, as they are stored.
    struct GlobalNumber {
        const char* name;
        // A pointer to member lets one row name both the stored value and the field, reached as
        // out.*value.field in loadGlobal and s.*value.field in saveGlobal.
        int GlobalSettings::*field;
    };
    struct GlobalText {
        const char* name;
        Str GlobalSettings::*field;
    };
    struct GlobalFont {
        const FontNames* names;
        FontChoice GlobalSettings::*field;
    };

    // Stored names such as "PersistantCache" and the lowercase "useUserAgent" are looked up
    // exactly as written; renaming one would leave existing stored values unread. To add a Global
    // number, add its field to GlobalSettings and one row here, and loading and saving both
    // follow.
    const GlobalNumber kGlobalNumbers[] = {
        { "AutoExpand", &GlobalSettings::autoExpand },
        { "DupChildren", &GlobalSettings::dupChildren },
        { "AutoLaunch", &GlobalSettings::autoLaunch },
        { "DoneBeep", &GlobalSettings::doneBeep },
        { "PersistantCache", &GlobalSettings::persistantCache },
        { "CacheSize", &GlobalSettings::cacheSize },
        { "SmartCache", &GlobalSettings::smartCache },
        { "NumDomains", &GlobalSettings::numDomains },
        { "NumFGAgents", &GlobalSettings::numFGAgents },
        { "NumBGAgents", &GlobalSettings::numBGAgents },
        { "NumLevels", &GlobalSettings::numLevels },
        { "LimitLevels", &GlobalSettings::limitLevels },
        { "NumPages", &GlobalSettings::numPages },
        { "LimitPages", &GlobalSettings::limitPages },
        { "UseProxy", &GlobalSettings::useProxy },
        { "ProxyPort", &GlobalSettings::proxyPort },
        { "UseUserPass", &GlobalSettings::useUserPass },
        { "useUserAgent", &GlobalSettings::useUserAgent },
        { "HtmlByType", &GlobalSettings::htmlByType },
        { "IgnorePathCase", &GlobalSettings::ignorePathCase },
        { "ObeyRobots", &GlobalSettings::obeyRobots },
        { "ReuseConnections", &GlobalSettings::reuseConnections },
        { "CheckExternal", &GlobalSettings::checkExternal },
    };

    // "DefaultWebBrower" is the stored name of defaultWebBrowser and has to stay as written for
    // existing settings to be read.
    const GlobalText kGlobalTexts[] = {
        { "DefaultWebBrower", &GlobalSettings::defaultWebBrowser },
        { "CacheDir", &GlobalSettings::cacheDir },
        { "ProxyServer", &GlobalSettings::proxyServer },
        { "UserAgent", &GlobalSettings::userAgent },
        { "CaFile", &GlobalSettings::caFile },
    };

    const GlobalFont kGlobalFonts[] = {
        { &kTreeFont, &GlobalSettings::treeFont },
        { &kListFont, &GlobalSettings::listFont },
        { &kHtmlFont, &GlobalSettings::htmlFont },
    };

} // namespace

// A missing Global key returns false with out untouched; otherwise every table entry is tried, and
// each absent value leaves its field as it was.
bool loadGlobal(const Registry& store, GlobalSettings& out)
{
    if (!store.hasKey(kGlobalKey))
        return false;
    for (const GlobalNumber& value : kGlobalNumbers)
        readNumber(store, kGlobalKey, value.name, out.*value.field);
    for (const GlobalText& value : kGlobalTexts)
        readText(store, kGlobalKey, value.name, out.*value.field);
    for (const GlobalFont& value : kGlobalFonts)
        readFont(store, *value.names, out.*value.field);
    return true;
}

// Writes every table value regardless of change, then returns the store's flush result.
int saveGlobal(Registry& store, const GlobalSettings& s)
{
    for (const GlobalNumber& value : kGlobalNumbers)
        writeNumber(store, kGlobalKey, value.name, s.*value.field);
    for (const GlobalText& value : kGlobalTexts)
        writeText(store, kGlobalKey, value.name, s.*value.field);
    for (const GlobalFont& value : kGlobalFonts)
        writeFont(store, *value.names, s.*value.field);
    return store.flush();
}

std::vector<Str> loadHistory(const Registry& store)
{
    std::vector<Str> history;
    // Tries LastUrl0 through LastUrl4 in order and skips any that fail to read, so with only
    // LastUrl0 and LastUrl3 stored the result has two entries, the second taken from LastUrl3.
    for (int i = 0; i < kHistorySize; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "LastUrl%d", i);
        std::string value;
        if (store.getString(kLastUrlKey, name, value, kHistoryBuffer) == 0)
            history.emplace_back(value.c_str());
    }
    return history;
}

void saveHistory(Registry& store, const std::vector<Str>& history)
{
    // At most kHistorySize (5) entries are written; for a list of three, LastUrl0 to LastUrl2 are
    // written and higher indices are not touched.
    int count
        = static_cast<int>(history.size()) < kHistorySize ? static_cast<int>(history.size()) : kHistorySize;
    for (int i = 0; i < count; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "LastUrl%d", i);
        // Each entry is a fixed-size value; a longer address is cut to fit.
        std::string value(static_cast<const char*>(history[i]));
        if (value.size() > static_cast<size_t>(kHistoryValueBytes))
            value.resize(kHistoryValueBytes);
        store.setString(kLastUrlKey, name, value);
    }
    store.flush();
}

// Only the first equal entry is removed. Example: [a,b,c,d,e] with c gives [c,a,b,d,e]; with f it
// gives [f,a,b,c,d,e], which the resize trims to [f,a,b,c,d].
void rememberAddress(std::vector<Str>& history, const Str& address)
{
    for (auto it = history.begin(); it != history.end(); ++it) {
        if (*it == address) {
            history.erase(it);
            break;
        }
    }
    history.insert(history.begin(), address);
    if (history.size() > static_cast<size_t>(kHistorySize))
        history.resize(kHistorySize);
}

// With XDG_CACHE_HOME unset and HOME=/home/u this is /home/u/.cache/trellisway/VNCache/, the
// trailing '/' coming from the literal.
Str defaultCacheFolder()
{
    std::string folder = xdgDir("XDG_CACHE_HOME", ".cache") + "/trellisway/VNCache/";
    return Str(folder.c_str());
}

bool startupLoad(const Registry& store, GlobalSettings& settings, CacheSetup& cache)
{
    // Starting from a fresh GlobalSettings means every value the store lacks takes its built-in
    // default rather than anything left from an earlier load.
    settings = GlobalSettings();
    settings.cacheDir = defaultCacheFolder();
    // The folder is made when the cache starts in it, so that a command
    // given another one (--cache-dir) leaves the default alone.
    bool firstRun = !loadGlobal(store, settings);
    // On a first run the defaults go straight to the cache (256 MB gives maxBytes 268435456), and
    // the early return skips the header checks and the user-agent fallback below.
    if (firstRun) {
        cache.enable = 1;
        cache.folder = settings.cacheDir;
        cache.maxBytes = settings.cacheSize * 1048576;
        cache.persistent = 1;
        return true;
    }
    // A folder the user typed without the final '/' still names the folder;
    // an empty one means the default.
    if (settings.cacheDir.len() == 0)
        settings.cacheDir = defaultCacheFolder();
    ensureTrailingSlash(settings.cacheDir);
    cache.enable = 1;
    cache.folder = settings.cacheDir;
    // Megabytes to bytes; a hand-edited size beyond the int range is capped
    // rather than wrapped into a negative bound that would evict everything.
    long long bytes = static_cast<long long>(settings.cacheSize) << 20;
    cache.maxBytes = bytes > INT_MAX ? INT_MAX : (bytes < 0 ? 0 : static_cast<int>(bytes));
    cache.persistent = settings.persistantCache;
    // A stored text with a control byte (a line break pasted into the
    // options, say) would break the request's header lines: it is unusable
    // and treated as if it were empty.
    if (!HttpSettings::isHeaderValue(settings.userAgent))
        settings.userAgent.clear();
    if (!HttpSettings::isHeaderValue(settings.proxyServer))
        settings.proxyServer.clear();
    // An empty user agent, whether stored empty or cleared just above, is replaced by the default
    // with useUserAgent forced to 1, so after this load a user agent is always set.
    if (settings.userAgent.len() == 0) {
        settings.useUserAgent = 1;
        settings.userAgent = kDefaultUserAgent;
    }
    // false tells the caller that Global was present and loaded.
    return false;
}

// A switch that is off gives 0, meaning no limit: limitLevels 0 with numLevels 3 yields maxLevels
// 0, while limitLevels 1 yields 3.
CrawlLimits crawlLimits(const GlobalSettings& settings)
{
    CrawlLimits limits;
    limits.scope = settings.numDomains;
    limits.maxLevels = settings.limitLevels ? settings.numLevels : 0;
    limits.maxPages = settings.limitPages ? settings.numPages : 0;
    limits.checkForUpdates = settings.smartCache;
    limits.htmlByType = settings.htmlByType;
    limits.ignorePathCase = settings.ignorePathCase;
    limits.obeyRobots = settings.obeyRobots;
    return limits;
}

// Address 0 and port 80 are set first, so every early return leaves the direct-connection values
// in place. Returns 1 when no proxy is used and 0 when one is.
int resolveProxy(const GlobalSettings& settings, unsigned& address, int& port)
{
    address = 0;
    port = 80;
    if (settings.useProxy != 1 || settings.proxyServer.len() == 0)
        return 1;
    const char* host = settings.proxyServer;
    in_addr dotted {};
    // A literal dotted IPv4 address is parsed with no lookup; any other text goes to getaddrinfo,
    // restricted to IPv4 stream results, which blocks until the name is resolved or fails.
    if (inet_pton(AF_INET, host, &dotted) == 1) {
        address = dotted.s_addr;
    } else {
        addrinfo hints {};
        hints.ai_family = AF_INET;
        hints.ai_socktype = SOCK_STREAM;
        addrinfo* found = nullptr;
        if (getaddrinfo(host, nullptr, &hints, &found) != 0 || !found)
            return 1;
        // Only the first result is used, and the list is freed once the address is copied out.
        address = reinterpret_cast<sockaddr_in*>(found->ai_addr)->sin_addr.s_addr;
        freeaddrinfo(found);
    }
    // An address of 0 counts as no proxy, and port then stays 80.
    if (address == 0)
        return 1;
    port = settings.proxyPort;
    return 0;
}

namespace {

    // Writes `content` to `path` unless it already holds exactly that; the new
    // file replaces the old one whole (writeWholeFile), so a reader never sees
    // half a file.
    // Sets `changed` when the file was written.
    bool writeIfChanged(const std::filesystem::path& path, const std::string& content, bool& changed)
    {
        std::ifstream existing(path, std::ios::binary);
        if (existing) {
            std::string old((std::istreambuf_iterator<char>(existing)), std::istreambuf_iterator<char>());
            // Equal content returns true and leaves changed as it was, so no database helper runs
            // for an unchanged file.
            if (old == content)
                return true;
        }
        std::error_code error;
        // Errors creating the parent folders are ignored here; a folder that could not be made
        // shows up as a failed writeWholeFile, which returns false.
        std::filesystem::create_directories(path.parent_path(), error);
        if (writeWholeFile(Str(path.c_str()), content.data(), content.size()) != 0)
            return false;
        changed = true;
        return true;
    }

    // Runs a helper program with its output discarded and waits for it; a
    // missing program is not an error worth reporting.
    void runQuietly(const char* program, const std::string& argument)
    {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // The child's descriptors 1 and 2 are opened on /dev/null so a helper's output does not
        // mix with this program's.
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        std::string name = program;
        std::string arg = argument;
        char* argv[] = { name.data(), arg.data(), nullptr };
        pid_t pid = 0;
        // posix_spawnp searches PATH for the program; a nonzero result, such as a program not
        // found, is ignored and nothing is waited for.
        if (posix_spawnp(&pid, program, &actions, nullptr, argv, environ) == 0) {
            int status = 0;
            // The wait is retried when a signal interrupts it, so the call returns only after the
            // helper has exited.
            while (waitpid(pid, &status, 0) < 0 && errno == EINTR) { }
        }
        posix_spawn_file_actions_destroy(&actions);
    }

    // A desktop entry's Exec argument in double quotes, with the characters
    // that are special inside them escaped.
    std::string quoteExec(const std::string& program)
    {
        // Two backslash characters go before each double quote, backquote, dollar sign or
        // backslash, and the whole is wrapped in double quotes. Example: /opt/a"b becomes
        // "/opt/a\\"b".
        std::string quoted = "\"";
        for (char c : program) {
            if (c == '"' || c == '`' || c == '$' || c == '\\')
                quoted += "\\\\";
            quoted += c;
        }
        return quoted + "\"";
    }

} // namespace

int writeFileAssociation(const std::string& program, const std::string& dataHome)
{
    // An empty dataHome means $XDG_DATA_HOME, or ~/.local/share, as xdgDir resolves them.
    std::filesystem::path base = dataHome.empty() ? xdgDir("XDG_DATA_HOME", ".local/share") : dataHome;
    std::string package = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                          "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
                          "  <mime-type type=\"application/trellisway\">\n"
                          "    <comment>WWW SiteMap</comment>\n"
                          "    <icon name=\"trellisway\"/>\n"
                          "    <glob pattern=\"*.web\"/>\n"
                          "  </mime-type>\n"
                          "</mime-info>\n";
    std::ostringstream entry;
    entry << "[Desktop Entry]\n"
          << "Type=Application\n"
          << "Name=Trellisway\n"
          << "GenericName=Web Site Explorer\n"
          << "Comment=Explore a web site link by link and see it as a tree\n"
          << "Exec=" << quoteExec(program) << " %f\n"
          << "Icon=trellisway\n"
          << "MimeType=application/trellisway;\n"
          << "Categories=Network;WebDevelopment;\n"
          << "Terminal=false\n";
    bool mimeChanged = false;
    bool entryChanged = false;
    bool ok = writeIfChanged(base / "mime/packages/trellisway.xml", package, mimeChanged);
    // The call sits left of && so the desktop entry is written even when the MIME package failed;
    // ok stays true only if both writes succeeded.
    ok = writeIfChanged(base / "applications/trellisway.desktop", entry.str(), entryChanged) && ok;
    // Each database refresh runs only when its own file was rewritten, so repeated calls with the
    // same program spawn nothing.
    if (mimeChanged)
        runQuietly("update-mime-database", (base / "mime").string());
    if (entryChanged)
        runQuietly("update-desktop-database", (base / "applications").string());
    return ok ? 0 : 1;
}

} // namespace Settings
