// trellisway-cli diff OLD.web NEW.web: what changed on a site between two
// explorations saved as site maps, for a CI job or a person to review.
#include "CliCommand.h"
#include "CommandCache.h"
#include "OpenedMap.h"
#include "OptionReader.h"
#include "OptionTable.h"
#include "OutputFile.h"
#include "TerminalText.h"

#include "core/compare/SiteComparison.h"
#include "core/compare/SiteComparisonReport.h"
#include "foundation/Str.h"
#include "foundation/WholeFile.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

// Joined with the table's help text and kUsageTail in parseOptions to make the --help text.
const char* const kUsageHead
    = "Usage: trellisway-cli diff [OPTIONS] OLD.web NEW.web\n"
      "\n"
      "Compares two site maps of a site, saved by earlier explorations, matching\n"
      "pages by address: pages added and removed, pages whose status, title or size\n"
      "(by more than 10 %) changed, links broken in NEW that were not in OLD and\n"
      "links fixed since. A link is broken when the page it leads to failed or\n"
      "answered 400 or above, as in the Broken Links report. The facts kept beside\n"
      "each map (FILE.web.pages) are read too.\n"
      "\n";
const char* const kUsageTail = "\n"
                               "Exit status: 0 when nothing changed, 1 when something did (or the report\n"
                               "could not be written), 2 for unusable arguments or a site map that cannot\n"
                               "be read.\n";

enum class Format { Text, Json, Csv };

struct Options {
    // Filled by the operand reader in command-line order, so maps[0] is the older map and maps[1]
    // the newer.
    std::vector<std::string> maps;
    Format format = Format::Text;
    std::string output;
};

int fail(int status, const std::string& message)
{
    std::fprintf(stderr, "trellisway-cli diff: %s\n", message.c_str());
    return status;
}

void addOptions(OptionTable& table, Options& options)
{
    table.add(CliOption::value("--format", "FORMAT",
        "text (default: a heading per kind of change, a line per\n"
        "change), json or csv",
        [&options](const std::string& value) {
            // oneOf limits the value to three words, so the final Text branch is taken only for
            // "text".
            options.format = value == "json" ? Format::Json : value == "csv" ? Format::Csv : Format::Text;
            return std::string();
        })
                  .refuseEmpty()
                  .oneOf({ "text", "json", "csv" }));
    table.add(CliOption::value("--output", "FILE", "write the report to FILE instead of standard output",
        [&options](const std::string& path) {
            options.output = path;
            return std::string();
        }).refuseEmpty());
    table.add(CliOption::helpLine("show this help"));
}

// -1 to go on, else the exit status.
int parseOptions(const std::vector<std::string>& args, Options& options)
{
    OptionTable table("diff");
    table.group("Options:\n", 19);
    addOptions(table, options);
    // A third operand is refused, so after reading there can be 0, 1 or 2 maps, and fewer than two
    // is reported just below.
    const auto operand = [&options](const std::string& word) {
        if (options.maps.size() == 2)
            return std::string("only two site maps may be given");
        options.maps.push_back(word);
        return std::string();
    };
    if (int status
        = OptionReader::readOrExit(table, args, operand, kUsageHead + table.helpText() + kUsageTail);
        status >= 0)
        return status;
    if (options.maps.size() != 2)
        return fail(2, "two site maps are needed, the older first; see 'trellisway-cli diff --help'");
    if (!options.output.empty()) {
        // The two map paths go along with the report's path to the output check.
        if (std::string problem = outputFileProblem("the report", options.output, options.maps);
            !problem.empty())
            return fail(2, problem);
    }
    return -1;
}

std::string report(const SiteComparison& comparison, Format format)
{
    switch (format) {
    case Format::Json:
        return SiteComparisonReport::json(comparison);
    case Format::Csv:
        return SiteComparisonReport::csv(comparison);
    case Format::Text:
        break;
    }
    // The Text case falls out of the switch to this line.
    return SiteComparisonReport::text(comparison);
}

int writeReport(const SiteComparison& comparison, const Options& options)
{
    const std::string text = report(comparison, options.format);
    if (options.output.empty()) {
        std::fwrite(text.data(), 1, text.size(), stdout);
        std::fflush(stdout);
    } else if (writeWholeFile(Str(options.output.c_str()), text.data(), text.size()) != 0) {
        return fail(1, "could not write " + TerminalText::quoted(options.output.c_str()));
    }
    // After a report is written, the status tells whether anything changed: 0 for no changes, 1
    // for any. A failed write gives 1 as well.
    return comparison.total() == 0 ? 0 : 1;
}

// The pages and broken links of a map, or an empty pointer with `error` set.
std::unique_ptr<SiteSnapshot> snapshotOf(const std::string& path, std::string& error)
{
    // The snapshot is copied out of the map's explorer before `map` is destroyed when the function
    // returns.
    OpenedMap map;
    if (map.open(path, error) != 0)
        return nullptr;
    return std::make_unique<SiteSnapshot>(SiteSnapshot::of(map.explorer()));
}

int compareMaps(const Options& options)
{
    std::string error;
    // The older map is read first. If either cannot be read, the status is 2 and nothing is
    // compared; the error text is reused for both maps.
    const std::unique_ptr<SiteSnapshot> before = snapshotOf(options.maps[0], error);
    if (!before)
        return fail(2, error);
    const std::unique_ptr<SiteSnapshot> after = snapshotOf(options.maps[1], error);
    if (!after)
        return fail(2, error);
    return writeReport(SiteComparison::compare(*before, *after), options);
}

int runDiff(const std::vector<std::string>& args)
{
    Options options;
    if (int status = parseOptions(args, options); status >= 0)
        return status;
    // An empty folder starts the page cache from the saved settings alone. runWithSavedCache
    // returns 2 when the cache cannot start, else the comparison's status.
    return runWithSavedCache("diff", "", [&](const GlobalSettings&) { return compareMaps(options); });
}

// Constructed at program start with the command's name, its one-line description and runDiff.
CliCommandRegistration registration(
    { "diff", "compare two site maps: pages added, removed, changed, links broken", runDiff });

} // namespace
