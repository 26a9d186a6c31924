#pragma once

#include "CliOption.h"

#include <string>
#include <vector>

class SiteExplorer;

// crawl's --save-map FILE [--with-source] [--author TEXT] [--description
// TEXT]: after the crawl, every site is saved as a site map, as the window's
// Create Site Map does with the root selected.
struct MapSaveOptions {
    std::string path; // empty: no map is saved
    bool withSource = false;
    std::string author;
    std::string description = "Trellisway Site map";

    // --save-map FILE, --with-source, --author TEXT and --description TEXT,
    // in the order of the help.
    std::vector<CliOption> options();
    // Checks the combination once all options are read; false with `error`.
    bool complete(std::string& error);

    // Saves every finished page of the explorer. Failures are told on
    // standard error with the texts the window shows. 0 on success, else 1.
    int save(SiteExplorer& explorer) const;

private:
    static CliOption::Store text(std::string& target, const char* name, size_t limit);
};
