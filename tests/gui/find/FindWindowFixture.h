/*
 * Supplies Find dialogs whose answers are queued before a command runs, and a fixture that points
 * HOME at m_home's folder, explores the example site served by nginx, and creates Find windows
 * that the test owns. ScriptedFindDialogs takes one queued reply per call and records the folders
 * and questions it is given, so a test can check afterwards what the window asked.
 * FindWindowFixture passes those dialogs to every window it builds, together with the application,
 * the scripted message dialogs and the main window from WindowFixture. TearDown destroys the
 * windows first, then runs the base teardown, and restores HOME last.
 */
#pragma once

// A main window exploring the example site served by nginx, Find windows
// opened from it, and the Find window's dialogs answered from a script.

#include "support/NginxServer.h"
#include "support/WindowFixture.h"

#include "core/find/FindDialogs.h"
#include "gui/find/FindResultItemModel.h"
#include "gui/find/FindWindow.h"

#include <QTest>

#include <deque>
#include <memory>
#include <string>
#include <vector>

// Each answering method takes the front of its queue and removes it. An empty queue gives the
// Cancel or OK answer noted beside the field, so a test queues only the replies it cares about.
class ScriptedFindDialogs : public FindDialogs {
public:
    std::deque<std::string> criteriaToOpen; // empty: Cancel
    std::deque<SaveCriteriaRequest> saves; // empty: Cancel
    // Unlike the queues, this file is not consumed: every chooseReportFile call returns it until a
    // test changes it.
    std::string reportFile;
    std::deque<bool> answers; // to confirm(); empty: OK
    // Each entry is the title and the text joined by "|", so one string comparison checks both.
    std::vector<std::string> questions;
    // Holds the starting folder passed to the open and save dialogs, in call order;
    // chooseReportFile adds nothing here.
    std::vector<std::string> foldersShown;

    std::string chooseCriteriaToOpen(const std::string& folder) override
    {
        foldersShown.push_back(folder);
        if (criteriaToOpen.empty())
            return {};
        std::string path = criteriaToOpen.front();
        criteriaToOpen.pop_front();
        return path;
    }
    bool askSaveCriteria(SaveCriteriaRequest& request, const std::string& folder) override
    {
        foldersShown.push_back(folder);
        if (saves.empty())
            return false;
        // Overwrites the window's request with the queued one, so the file name, author and other
        // fields the window then uses all come from the test.
        request = saves.front();
        saves.pop_front();
        return true;
    }
    std::string chooseReportFile(const std::string&) override { return reportFile; }
    bool confirm(const std::string& title, const std::string& text) override
    {
        questions.push_back(title + "|" + text);
        if (answers.empty())
            return true;
        bool answer = answers.front();
        answers.pop_front();
        return answer;
    }
};

class FindWindowFixture : public WindowFixture {
protected:
    void SetUp() override
    {
        // Keeps the previous HOME so that TearDown can put it back.
        if (const char* home = std::getenv("HOME"))
            m_oldHome = home;
        // HOME is changed before the base SetUp runs, so the base setup and every later step see
        // m_home's folder as the home folder.
        setenv("HOME", m_home.path().c_str(), 1);
        WindowFixture::SetUp();
    }
    void TearDown() override
    {
        // The windows hold references to the application, the dialogs and the main window of the
        // base fixture, so they are destroyed before that fixture tears down.
        m_finds.clear();
        WindowFixture::TearDown();
        setenv("HOME", m_oldHome.c_str(), 1);
    }

    // Explores the example site to the end.
    bool exploreExampleSite()
    {
        // False here, or a failed copy or start, lets a test skip instead of fail when nginx
        // cannot be used.
        if (!NginxServer::available())
            return false;
        if (!m_nginx.copyTree(TW_SOURCE_DIR "/examples/site") || !m_nginx.start())
            return false;
        // True only when the site opened and the program then became idle, which means the crawl
        // has finished.
        return openSite(m_nginx.url("/index.html")) != nullptr && waitUntilIdle();
    }

    FindWindow& newFindWindow()
    {
        // Windows are kept as unique_ptrs, so a reference returned earlier stays valid when the
        // vector grows. Each window lives until TearDown.
        m_finds.push_back(std::make_unique<FindWindow>(*m_app, m_dialogs, m_findDialogs, m_window.get()));
        return *m_finds.back();
    }

    // Runs a search to its end and until every row is in the list.
    static bool search(FindWindow& window)
    {
        window.dispatch(kFindNow);
        // Rows reach the list after the search itself stops, so both conditions are needed.
        // Returns false if they are not met within 30 seconds.
        return QTest::qWaitFor([&] { return !window.searching() && window.pendingCount() == 0; }, 30000);
    }

    // Returns the text of column `which` for each row in the model's current order, which follows
    // any sort the user chose.
    static std::vector<std::string> column(FindWindow& window, int which)
    {
        std::vector<std::string> texts;
        const FindResultModel& rows = window.results()->rows();
        for (int i = 0; i < rows.count(); ++i)
            texts.push_back(rows.text(i, which));
        return texts;
    }

    ScriptedFindDialogs m_findDialogs;
    NginxServer m_nginx;
    std::vector<std::unique_ptr<FindWindow>> m_finds;
    std::string m_oldHome;
};
