#pragma once

#include "CliOption.h"

#include "core/export/ExportFormat.h"

#include <string>
#include <vector>

class SiteExplorer;

// --format FORMAT and --links of the commands that export pages (export,
// crawl --export): the data formats are written here; the HTML tree needs
// the site tree and is the command's own.
struct ExportOptions {
    ExportFormat format = ExportFormat::Html;
    bool formatGiven = false;
    bool links = false;

    // --format FORMAT, one of the export formats, with the command's help.
    CliOption formatOption(std::string help);
    // --links, for the commands where it only shapes the export.
    CliOption linksOption();
    // --links goes with csv, json and jsonl only; false with `error`.
    bool complete(std::string& error) const;

    // Writes the finished pages of `explorer` in a data format into `path`.
    // 0 on success; 1 after a message on standard error.
    int write(const SiteExplorer& explorer, const std::string& path, const char* command) const;
};
