#pragma once

#include "support/TempDir.h"

#include "core/app/Application.h"
#include "core/main/CommandTable.h"
#include "core/main/WindowDialogs.h"
#include "core/tree/SiteTreeModel.h"
#include "core/tree/TreeCommands.h"
#include "core/tree/TreeItem.h"
#include "gui/main/MainWindow.h"
#include "site/WebPage.h"

#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <memory>
#include <string>
#include <vector>

// Answers the window's dialogs from a script and records what it was asked
// to show, so commands run without a person at the screen.
class ScriptedDialogs : public WindowDialogs {
public:
    struct Message {
        Icon icon;
        std::string title;
        std::string text;
    };

    std::deque<std::string> addresses; // Open Location entries; empty: Cancel
    std::vector<std::vector<std::string>> historiesShown;
    std::string mapToOpen;
    std::string mapToCompare;
    std::deque<SiteMapRequest> siteMaps; // an empty folder keeps the one offered
    std::vector<std::string> foldersOffered;
    std::string exportFile;
    std::string linkTarget; // what the save dialog for a link answers
    std::vector<std::string> linkTargetsAsked; // "title|proposed name"
    std::deque<std::pair<std::string, std::string>> credentials; // empty: Cancel
    std::vector<std::string> realmsAsked;
    std::vector<Message> messages;
    bool exportOnceOffered = false; // the tree type Save As offered first
    int exportOnceChoice = -1; // the one chosen: 1 each page once, 0 every repeat, -1 as offered
    std::vector<BrowserCommand> launched;
    bool browserStarts = true; // what starting the browser gives
    std::vector<std::string> questions; // "title|text|yes" of each confirm()
    bool confirmAnswer = true;
    int closingAsks = 0; // askSaveBeforeClosing() calls
    SaveChoice closingAnswer = SaveChoice::kDiscard;
    int abouts = 0;
    int beeps = 0;

    bool askAddress(const std::vector<Str>& history, std::string& text) override
    {
        std::vector<std::string> shown;
        for (const Str& entry : history)
            shown.emplace_back(static_cast<const char*>(entry));
        historiesShown.push_back(shown);
        if (addresses.empty())
            return false;
        text = addresses.front();
        addresses.pop_front();
        return true;
    }
    std::string chooseMapToOpen() override { return mapToOpen; }
    std::string chooseMapToCompare() override { return mapToCompare; }
    bool askSiteMap(SiteMapRequest& request) override
    {
        foldersOffered.push_back(request.folder);
        if (siteMaps.empty())
            return false;
        const std::string folder = request.folder;
        request = siteMaps.front();
        if (request.folder.empty())
            request.folder = folder;
        siteMaps.pop_front();
        return true;
    }
    std::string chooseExportFile(bool& eachPageOnce) override
    {
        exportOnceOffered = eachPageOnce;
        if (exportOnceChoice >= 0)
            eachPageOnce = exportOnceChoice == 1;
        return exportFile;
    }
    std::string chooseLinkTarget(
        const std::string& title, const std::string& fileName, const std::string&) override
    {
        linkTargetsAsked.push_back(title + "|" + fileName);
        return linkTarget;
    }
    bool askCredentials(const std::string& realm, std::string& user, std::string& password) override
    {
        realmsAsked.push_back(realm);
        if (credentials.empty())
            return false;
        user = credentials.front().first;
        password = credentials.front().second;
        credentials.pop_front();
        return true;
    }
    void showMessage(Icon icon, const std::string& title, const std::string& text) override
    {
        messages.push_back({ icon, title, text });
    }
    bool confirm(const std::string& title, const std::string& text, const std::string& yes) override
    {
        questions.push_back(title + "|" + text + "|" + yes);
        return confirmAnswer;
    }
    SaveChoice askSaveBeforeClosing() override
    {
        ++closingAsks;
        return closingAnswer;
    }
    void showAbout() override { ++abouts; }
    bool openInBrowser(const BrowserCommand& command) override
    {
        launched.push_back(command);
        return browserStarts;
    }
    void beep() override { ++beeps; }
};

// A window on the offscreen platform with settings, cache and runtime folders
// of its own, so tests neither read nor change the user's.
class WindowFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* variable :
            { "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME", "XDG_RUNTIME_DIR" })
            setenv(variable, (m_home.path() + "/" + variable).c_str(), 1);
        makeWindow();
    }
    void TearDown() override { closeWindow(); }

    void makeWindow()
    {
        Application::Setup setup;
        setup.registryFile = m_home.file("trellisway.conf");
        m_app = std::make_unique<Application>(setup);
        m_app->start();
        m_window = std::make_unique<MainWindow>(*m_app, m_dialogs);
    }
    void closeWindow()
    {
        if (m_window)
            m_window->close();
        if (m_app)
            m_app->shutdown();
        m_window.reset();
        m_app.reset();
    }

    SiteTreeModel& tree() { return m_app->tree(); }
    bool enabled(int id) { return m_window->action(id)->isEnabled(); }

    // Opens a site through the Open Location command.
    TreeItem* openSite(const std::string& address)
    {
        m_dialogs.addresses.push_back(address);
        m_window->dispatch(kCmdOpenSite);
        return tree().selected();
    }
    // Runs the event loop until the exploration is complete (at most 60 s).
    bool waitUntilIdle()
    {
        return QTest::qWaitFor([this] { return !m_window->busy(); }, 60000);
    }

    // Each item's text, indented by its depth, in pre-order.
    std::string treeText()
    {
        std::string out;
        for (const TreeItem* item : subtreeInPreOrder(tree().root())) {
            out += std::string(2 * (SiteTreeModel::levelOf(item) + 1), ' ');
            out += static_cast<const char*>(tree().itemText(item));
            out += "\n";
        }
        return out;
    }

    TempDir m_home { "tw-window" };
    ScriptedDialogs m_dialogs;
    std::unique_ptr<Application> m_app;
    std::unique_ptr<MainWindow> m_window;
};
