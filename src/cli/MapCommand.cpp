// trellisway-cli map FILE: opens a site map offline, as the window does, and
// lists its pages in the crawl's output format.
#include "CliCommand.h"
#include "CommandCache.h"
#include "OpenedMap.h"
#include "OptionReader.h"
#include "OptionTable.h"
#include "PageListing.h"

#include "cache/Cache.h"
#include "core/app/Settings.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

const char* const kUsageHead
    = "Usage: trellisway-cli map [OPTIONS] FILE.web\n"
      "\n"
      "Opens a site map without the network and prints one line per page, as crawl\n"
      "does: state, level, size, title, URL, separated by tabs. Page texts stored in\n"
      "the map go into the page cache.\n"
      "\n";
const char* const kUsageTail = "\n"
                               "Exit status: 0 when the map was opened, 1 when it could not be, 2 for\n"
                               "unusable arguments.\n";

// `path` comes from the single operand; `links` and the cache fields come from options.
struct Options {
    std::string path;
    bool links = false;
    std::string cacheDir;
    int cacheSize = 0; // megabytes; 0: the saved size
};

// fail returns `status`, so a caller can print the message and exit in one statement.
int fail(int status, const std::string& message)
{
    std::fprintf(stderr, "trellisway-cli map: %s\n", message.c_str());
    return status;
}

// -1 to go on, else the exit status.
int parseOptions(const std::vector<std::string>& args, Options& options)
{
    OptionTable table("map");
    table.group("Options:\n", 19);
    table.add(CliOption::flag("--links",
        "after each page, one line per link: a tab, then the link's\n"
        "type, URL and name, separated by tabs",
        [&options] { options.links = true; }));
    table.add(cacheOptions(options.cacheDir, options.cacheSize));
    table.add(CliOption::helpLine("show this help"));
    // Only one operand is accepted: "a.web b.web" fails on the second word, and readOrExit turns
    // that into exit status 2.
    const auto operand = [&options](const std::string& word) {
        if (!options.path.empty())
            return std::string("only one site map may be given");
        options.path = word;
        return std::string();
    };
    if (int status
        = OptionReader::readOrExit(table, args, operand, kUsageHead + table.helpText() + kUsageTail);
        status >= 0)
        return status;
    if (options.path.empty())
        return fail(2, "no site map file; see 'trellisway-cli map --help'");
    return -1;
}

int runMap(const std::vector<std::string>& args)
{
    Options options;
    int status = parseOptions(args, options);
    if (status >= 0)
        return status;

    // startSavedCache gets these settings, and their dupChildren value then decides how the tree
    // places a page linked from several pages.
    GlobalSettings settings;
    std::string cacheProblem = startSavedCache(options.cacheDir, settings, options.cacheSize);
    if (!cacheProblem.empty())
        return fail(2, cacheProblem);

    // The inner block destroys the map before CacheEnd runs, so the map goes away while the cache
    // is still running.
    int result = 0;
    {
        OpenedMap map;
        // Set before open(), as OpenedMap requires.
        map.setDupChildren(settings.dupChildren != 0);
        std::string error;
        if (map.open(options.path, error) != 0) {
            result = fail(1, error);
        } else {
            printPages(map.explorer(), options.links);
            // The listing is flushed before the cache ends and the status is returned.
            std::fflush(stdout);
        }
    }
    CacheEnd();
    return result;
}

CliCommandRegistration registration({ "map", "open a site map offline and list its pages", runMap });

} // namespace
