#pragma once

#include <string>

// What the Create Site Map dialog gives back.
struct SiteMapRequest {
    std::string fileName;
    bool includeSource = false;
    std::string author;
    std::string description = "Trellisway Site map";

    static constexpr int kMaxFileName = 259;
    static constexpr int kMaxAuthor = 40;
    static constexpr int kMaxDescription = 100;

    // The file name to write: ".web" appended unless it already ends in it
    // (compared with case).
    std::string mapPath() const;
};
