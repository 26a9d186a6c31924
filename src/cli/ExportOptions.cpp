/*
 * Builds the --format and --links options of an ExportOptions record, checks how they combine, and
 * hands data formats to DataExport. The accepted format names are split from
 * ExportFormats::namesList, so the choices follow that list.
 */
#include "ExportOptions.h"

#include "TerminalText.h"

#include "core/export/DataExport.h"

#include <algorithm>
#include <cstdio>

namespace {

// The format names, from "html|csv|...".
std::vector<std::string> formatNames()
{
    std::vector<std::string> names;
    std::string list = ExportFormats::namesList();
    // Looping while start is no greater than the size takes the name after the last bar too. For
    // example, "html|csv" yields "html" then "csv".
    for (size_t start = 0; start <= list.size();) {
        const size_t bar = std::min(list.find('|', start), list.size());
        names.push_back(list.substr(start, bar - start));
        start = bar + 1;
    }
    return names;
}

} // namespace

CliOption ExportOptions::formatOption(std::string help)
{
    return CliOption::value("--format", "FORMAT", std::move(help),
        [this](const std::string& name) {
            // The result of parse is not checked: oneOf has already limited the value to the
            // listed names.
            ExportFormats::parse(name, format);
            formatGiven = true;
            return std::string();
        })
        .missingAsEmpty()
        .oneOf(formatNames(), [](const std::string&) {
            return std::string("--format needs one of ") + ExportFormats::namesList();
        });
}

CliOption ExportOptions::linksOption()
{
    return CliOption::flag("--links",
        "csv: one row per link instead of per page; json, jsonl:\n"
        "each page with its links",
        [this] { links = true; });
}

bool ExportOptions::complete(std::string& error) const
{
    // Only the format given decides this check, so the result does not depend on whether --links
    // or --format came first.
    if (links && (format == ExportFormat::Html || format == ExportFormat::Sitemap)) {
        error = "--links goes with --format csv, json or jsonl";
        return false;
    }
    return true;
}

int ExportOptions::write(const SiteExplorer& explorer, const std::string& path, const char* command) const
{
    const int result = DataExport::write(explorer, format, links, path);
    // A message is printed only when DataExport reports failure. The result is returned unchanged.
    if (result != 0)
        std::fprintf(stderr, "trellisway-cli %s: could not write %s\n", command,
            TerminalText::quoted(path.c_str()).c_str());
    return result;
}
