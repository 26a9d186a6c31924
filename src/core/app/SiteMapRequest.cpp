/*
 * Builds the site-map file path from the dialog's name and folder, and gives the folder of a path
 * for the next request.
 */
#include "core/app/SiteMapRequest.h"

#include <filesystem>

std::string SiteMapRequest::mapPath() const
{
    std::string path = fileName;
    // A leading '/' marks an absolute name; folder "/maps" with "site" gives "/maps/site.web".
    if (!folder.empty() && !path.empty() && path.front() != '/')
        path = (std::filesystem::path(folder) / path).string();
    const std::string extension = ".web";
    if (path.size() >= extension.size() && path.ends_with(extension))
        return path;
    return path + extension;
}

std::string SiteMapRequest::folderOf(const std::string& path)
{
    return std::filesystem::path(path).parent_path().string();
}
