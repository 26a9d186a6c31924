// trellisway-cli check URL: crawls a site, checks the links the crawl did not
// follow, and prints the broken ones grouped by target, for a CI job to gate on.
#include "CliCommand.h"
#include "CrawlRun.h"
#include "OptionTable.h"
#include "OutputFile.h"
#include "TerminalText.h"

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

const char* const kUsageHead
    = "Usage: trellisway-cli check [OPTIONS] URL\n"
      "\n"
      "Explores the site behind URL, checks the links inside it that lead to what is\n"
      "not an HTML page (images, style sheets, scripts, documents) with HEAD requests,\n"
      "and prints every broken link grouped by its target: the status or error, then\n"
      "each page that links to it with the link's name. Pages of the site that failed\n"
      "count as broken targets. Without options the saved settings apply.\n"
      "\n";
const char* const kUsageTail
    = "\n"
      "Exit status: 0 when nothing is broken, 1 when something is (or the report\n"
      "could not be written), 2 for unusable arguments or settings, 130 when Ctrl-C\n"
      "stopped the crawl or the checks.\n";

enum class ReportFormat { Text, Csv, Json };

struct Options {
    ReportFormat format = ReportFormat::Text;
    std::string output;
};

void addReportOptions(OptionTable& table, Options& options)
{
    table.add(CliOption::value("--format", "FORMAT",
        "text (default: 'status TAB target', then 'TAB page TAB\n"
        "link name' per link), csv or json",
        [&options](const std::string& value) {
            options.format = value == "text" ? ReportFormat::Text
                : value == "csv"             ? ReportFormat::Csv
                                             : ReportFormat::Json;
            return std::string();
        })
                  .refuseEmpty()
                  .oneOf({ "text", "csv", "json" }));
    table.add(CliOption::value("--output", "FILE", "write the report to FILE instead of standard output",
        [&options](const std::string& path) {
            options.output = path;
            return std::string();
        }).refuseEmpty());
    table.add(CliOption::helpLine("show this help"));
}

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
    if (!options.output.empty()) {
        if (std::string problem = outputFileProblem("the report", options.output); !problem.empty())
            return crawl.fail(problem);
    }
    return -1;
}

std::string report(const std::vector<BrokenTarget>& broken, ReportFormat format)
{
    switch (format) {
    case ReportFormat::Csv:
        return BrokenLinkReport::csv(broken);
    case ReportFormat::Json:
        return BrokenLinkReport::json(broken);
    default:
        return BrokenLinkReport::text(broken);
    }
}

int writeReport(const std::string& text, const Options& options)
{
    if (options.output.empty()) {
        std::fwrite(text.data(), 1, text.size(), stdout);
        std::fflush(stdout);
        return 0;
    }
    if (writeWholeFile(Str(options.output.c_str()), text.data(), text.size()) == 0)
        return 0;
    std::fprintf(stderr, "trellisway-cli check: could not write %s\n",
        TerminalText::quoted(options.output.c_str()).c_str());
    return 1;
}

int runCheck(const std::vector<std::string>& args)
{
    CrawlRun crawl("check");
    Options options;
    int status = parseOptions(args, options, crawl);
    if (status >= 0)
        return status;
    return crawl.run([&](SiteExplorer& explorer, const HttpSettings& http, bool interrupted, double seconds) {
        printCrawlSummary(explorer, interrupted, seconds);
        const LinkCheckRun::Options check = LinkCheckRun::fromSettings(crawl.settings);
        const auto started = std::chrono::steady_clock::now();
        const int checked = interrupted
            ? 0
            : LinkCheckRun::run(explorer, &http, check, [] { return !CrawlRun::interrupted(); });
        const double checking
            = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        std::fprintf(stderr, "Links checked in %.2f s\n", checking);
        const std::vector<BrokenTarget> broken = BrokenLinkReport::collect(explorer);
        size_t links = 0;
        for (const BrokenTarget& target : broken)
            links += target.links.size();
        std::fprintf(stderr, "%d links checked; %zu broken targets, %zu broken links\n", checked,
            broken.size(), links);
        printSilentHostSummary(http);
        if (writeReport(report(broken, options.format), options) != 0)
            return 1;
        if (interrupted || CrawlRun::interrupted())
            return 130;
        return broken.empty() ? 0 : 1;
    });
}

CliCommandRegistration registration({ "check", "explore a site and report its broken links", runCheck });

} // namespace
