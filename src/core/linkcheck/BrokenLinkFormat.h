#pragma once

#include "core/linkcheck/BrokenLinkReport.h"

#include <string>
#include <vector>

// The formats a broken-link report is written in, shared by `check
// --format` and the Broken Links window's Save As: their names, the file
// name extensions that choose them, and the writers.
class BrokenLinkFormat {
public:
    enum class Kind { Text, Csv, Json, Junit, Sarif, Markdown };

    // "text", "csv", "json", "junit", "sarif", "markdown".
    static std::vector<std::string> names();
    // False for a name that is none of them.
    static bool fromName(const std::string& name, Kind& kind);
    // By the file name's extension (any letter case): .csv, .json, .xml
    // (JUnit), .sarif, .md; text for any other.
    static Kind fromFileName(const std::string& path);
    // The file dialog's filter, one entry per format.
    static const char* saveFilter();
    // Whether the format points at the line of each link, which
    // BrokenLinkLines finds in the pages' sources.
    static bool wantsLines(Kind kind) { return kind == Kind::Sarif; }

    static std::string write(Kind kind, const std::vector<BrokenTarget>& targets);
};
