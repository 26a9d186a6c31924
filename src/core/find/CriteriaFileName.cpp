/*
 * Keeps the folder that relative criteria file names are resolved in, and moves that folder to the
 * one of each absolute path passed to used.
 */
#include "core/find/CriteriaFileName.h"

#include <cstdlib>

namespace {

const std::string kExtension = ".ifc";

} // namespace

CriteriaFileName::CriteriaFileName()
{
    const char* home = std::getenv("HOME");
    m_folder = home && home[0] == '/' ? home : "/";
}

std::string CriteriaFileName::resolve(const std::string& typed) const
{
    // An empty or absolute name comes back unchanged.
    if (typed.empty() || typed[0] == '/')
        return typed;
    if (m_folder.ends_with('/'))
        return m_folder + typed;
    return m_folder + "/" + typed;
}

std::string CriteriaFileName::resolveForSave(const std::string& typed) const
{
    if (typed.empty())
        return typed;
    std::string path = resolve(typed);
    if (!path.ends_with(kExtension))
        path += kExtension;
    return path;
}

void CriteriaFileName::used(const std::string& path)
{
    const size_t slash = path.rfind('/');
    if (path.empty() || path[0] != '/' || slash == std::string::npos)
        return;
    // "/x.ifc" gives "/", and "/data/x.ifc" gives "/data", with no trailing slash; resolve adds
    // the slash.
    m_folder = slash == 0 ? "/" : path.substr(0, slash);
}
