#pragma once

#include <string>

// The file formats a crawl or a site map is exported in.
enum class ExportFormat {
    Html, // the site tree as nested lists (TreeExport)
    Csv, // one row per page, or per link
    Json, // one document, links nested under their page
    JsonLines, // one page object per line
    Sitemap, // sitemaps.org XML of the done pages
};

namespace ExportFormats {

// The format named `name` ("html", "csv", "json", "jsonl", "sitemap"); false
// for any other name.
bool parse(const std::string& name, ExportFormat& out);
// "html|csv|json|jsonl|sitemap", for messages and usage texts.
const char* namesList();
// The format a file of this name is written in, by its extension (".csv",
// ".json", ".jsonl", ".xml"); Html for any other name.
ExportFormat forFileName(const std::string& fileName);
// The file types of the window's Save As, one per format, HTML first: the
// tree each page once (kTreeEachPageOnceFilter), then the tree as it is
// shown, a page again under every page that links to it.
const char* fileDialogFilters();
extern const char* const kTreeEachPageOnceFilter;
extern const char* const kTreeEveryRepeatFilter;

} // namespace ExportFormats
