// trellisway-cli export FILE.web OUT: opens a site map offline and writes its
// tree as an HTML document of nested lists, as the window's Save As does, or
// its pages as CSV, JSON, JSON Lines or a sitemap.
#include "CliCommand.h"
#include "CommandCache.h"
#include "ExportOptions.h"
#include "OpenedMap.h"
#include "OptionReader.h"
#include "OptionTable.h"
#include "OutputFile.h"
#include "TerminalText.h"

#include "core/app/Settings.h"
#include "core/export/TreeExport.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Joined with the table's help text and kUsageTail when the usage is printed.
const char* const kUsageHead = "Usage: trellisway-cli export [OPTIONS] FILE.web OUT\n"
                               "\n"
                               "Opens a site map without the network and writes it to OUT: by default its\n"
                               "site tree as an HTML document of nested lists of links (every site, or the\n"
                               "tree below one page), or its pages in a data format. OUT is replaced whole\n"
                               "(a link is followed, its permissions are kept); a pipe or /dev/stdout is\n"
                               "written through.\n"
                               "\n";
const char* const kUsageTail
    = "\n"
      "Exit status: 0 when the file was written, 1 when the map could not be opened,\n"
      "the page was not found or the file could not be written, 2 for unusable\n"
      "arguments.\n";

// mapPath and outPath are filled in command-line order by takeOperand. An empty from means the
// whole tree.
struct Options {
    std::string mapPath;
    std::string outPath;
    std::string from;
    std::string cacheDir;
    int cacheSize = 0; // megabytes; 0: the saved size
    bool eachPageOnce = false;
    ExportOptions format;
};

// Prints the message with the command prefix and passes the status through. It is used with 1 for
// runtime failures and 2 for argument problems.
int fail(int status, const std::string& message)
{
    std::fprintf(stderr, "trellisway-cli export: %s\n", message.c_str());
    return status;
}

// The callbacks capture options by reference, so the table must not outlive options. Here both
// live within one parseOptions call.
void addOptions(OptionTable& table, Options& options)
{
    table.group("Options:\n", 23);
    table.add(options.format.formatOption("html (the site tree as nested lists), csv (one row per\n"
                                          "page; RFC 4180, UTF-8), json (one document), jsonl (one\n"
                                          "page per line) or sitemap (sitemaps.org XML of the done\n"
                                          "pages; over 50,000 pages it becomes a sitemap index of\n"
                                          "numbered files beside it)"));
    table.add(options.format.linksOption());
    table.add(CliOption::value("--from", "URL",
        "html: start at the page with this address (its first\n"
        "place in the tree) instead of the whole tree",
        [&options](const std::string& address) {
            options.from = address;
            return std::string();
        }).refuseEmpty());
    table.add(CliOption::flag("--each-page-once",
        "html: list each page once, at its first place, instead\n"
        "of under every page that links to it",
        [&options] { options.eachPageOnce = true; }));
    table.add(cacheOptions(options.cacheDir, options.cacheSize));
    table.add(CliOption::helpLine("show this help"));
}

// The site map, then the output file.
std::string takeOperand(Options& options, const std::string& word)
{
    // The first word is taken as the map and the second as the output. A third word makes the
    // reader stop with this message.
    if (options.mapPath.empty())
        options.mapPath = word;
    else if (options.outPath.empty())
        options.outPath = word;
    else
        return "too many arguments; see 'trellisway-cli export --help'";
    return {};
}

// -1 to go on, else the exit status.
int parseOptions(const std::vector<std::string>& args, Options& options)
{
    OptionTable table("export");
    addOptions(table, options);
    const auto operand = [&options](const std::string& word) { return takeOperand(options, word); };
    if (int status
        = OptionReader::readOrExit(table, args, operand, kUsageHead + table.helpText() + kUsageTail);
        status >= 0)
        return status;
    // Checking outPath alone is enough: because the slots are filled in order, a non-empty outPath
    // implies a non-empty mapPath.
    if (options.outPath.empty())
        return fail(2, "give a site map and an output file; see 'trellisway-cli export --help'");
    // Rejects --links together with html or sitemap. ExportOptions::complete fills in the message.
    if (std::string problem; !options.format.complete(problem))
        return fail(2, problem);
    if (!options.from.empty() && options.format.format != ExportFormat::Html)
        return fail(2, "--from goes with the html format only");
    if (options.eachPageOnce && options.format.format != ExportFormat::Html)
        return fail(2, "--each-page-once goes with the html format only");
    // The map is passed as a file being read, so OUT cannot name the map it is exported from.
    if (std::string problem
        = outputFileProblem(options.format.format == ExportFormat::Html ? "the HTML file" : "the export",
            options.outPath, { options.mapPath });
        !problem.empty())
        return fail(2, problem);
    return -1;
}

// dupChildren comes from the saved settings, so the tree has the shape the window would show. It
// must be set before open.
int exportMap(const Options& options, bool dupChildren)
{
    OpenedMap map;
    map.setDupChildren(dupChildren);
    std::string error;
    if (map.open(options.mapPath, error) != 0)
        return fail(1, error);
    if (options.format.format != ExportFormat::Html)
        return options.format.write(map.explorer(), options.outPath, "export");
    // Without --from, the export starts at the root. Otherwise pageItem looks up the page and
    // fills error when it returns null.
    const TreeItem* start = options.from.empty() ? map.model().root() : map.pageItem(options.from, error);
    if (!start)
        return fail(1, error);
    if (TreeExport::exportTree(map.model(), start, options.outPath, options.eachPageOnce) != 0)
        return fail(1, "could not write " + TerminalText::quoted(options.outPath.c_str()));
    return 0;
}

// Arguments are checked before runWithSavedCache, so a usage error never starts the cache.
// exportMap runs inside it with the saved settings.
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
