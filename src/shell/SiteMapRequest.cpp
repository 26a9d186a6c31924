/*
 * Appends the ".web" extension with case kept, so "map.WEB" becomes "map.WEB.web".
 */
#include "shell/SiteMapRequest.h"

std::string SiteMapRequest::mapPath() const
{
    const std::string extension = ".web";
    if (fileName.size() >= extension.size() && fileName.ends_with(extension))
        return fileName;
    return fileName + extension;
}
