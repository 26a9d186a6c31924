// trellisway-cli check URL: crawls a site, checks the links the crawl did not
// follow, and prints the broken ones grouped by target, for a CI job to gate on.
#include "CliCommand.h"
#include "CrawlRun.h"
#include "OptionTable.h"
#include "OutputFile.h"
#include "TerminalText.h"

#include "core/linkcheck/BrokenLinkBaseline.h"
#include "core/linkcheck/BrokenLinkFormat.h"
#include "core/linkcheck/BrokenLinkLines.h"
#include "core/linkcheck/BrokenLinkReport.h"
#include "core/linkcheck/LinkCheckRun.h"
#include "foundation/Str.h"
#include "foundation/WholeFile.h"
#include "site/SiteExplorer.h"

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// The usage text is built as this head, then the option table's help text, then kUsageTail; the
// head ends in a blank line so that the option list stands apart from the description.
const char* const kUsageHead
    = "Usage: trellisway-cli check [OPTIONS] URL\n"
      "\n"
      "Explores the site behind URL, checks the links inside it that lead to what is\n"
      "not an HTML page (images, style sheets, scripts, documents) with HEAD requests,\n"
      "and prints every broken link grouped by its target: the status or error, then\n"
      "each page that links to it with the link's name. Pages of the site that failed\n"
      "count as broken targets. With --baseline only what was not broken in an\n"
      "earlier run's JSON report is reported and counted. Without options the saved\n"
      "settings apply.\n"
      "\n";
// The 1 and 130 cases follow what runCheck's callback returns: a failed write gives 1 before any
// check for an interruption, and otherwise an empty reported list gives 0.
const char* const kUsageTail = "\n"
                               "Exit status: 0 when nothing is broken (nothing new with --baseline), 1 when\n"
                               "something is (or a report could not be written), 2 for unusable arguments,\n"
                               "settings or baseline, 130 when Ctrl-C stopped the crawl or the checks.\n";

// Filled by the store callbacks of addReportOptions while the arguments are read. An empty path
// means the option was not given, since refuseEmpty turns an explicit empty value away. `baseline`
// is loaded from baselinePath in parseOptions, before the crawl.
struct Options {
    BrokenLinkFormat::Kind format = BrokenLinkFormat::Kind::Text;
    std::string output;
    std::string baselinePath;
    std::string writeBaseline;
    BrokenLinkBaseline baseline;
};

// Each callback captures `options` by reference, so the table must not outlive it. An empty
// returned text means the value was accepted.
void addReportOptions(OptionTable& table, Options& options)
{
    table.add(CliOption::value("--format", "FORMAT",
        "text (default: 'status TAB target', then 'TAB page TAB\n"
        "link name' per link), csv, json, junit (JUnit XML),\n"
        "sarif (SARIF 2.1.0) or markdown (a table)",
        [&options](const std::string& value) {
            // The result of fromName can be ignored because oneOf limits the value to
            // BrokenLinkFormat::names(), and a value outside the choices never reaches the store.
            BrokenLinkFormat::fromName(value, options.format);
            return std::string();
        })
                  .refuseEmpty()
                  .oneOf(BrokenLinkFormat::names()));
    table.add(CliOption::value("--output", "FILE", "write the report to FILE instead of standard output",
        [&options](const std::string& path) {
            options.output = path;
            return std::string();
        }).refuseEmpty());
    table.add(CliOption::value("--baseline", "FILE",
        "report and count only the broken links that the\n"
        "--format json report FILE of an earlier run lacks",
        [&options](const std::string& path) {
            options.baselinePath = path;
            return std::string();
        }).refuseEmpty());
    table.add(CliOption::value("--write-baseline", "FILE",
        "also write this run's whole report as JSON to FILE,\n"
        "the baseline of a later run",
        [&options](const std::string& path) {
            options.writeBaseline = path;
            return std::string();
        }).refuseEmpty());
    table.add(CliOption::helpLine("show this help"));
}

// Returns an exit status (>= 0) when the command must stop now, because of help or an unusable
// argument, or -1 when the crawl should go ahead. The crawl options are added before the report
// options, which sets their order in the help text.
int parseOptions(const std::vector<std::string>& args, Options& options, CrawlRun& crawl)
{
    OptionTable table("check");
    table.group("Options:\n", 23);
    crawl.addOptions(table);
    addReportOptions(table, options);
    if (int status = crawl.readArguments(table, args, kUsageHead + table.helpText() + kUsageTail);
        status >= 0)
        return status;
    if (int status = crawl.requireAddress(); status >= 0)
        return status;
    // The baseline is read before the crawl, so that an unusable one costs
    // no time; the report must not replace it.
    if (!options.baselinePath.empty()) {
        if (std::string problem = options.baseline.load(options.baselinePath); !problem.empty())
            return crawl.fail("cannot use the baseline " + TerminalText::quoted(options.baselinePath.c_str())
                + ": " + problem);
    }
    // The report's output file is checked against the baseline it reads, so that --output cannot
    // name the file --baseline is loaded from.
    const std::vector<std::string> inputs
        = options.baselinePath.empty() ? std::vector<std::string>() : std::vector { options.baselinePath };
    if (!options.output.empty()) {
        if (std::string problem = outputFileProblem("the report", options.output, inputs); !problem.empty())
            return crawl.fail(problem);
    }
    if (!options.writeBaseline.empty()) {
        if (std::string problem = outputFileProblem("the baseline", options.writeBaseline); !problem.empty())
            return crawl.fail(problem);
    }
    return -1;
}

// Returns 0 when the whole text was written, else 1 after naming the file on stderr.
int writeFile(const std::string& path, const std::string& text)
{
    if (writeWholeFile(Str(path.c_str()), text.data(), text.size()) == 0)
        return 0;
    std::fprintf(
        stderr, "trellisway-cli check: could not write %s\n", TerminalText::quoted(path.c_str()).c_str());
    return 1;
}

int writeReport(const std::string& text, const Options& options)
{
    if (options.output.empty()) {
        std::fwrite(text.data(), 1, text.size(), stdout);
        std::fflush(stdout);
        return 0;
    }
    return writeFile(options.output, text);
}

// Keeps what the baseline lacks, and says on stderr what changed since.
std::vector<BrokenTarget> sinceBaseline(const std::vector<BrokenTarget>& broken, const Options& options)
{
    // Without a baseline every broken target is reported.
    if (options.baselinePath.empty())
        return broken;
    // Only the counts go to stderr, so a report on stdout stays in the chosen format.
    BrokenLinkBaseline::Comparison change = options.baseline.compare(broken);
    std::fprintf(stderr, "Since the baseline: %zu new, %zu fixed, %zu unchanged broken links\n",
        change.addedLinks, change.fixed, change.unchanged);
    return std::move(change.added);
}

// Writes the baseline and the report; 1 when either could not be written.
int writeReports(const std::vector<BrokenTarget>& broken, const std::vector<BrokenTarget>& reported,
    const Options& options)
{
    // The baseline is written from the full `broken` list, not the filtered one, so a later run
    // compares against everything broken now. When it cannot be written, the report is not written
    // either.
    if (!options.writeBaseline.empty()
        && writeFile(options.writeBaseline, BrokenLinkReport::json(broken)) != 0)
        return 1;
    // A copy, because fill adds line details and `reported` must stay as it is.
    std::vector<BrokenTarget> shown = reported;
    if (BrokenLinkFormat::wantsLines(options.format))
        BrokenLinkLines::fill(shown, BrokenLinkLines::stored());
    return writeReport(BrokenLinkFormat::write(options.format, shown), options);
}

int runCheck(const std::vector<std::string>& args)
{
    CrawlRun crawl("check");
    Options options;
    int status = parseOptions(args, options, crawl);
    if (status >= 0)
        return status;
    // The callback runs after the crawl with its explorer, the HTTP settings, whether Ctrl-C
    // stopped the crawl, and how long it took. Its return value becomes the exit status.
    return crawl.run([&](SiteExplorer& explorer, const HttpSettings& http, bool interrupted, double seconds) {
        printCrawlSummary(explorer, interrupted, seconds);
        const LinkCheckRun::Options check = LinkCheckRun::fromSettings(crawl.settings);
        const auto started = std::chrono::steady_clock::now();
        // After an interrupted crawl no link is checked and the count stays 0. The predicate lets
        // the checks stop as soon as Ctrl-C is seen.
        const int checked = interrupted
            ? 0
            : LinkCheckRun::run(explorer, &http, check, [] { return !CrawlRun::interrupted(); });
        const double checking
            = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        std::fprintf(stderr, "Links checked in %.2f s\n", checking);
        const std::vector<BrokenTarget> broken = BrokenLinkReport::collect(explorer);
        const std::vector<BrokenTarget> reported = sinceBaseline(broken, options);
        // Counts single links over all targets: two targets linked from 3 pages and 1 page give "2
        // broken targets, 4 broken links".
        size_t links = 0;
        for (const BrokenTarget& target : reported)
            links += target.links.size();
        std::fprintf(stderr, "%d %s checked; %zu broken %s, %zu broken %s\n", checked,
            checked == 1 ? "link" : "links", reported.size(), reported.size() == 1 ? "target" : "targets",
            links, links == 1 ? "link" : "links");
        printSilentHostSummary(http);
        if (writeReports(broken, reported, options) != 0)
            return 1;
        // Interruption during the crawl or during the checks both give 130, even though the
        // partial report has been written.
        if (interrupted || CrawlRun::interrupted())
            return 130;
        // With --baseline, only links the baseline lacks make the run fail.
        return reported.empty() ? 0 : 1;
    });
}

// A static object, so its constructor adds the command to cliCommands() before main runs, even
// inside the anonymous namespace.
CliCommandRegistration registration({ "check", "explore a site and report its broken links", runCheck });

} // namespace
