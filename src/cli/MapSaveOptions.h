#pragma once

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

    // Takes the option at args[i] (and its value) when it is one of the four.
    // Returns 1 when it took it, 0 when it is not a map option, -1 with
    // `error` set when it is unusable.
    int take(const std::vector<std::string>& args, size_t& i, std::string& error);
    // Checks the combination once all options are read; false with `error`.
    bool complete(std::string& error);

    // Saves every finished page of the explorer. Failures are told on
    // standard error with the texts the window shows. 0 on success, else 1.
    int save(SiteExplorer& explorer) const;
};
