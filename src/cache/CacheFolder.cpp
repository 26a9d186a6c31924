/*
 * Checks that an absolute cache folder exists, is a folder and is writable, and deletes stray page
 * files; folder paths end with '/' and are joined to names by concatenation.
 */
#include "cache/CacheFolder.h"

#include <dirent.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#include "cache/Cache.h"
#include "cache/CacheIndexFile.h"

int CacheFolder::prepare(const Str& folder)
{
    if (folder.len() == 0 || folder[0] != '/')
        return kCacheFolderRelative;
    // Looked at without its trailing '/', so that a file at the path shows
    // as what it is.
    std::string path(static_cast<const char*>(folder));
    if (path.size() > 1 && path.back() == '/')
        path.pop_back();
    // Errors are ignored here: the stat below decides, so a folder that already exists passes.
    std::error_code ignored;
    std::filesystem::create_directories(path, ignored);
    struct stat st;
    if (::stat(path.c_str(), &st) != 0)
        return kCacheFolderNotCreatable;
    if (!S_ISDIR(st.st_mode))
        return kCacheFolderNotAFolder;
    // Creating and deleting files inside the folder needs both write and search permission.
    if (::access(folder, W_OK | X_OK) != 0)
        return kCacheFolderReadOnly;
    return kCacheOk;
}

bool CacheFolder::hasPageFile(const Str& folder, const Str& name)
{
    Str path(folder);
    path.cat(name);
    struct stat st;
    // lstat keeps a symbolic link from counting as a page file.
    return ::lstat(path, &st) == 0 && S_ISREG(st.st_mode);
}

void CacheFolder::sweepPageFiles(const Str& folder, const std::unordered_set<std::string>& keep)
{
    DIR* dir = ::opendir(folder);
    if (!dir)
        return;
    while (const dirent* d = ::readdir(dir)) {
        const Str name(d->d_name);
        // The index and the lock file fail the name test, so they stay.
        if (!CacheIndexFile::isPageFileName(name) || keep.count(d->d_name))
            continue;
        if (hasPageFile(folder, name)) {
            Str path(folder);
            path.cat(name);
            ::unlink(path);
        }
    }
    ::closedir(dir);
}
