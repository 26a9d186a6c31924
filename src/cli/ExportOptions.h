#pragma once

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

    // Takes --format (and its value) or --links at args[i]. Returns 1 when it
    // took it, 0 when it is neither, -1 with `error` set when it is unusable.
    int take(const std::vector<std::string>& args, size_t& i, std::string& error);
    // --links goes with csv, json and jsonl only; false with `error`.
    bool complete(std::string& error) const;

    // Writes the finished pages of `explorer` in a data format into `path`.
    // 0 on success; 1 after a message on standard error.
    int write(const SiteExplorer& explorer, const std::string& path, const char* command) const;

    // The usage lines of the two options.
    static const char* const kHelp;
};
