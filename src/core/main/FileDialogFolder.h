#pragma once

#include <string>

class Registry;

// The folder every file dialog of the program starts in: the folder of the
// file last chosen in any of them, kept in the settings, or the user's
// documents folder the first time (the home folder when there is none).
class FileDialogFolder {
public:
    // `documents` and `home` are the desktop's folders (QStandardPaths in
    // the window, fixed folders in tests).
    FileDialogFolder(Registry& store, std::string documents, std::string home);

    // The folder to start in; always one that exists when any does.
    std::string start() const;
    // Remembers the folder of a file the user chose (an absolute path).
    void remember(const std::string& chosenFile);

private:
    Registry& m_store;
    std::string m_documents;
    std::string m_home;
};
