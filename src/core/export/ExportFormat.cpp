/*
 * Maps export format names and file extensions to ExportFormat through one table, and supplies the
 * list of names and the file dialog filters as fixed strings.
 */
#include "core/export/ExportFormat.h"

namespace {

struct Named {
    const char* name;
    ExportFormat format;
    const char* extension;
};

const Named kNames[] = {
    { "html", ExportFormat::Html, ".html" },
    { "csv", ExportFormat::Csv, ".csv" },
    { "json", ExportFormat::Json, ".json" },
    { "jsonl", ExportFormat::JsonLines, ".jsonl" },
    { "sitemap", ExportFormat::Sitemap, ".xml" },
};

} // namespace

bool ExportFormats::parse(const std::string& name, ExportFormat& out)
{
    for (const Named& named : kNames) {
        // Names match exactly and case-sensitively, so "CSV" is rejected.
        if (name == named.name) {
            out = named.format;
            return true;
        }
    }
    return false;
}

const char* ExportFormats::namesList()
{
    // Written out by hand, so it must be kept in line with the names in kNames.
    return "html|csv|json|jsonl|sitemap";
}

ExportFormat ExportFormats::forFileName(const std::string& fileName)
{
    std::string lower;
    for (char c : fileName)
        lower += c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    for (const Named& named : kNames) {
        const std::string extension = named.extension;
        // The name must be longer than the extension, so a bare ".csv" falls through to Html.
        if (lower.size() > extension.size()
            && lower.compare(lower.size() - extension.size(), extension.size(), extension) == 0)
            return named.format;
    }
    // An unknown or missing extension defaults to the HTML tree.
    return ExportFormat::Html;
}

const char* const ExportFormats::kTreeEachPageOnceFilter = "HTML tree, each page once (*.htm *.html)";
const char* const ExportFormats::kTreeEveryRepeatFilter
    = "HTML tree, a page under every page linking to it (*.htm *.html)";

const char* ExportFormats::fileDialogFilters()
{
    // Built once, on the first call; because it is static, the returned pointer stays valid for
    // the rest of the program.
    static const std::string filters = std::string(kTreeEachPageOnceFilter) + ";;" + kTreeEveryRepeatFilter
        + ";;CSV File (*.csv);;JSON File (*.json);;JSON Lines File (*.jsonl);;Sitemap (*.xml)";
    return filters.c_str();
}
