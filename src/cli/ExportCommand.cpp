// trellisway-cli export FILE.web OUT: opens a site map offline and writes its
// tree as an HTML document of nested lists, as the window's Save As does, or
// its pages as CSV, JSON, JSON Lines or a sitemap.
#include "CliCommand.h"
#include "CommandCache.h"
#include "ExportOptions.h"
#include "OpenedMap.h"
#include "OutputFile.h"
#include "TerminalText.h"

#include "core/app/Settings.h"
#include "core/export/TreeExport.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

const char* const kUsageHead = "Usage: trellisway-cli export [OPTIONS] FILE.web OUT\n"
                               "\n"
                               "Opens a site map without the network and writes it to OUT: by default its\n"
                               "site tree as an HTML document of nested lists of links (every site, or the\n"
                               "tree below one page), or its pages in a data format. OUT is replaced whole\n"
                               "(a link is followed, its permissions are kept); a pipe or /dev/stdout is\n"
                               "written through.\n"
                               "\n"
                               "Options:\n";
const char* const kUsageTail
    = "  --from URL           html: start at the page with this address (its first\n"
      "                       place in the tree) instead of the whole tree\n"
      "  --each-page-once     html: list each page once, at its first place, instead\n"
      "                       of under every page that links to it\n"
      "  --cache-dir DIR      page cache folder (created when missing)\n"
      "  --cache-size MB      page cache bound in megabytes, 5 to 2047 (saved: CacheSize)\n"
      "  --help               show this help\n"
      "\n"
      "Exit status: 0 when the file was written, 1 when the map could not be opened,\n"
      "the page was not found or the file could not be written, 2 for unusable\n"
      "arguments.\n";

struct Options {
    std::string mapPath;
    std::string outPath;
    std::string from;
    std::string cacheDir;
    int cacheSize = 0; // megabytes; 0: the saved size
    bool eachPageOnce = false;
    ExportOptions format;
};

int fail(int status, const std::string& message)
{
    std::fprintf(stderr, "trellisway-cli export: %s\n", message.c_str());
    return status;
}

// -1 to go on, else the exit status.
int parseOptions(const std::vector<std::string>& args, Options& options)
{
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        std::string problem;
        if (arg == "--help" || arg == "-h") {
            std::fputs(kUsageHead, stdout);
            std::fputs(ExportOptions::kHelp, stdout);
            std::fputs(kUsageTail, stdout);
            return 0;
        } else if (int took = options.format.take(args, i, problem); took != 0) {
            if (took < 0)
                return fail(2, problem);
        } else if (arg == "--each-page-once") {
            options.eachPageOnce = true;
        } else if (arg == "--from" || arg == "--cache-dir") {
            if (i + 1 >= args.size() || args[i + 1].empty())
                return fail(2, arg + " needs a value");
            (arg == "--from" ? options.from : options.cacheDir) = args[++i];
        } else if (arg == "--cache-size") {
            const std::string text = i + 1 < args.size() ? args[++i] : std::string();
            if (std::string problem = parseCacheSize(text, options.cacheSize); !problem.empty())
                return fail(2, problem);
        } else if (arg.size() > 1 && arg[0] == '-') {
            return fail(2, "unknown option '" + arg + "'; see 'trellisway-cli export --help'");
        } else if (options.mapPath.empty()) {
            options.mapPath = arg;
        } else if (options.outPath.empty()) {
            options.outPath = arg;
        } else {
            return fail(2, "too many arguments; see 'trellisway-cli export --help'");
        }
    }
    if (options.outPath.empty())
        return fail(2, "give a site map and an output file; see 'trellisway-cli export --help'");
    if (std::string problem; !options.format.complete(problem))
        return fail(2, problem);
    if (!options.from.empty() && options.format.format != ExportFormat::Html)
        return fail(2, "--from goes with the html format only");
    if (options.eachPageOnce && options.format.format != ExportFormat::Html)
        return fail(2, "--each-page-once goes with the html format only");
    if (std::string problem
        = outputFileProblem(options.format.format == ExportFormat::Html ? "the HTML file" : "the export",
            options.outPath, { options.mapPath });
        !problem.empty())
        return fail(2, problem);
    return -1;
}

int exportMap(const Options& options, bool dupChildren)
{
    OpenedMap map;
    map.setDupChildren(dupChildren);
    std::string error;
    if (map.open(options.mapPath, error) != 0)
        return fail(1, error);
    if (options.format.format != ExportFormat::Html)
        return options.format.write(map.explorer(), options.outPath, "export");
    const TreeItem* start = options.from.empty() ? map.model().root() : map.pageItem(options.from, error);
    if (!start)
        return fail(1, error);
    if (TreeExport::exportTree(map.model(), start, options.outPath, options.eachPageOnce) != 0)
        return fail(1, "could not write " + TerminalText::quoted(options.outPath.c_str()));
    return 0;
}

int runExport(const std::vector<std::string>& args)
{
    Options options;
    int status = parseOptions(args, options);
    if (status >= 0)
        return status;
    return runWithSavedCache(
        "export", options.cacheDir,
        [&](const GlobalSettings& settings) { return exportMap(options, settings.dupChildren != 0); },
        options.cacheSize);
}

CliCommandRegistration registration(
    { "export", "write a site map as HTML, CSV, JSON or a sitemap", runExport });

} // namespace
