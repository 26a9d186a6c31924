#pragma once

#include <string>

// What the Create Site Map dialog gives back.
struct SiteMapRequest {
    std::string fileName;
    bool includeSource = false;
    std::string author;
    std::string description = "Trellisway Site map";
    // The folder a relative file name is taken to be in (empty: the current
    // folder).
    std::string folder;

    static constexpr int kMaxFileName = 259;
    static constexpr int kMaxAuthor = 40;
    static constexpr int kMaxDescription = 100;

    // The file to write: the file name in `folder` unless it is absolute,
    // ".web" appended unless it already ends in it (compared with case).
    std::string mapPath() const;
    // The folder of a path, for the next request.
    static std::string folderOf(const std::string& path);
};
