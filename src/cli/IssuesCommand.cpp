// trellisway-cli issues URL|FILE.web: the Issues summary of a site, for a CI
// job to gate on: how many pages are broken, redirected, untitled, slow, ...
#include "CliCommand.h"
#include "CommandCache.h"
#include "CrawlRun.h"
#include "OpenedMap.h"
#include "OptionTable.h"
#include "OutputFile.h"
#include "TerminalText.h"

#include "cache/Cache.h"
#include "core/linkcheck/BrokenLinkReport.h"
#include "core/linkcheck/LinkCheckRun.h"
#include "core/pages/IssueSettings.h"
#include "core/pages/PageIssues.h"
#include "core/pages/PageRows.h"
#include "foundation/Str.h"
#include "foundation/WholeFile.h"
#include "platform/Registry.h"
#include "site/SiteExplorer.h"

#include <cstdio>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

// The usage text is built as this head, then the option table's help, then kUsageTail, joined when
// the arguments are read.
const char* const kUsageHead
    = "Usage: trellisway-cli issues [OPTIONS] URL\n"
      "       trellisway-cli issues [OPTIONS] FILE.web\n"
      "\n"
      "Counts the problems of a site: broken pages, broken link targets, redirects\n"
      "and redirect chains, pages without a title, duplicate and long titles, slow,\n"
      "large and deep pages, pages marked noindex, canonical addresses that differ\n"
      "and mixed content. A URL is explored first with the crawl's options and its\n"
      "links checked as 'check' does; a site map is read offline, with the facts\n"
      "kept beside it (FILE.web.pages) when there are any. The thresholds are the\n"
      "saved ones of the Options sheet.\n"
      "\n";
const char* const kUsageTail
    = "\n"
      "Exit status: 0 when no issue was found, 1 when some were (or the report\n"
      "could not be written), 2 for unusable arguments or settings, 130 when Ctrl-C\n"
      "stopped the crawl.\n";

// `output` empty means standard output. `json` is false for the default text format.
struct Options {
    bool json = false;
    std::string output;
};

void addReportOptions(OptionTable& table, Options& options)
{
    // oneOf limits the value to "text" or "json", so the comparison picks the format. When
    // --format is given twice, the last one wins.
    table.add(CliOption::value("--format", "FORMAT", "text (default: 'count  issue' per line) or json",
        [&options](const std::string& value) {
            options.json = value == "json";
            return std::string();
        })
                  .refuseEmpty()
                  .oneOf({ "text", "json" }));
    table.add(CliOption::value("--output", "FILE", "write the summary to FILE instead of standard output",
        [&options](const std::string& path) {
            options.output = path;
            return std::string();
        }).refuseEmpty());
    table.add(CliOption::helpLine("show this help"));
}

// True only when stat succeeds on a regular file: "site.web" on disk opens as a map. A URL, a
// missing path or a folder gives false and goes on to the crawl.
bool namesFile(const std::string& path)
{
    struct stat facts { };
    return stat(path.c_str(), &facts) == 0 && S_ISREG(facts.st_mode);
}

// The exit status is 1 when the file cannot be written. Otherwise it is 0 when the summary counts
// no issue and 1 when it counts any.
int writeSummary(const std::vector<IssueLine>& lines, const Options& options)
{
    const std::string text = options.json ? PageIssues::json(lines) : PageIssues::text(lines);
    if (options.output.empty()) {
        // The summary is flushed so that it is fully out before the exit status is returned.
        std::fwrite(text.data(), 1, text.size(), stdout);
        std::fflush(stdout);
    } else if (writeWholeFile(Str(options.output.c_str()), text.data(), text.size()) != 0) {
        std::fprintf(stderr, "trellisway-cli issues: could not write %s\n",
            TerminalText::quoted(options.output.c_str()).c_str());
        return 1;
    }
    return PageIssues::total(lines) == 0 ? 0 : 1;
}

std::vector<IssueLine> summaryOf(const SiteExplorer& explorer, const PageRows::Extras& extras)
{
    // The thresholds are read from the saved settings on each call, so the map and crawl paths use
    // the same limits.
    const IssueThresholds limits = IssueSettings::load(Registry());
    return PageIssues::summarize(PageRows::collect(explorer, extras), limits);
}

// The page cache is started with the crawl's cache folder and size before the map opens, because
// OpenedMap stores the map's page texts there.
int summarizeMap(const CrawlRun& crawl, const Options& options)
{
    const std::string path = crawl.address;
    return runWithSavedCache(
        "issues", crawl.cacheDir(),
        [&](const GlobalSettings&) {
            OpenedMap map;
            std::string error;
            if (map.open(path, error) != 0)
                return crawl.fail(error, 1);
            // No link check runs offline, so no broken targets are passed in the extras.
            return writeSummary(summaryOf(map.explorer(), PageRows::Extras()), options);
        },
        crawl.cacheSize());
}

int summarizeCrawl(CrawlRun& crawl, const Options& options)
{
    return crawl.run([&](SiteExplorer& explorer, const HttpSettings& http, bool interrupted, double seconds) {
        // `interrupted` tells whether Ctrl-C ended the crawl. The link check is skipped in that
        // case, and its own callback stops it when Ctrl-C comes during the check.
        printCrawlSummary(explorer, interrupted, seconds);
        if (!interrupted)
            LinkCheckRun::run(explorer, &http, LinkCheckRun::fromSettings(crawl.settings),
                [] { return !CrawlRun::interrupted(); });
        PageRows::Extras extras;
        // Broken targets are collected even when the check was skipped, so the summary is still
        // written after Ctrl-C.
        for (const BrokenTarget& target : BrokenLinkReport::collect(explorer))
            extras.brokenTargets.insert(target.target);
        const int status = writeSummary(summaryOf(explorer, extras), options);
        // 130 takes precedence over the summary's status when Ctrl-C came during the crawl or
        // during the check.
        return interrupted || CrawlRun::interrupted() ? 130 : status;
    });
}

int runIssues(const std::vector<std::string>& args)
{
    CrawlRun crawl("issues");
    Options options;
    OptionTable table("issues");
    table.group("Options:\n", 23);
    crawl.addOptions(table);
    addReportOptions(table, options);
    // A non-negative status ends the command, 0 for help and 2 for unusable arguments; -1 goes on.
    if (int status = crawl.readArguments(table, args, kUsageHead + table.helpText() + kUsageTail);
        status >= 0)
        return status;
    // The output path is checked before any crawl, so a path that cannot be used fails before the
    // network is touched.
    if (!options.output.empty()) {
        if (std::string problem = outputFileProblem("the summary", options.output); !problem.empty())
            return crawl.fail(problem);
    }
    // The file test comes before requireAddress: an existing FILE.web never needs a URL, and
    // anything else must be a usable address.
    if (namesFile(crawl.address))
        return summarizeMap(crawl, options);
    if (int status = crawl.requireAddress(); status >= 0)
        return status;
    return summarizeCrawl(crawl, options);
}

CliCommandRegistration registration({ "issues", "count the problems of a site or a site map", runIssues });

} // namespace
