#include "ExportOptions.h"

#include "TerminalText.h"

#include "core/export/DataExport.h"

#include <cstdio>

const char* const ExportOptions::kHelp
    = "  --format FORMAT      html (the site tree as nested lists), csv (one row per\n"
      "                       page; RFC 4180, UTF-8), json (one document), jsonl (one\n"
      "                       page per line) or sitemap (sitemaps.org XML of the done\n"
      "                       pages; over 50,000 pages it becomes a sitemap index of\n"
      "                       numbered files beside it)\n"
      "  --links              csv: one row per link instead of per page; json, jsonl:\n"
      "                       each page with its links\n";

int ExportOptions::take(const std::vector<std::string>& args, size_t& i, std::string& error)
{
    const std::string& arg = args[i];
    if (arg == "--links") {
        links = true;
        return 1;
    }
    if (arg != "--format")
        return 0;
    if (i + 1 >= args.size() || !ExportFormats::parse(args[i + 1], format)) {
        error = std::string("--format needs one of ") + ExportFormats::namesList();
        return -1;
    }
    ++i;
    formatGiven = true;
    return 1;
}

bool ExportOptions::complete(std::string& error) const
{
    if (links && (format == ExportFormat::Html || format == ExportFormat::Sitemap)) {
        error = "--links goes with --format csv, json or jsonl";
        return false;
    }
    return true;
}

int ExportOptions::write(const SiteExplorer& explorer, const std::string& path, const char* command) const
{
    const int result = DataExport::write(explorer, format, links, path);
    if (result != 0)
        std::fprintf(stderr, "trellisway-cli %s: could not write %s\n", command,
            TerminalText::quoted(path.c_str()).c_str());
    return result;
}
