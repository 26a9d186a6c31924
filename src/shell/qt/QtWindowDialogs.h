#pragma once

#include "shell/WindowDialogs.h"

class QWidget;

// The window's dialogs and desktop services as the user meets them: Qt
// dialogs and message boxes, the desktop's URL handler or the custom
// browser, the bell.
class QtWindowDialogs : public WindowDialogs {
public:
    void setOwner(QWidget* owner) { m_owner = owner; }

    bool askAddress(const std::vector<Str>& history, std::string& text) override;
    std::string chooseMapToOpen() override;
    bool askSiteMap(SiteMapRequest& request) override;
    std::string chooseExportFile() override;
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
    QWidget* m_owner = nullptr;
};
