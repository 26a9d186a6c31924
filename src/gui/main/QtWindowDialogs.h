#pragma once

#include "core/main/FileDialogFolder.h"
#include "core/main/WindowDialogs.h"

#include <memory>

class QWidget;

// The window's dialogs and desktop services as the user meets them: Qt
// dialogs and message boxes, the desktop's URL handler or the custom
// browser, the bell.
class QtWindowDialogs : public WindowDialogs {
public:
    void setOwner(QWidget* owner) { m_owner = owner; }
    // The settings that keep the folder the file dialogs start in (the
    // window remembers the files chosen).
    void setStore(Registry& store);

    bool askAddress(const std::vector<Str>& history, std::string& text) override;
    std::string chooseMapToOpen() override;
    std::string chooseMapToCompare() override;
    bool askSiteMap(SiteMapRequest& request) override;
    std::string chooseExportFile(bool& eachPageOnce) override;
    std::string chooseLinkTarget(
        const std::string& title, const std::string& fileName, const std::string& filter) override;
    bool askCredentials(const std::string& realm, std::string& user, std::string& password) override;
    void showMessage(Icon icon, const std::string& title, const std::string& text) override;
    bool confirm(const std::string& title, const std::string& text, const std::string& yes) override;
    SaveChoice askSaveBeforeClosing() override;
    void showAbout() override;
    bool openInBrowser(const BrowserCommand& command) override;
    void beep() override;

private:
    std::string startFolder() const;

    QWidget* m_owner = nullptr;
    std::unique_ptr<FileDialogFolder> m_folders;
};
