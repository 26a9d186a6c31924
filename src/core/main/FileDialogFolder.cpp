/*
 * Chooses the folder file dialogs open in and records the folder of each chosen file in the
 * settings store. start reads the stored folder and uses it only if it still is a directory, so a
 * folder deleted since falls back to documents, then home. remember stores the chosen file's
 * parent folder and flushes the store at once.
 */
#include "core/main/FileDialogFolder.h"

#include "platform/Registry.h"

#include <filesystem>
#include <system_error>
#include <utility>

namespace {

// A key of its own: a value under "Window" would read as a stored window
// placement.
const char* const kFoldersKey = "Software\\Corvenhall\\Trellisway\\FileDialogs";
const char* const kLastFolder = "LastFolder";

// The error_code overload makes a missing or unreadable path count as no folder instead of
// throwing.
bool isFolder(const std::string& path)
{
    std::error_code error;
    return !path.empty() && std::filesystem::is_directory(path, error);
}

} // namespace

FileDialogFolder::FileDialogFolder(Registry& store, std::string documents, std::string home)
    : m_store(store)
    , m_documents(std::move(documents))
    , m_home(std::move(home))
{
}

std::string FileDialogFolder::start() const
{
    std::string stored;
    // A result of 0 is taken as a successful read; anything else, or a stored path that is no
    // longer a directory, falls through to the defaults.
    if (m_store.getString(kFoldersKey, kLastFolder, stored, 4096) == 0 && isFolder(stored))
        return stored;
    return isFolder(m_documents) ? m_documents : m_home;
}

void FileDialogFolder::remember(const std::string& chosenFile)
{
    const std::filesystem::path path(chosenFile);
    // Relative paths and bare names such as "map.xml" are ignored, leaving the stored folder
    // unchanged.
    if (!path.is_absolute() || !path.has_parent_path())
        return;
    m_store.setString(kFoldersKey, kLastFolder, path.parent_path().string());
    m_store.flush();
}
