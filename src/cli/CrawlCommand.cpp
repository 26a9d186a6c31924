// trellisway-cli crawl URL: explores a site with the window's engine and
// prints one line per finished page.
#include "CliCommand.h"
#include "CrawlRun.h"
#include "ExportOptions.h"
#include "MapSaveOptions.h"
#include "OptionTable.h"
#include "OutputFile.h"
#include "PageListing.h"

#include "core/linkcheck/LinkCheckRun.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Joined with the table's help text and kUsageTail in parseOptions to make the --help text, so the
// option list sits between these two blocks.
const char* const kUsageHead
    = "Usage: trellisway-cli crawl [OPTIONS] URL\n"
      "\n"
      "Explores the site behind URL (an HTML page address) and prints one line per\n"
      "finished page: state, level, size, title or error text, URL, separated by tabs.\n"
      "While content ratings are on in the settings, a column after the size gives\n"
      "each page's rating: unrated, within, violates or unmatched (its labels name no\n"
      "category of the rating system).\n"
      "Without options the saved settings apply; options override them for this run\n"
      "and are not saved.\n"
      "\n";
const char* const kUsageTail
    = "\n"
      "On a terminal a progress line is shown on stderr, and a summary at the end.\n"
      "The first Ctrl-C stops the crawl and prints what was found; a second one\n"
      "exits at once. Exit status: 0 when the crawl ran (pages may have failed, or a\n"
      "first Ctrl-C stopped it), 1 when no page could be retrieved or the site map\n"
      "or export could not be saved, 130 when a second Ctrl-C ended it at once, 2\n"
      "for unusable arguments or settings.\n";

// Filled by the option callbacks while parseOptions reads the arguments, then read by the Finished
// callback in runCrawl; it lives on runCrawl's stack for the whole run, which the by-reference
// captures in addOptions rely on.
struct Options {
    bool links = false;
    MapSaveOptions map;
    std::string exportPath;
    ExportOptions exportAs;
};

// --export and --format, checked once all options are read: the format is
// needed, and the tree's html is written by 'export' from a saved map.
std::string exportProblem(const Options& options)
{
    // The checks run in a fixed order. Without --export, a lone --format is the only error. With
    // it, a format must be given and must not be html. Only then is the file itself checked.
    if (options.exportPath.empty())
        return options.exportAs.formatGiven ? "--format needs --export FILE" : "";
    if (!options.exportAs.formatGiven)
        return "--export needs --format csv, json, jsonl or sitemap";
    if (options.exportAs.format == ExportFormat::Html)
        return "--export writes csv, json, jsonl or sitemap; for the html tree save a map with --save-map "
               "and use 'trellisway-cli export'";
    return outputFileProblem("the export", options.exportPath);
}

void addOptions(OptionTable& table, Options& options, CrawlRun& crawl)
{
    table.group("Options:\n", 23);
    crawl.addOptions(table);
    // Captures `options` by reference, so it may be used only while the Options object outlives
    // the reading of the table, as it does in runCrawl.
    table.add(CliOption::flag("--links",
        "after each page, one line per link: a tab, the link's\n"
        "type, URL and name, separated by tabs",
        [&options] { options.links = true; }));
    table.add(options.map.options());
    table.add(CliOption::value("--export", "FILE",
        "when the crawl ends, write the pages to FILE in the\n"
        "--format given (csv, json, jsonl or sitemap; with\n"
        "--links, csv lists the links and json/jsonl nest them)",
        [&options](const std::string& path) {
            options.exportPath = path;
            return std::string();
        })
                  .ifMissing("--export needs a file name")
                  .refuseEmpty());
    table.add(options.exportAs.formatOption("the format of --export"));
    table.add(CliOption::helpLine("show this help"));
}

// Reads the options into the run. Returns -1 to go on, or the exit status.
int parseOptions(const std::vector<std::string>& args, Options& options, CrawlRun& crawl)
{
    OptionTable table("crawl");
    addOptions(table, options, crawl);
    // readArguments gives -1 to go on, 0 after printing help and 2 after an error, so any status
    // of 0 or more ends the command with that status.
    if (int status = crawl.readArguments(table, args, kUsageHead + table.helpText() + kUsageTail);
        status >= 0)
        return status;
    if (int status = crawl.requireAddress(); status >= 0)
        return status;
    std::string mapProblem;
    if (!options.map.complete(mapProblem))
        return crawl.fail(mapProblem);
    if (std::string problem = exportProblem(options); !problem.empty())
        return crawl.fail(problem);
    // Copied only after every option is read, because --links and --format may appear in either
    // order on the command line.
    options.exportAs.links = options.links;
    return -1;
}

// The links the crawl did not follow, checked so that the export's checked
// status holds their answers.
void checkLinks(SiteExplorer& explorer, const HttpSettings& http, const GlobalSettings& settings)
{
    // The callback returns false once Ctrl-C was pressed, which lets the link check stop early;
    // the count it returns is printed either way.
    const int checked = LinkCheckRun::run(
        explorer, &http, LinkCheckRun::fromSettings(settings), [] { return !CrawlRun::interrupted(); });
    std::fprintf(stderr, "%d links checked\n", checked);
}

int runCrawl(const std::vector<std::string>& args)
{
    CrawlRun crawl("crawl");
    Options options;
    int status = parseOptions(args, options, crawl);
    if (status >= 0)
        return status;
    return crawl.run([&](SiteExplorer& explorer, const HttpSettings& http, bool interrupted, double seconds) {
        // Skipped after a first Ctrl-C, so a stopped crawl prints and exports at once without
        // checking further links.
        if (crawl.settings.checkExternal && !interrupted)
            checkLinks(explorer, http, crawl.settings);
        // The page listing goes to stdout and is flushed before the summaries go to stderr, so on
        // a shared terminal the summaries follow the listing.
        printPages(explorer, options.links);
        std::fflush(stdout);
        printCrawlSummary(explorer, interrupted, seconds);
        printHandshakeSummary(http);
        printConnectionSummary(http);
        printSilentHostSummary(http);
        // The map's save status is the starting status, and a failed export raises it to 1. No
        // retrieved page also gives 1, but only for a crawl that was not stopped, which matches
        // the usage text's 0 for a first Ctrl-C.
        int status = options.map.path.empty() ? 0 : options.map.save(explorer);
        if (!options.exportPath.empty() && options.exportAs.write(explorer, options.exportPath, "crawl") != 0)
            status = 1;
        if (!interrupted && retrievedPages(explorer) == 0) {
            std::fprintf(stderr, "trellisway-cli crawl: no page could be retrieved\n");
            status = 1;
        }
        return status;
    });
}

// A file-scope object constructed at program start with the command's name, one-line description
// and runner.
CliCommandRegistration registration({ "crawl", "explore a site and list its pages", runCrawl });

} // namespace
