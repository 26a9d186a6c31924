// The window's everyday paths on a small site served from loopback: saving a
// map from any page of a site, what Save As says, where the file dialogs
// start, opening a site or a map that is already open.
#include "support/WindowFixture.h"

#include "support/FaultServer.h"
#include "support/ScopedEnv.h"

#include "gui/find/FindWindow.h"
#include "gui/linkcheck/BrokenLinksWindow.h"
#include "site/SiteMapFile.h"

#include <QAction>
#include <QLabel>
#include <QScreen>
#include <QSplitter>
#include <QStackedWidget>
#include <QStatusBar>

#include <filesystem>

namespace {

using Icon = WindowDialogs::Icon;

class MainWindowEverydayTest : public WindowFixture {
protected:
    // A site of two pages: the start page and the page it links to.
    TreeItem* exploredSite()
    {
        TreeItem* site = openSite(m_server.url("/index.html"));
        EXPECT_NE(site, nullptr);
        EXPECT_TRUE(waitUntilIdle());
        return site;
    }
    TreeItem* firstChild(TreeItem* item)
    {
        EXPECT_TRUE(item && item->hasChildren());
        return item && item->hasChildren() ? item->children.front() : nullptr;
    }
    void saveMapAs(const std::string& path)
    {
        SiteMapRequest request;
        request.fileName = path;
        m_dialogs.siteMaps.push_back(request);
        m_window->dispatch(kCmdSaveMap);
    }

    FaultServer m_server { FaultServer::reply(
        "HTTP/1.0 200 OK\r\nContent-Type: text/html\r\n\r\n<title>Club</title><a href=\"a.html\">A</a>") };
};

// Save Map is there for every page of a finished site and saves the site it
// belongs to; its status tip says why it is disabled otherwise.
TEST_F(MainWindowEverydayTest, SaveMapSavesTheSiteOfAnySelectedPage)
{
    ASSERT_TRUE(m_server.ok());
    EXPECT_EQ(m_window->action(kCmdSaveMap)->statusTip(), "Save Map is disabled: open a site first");
    TreeItem* page = firstChild(exploredSite());
    ASSERT_NE(page, nullptr);
    tree().select(page);
    EXPECT_TRUE(enabled(kCmdSaveMap));
    EXPECT_EQ(m_window->action(kCmdSaveMap)->statusTip(), "Save the selected site as a site map");

    saveMapAs(m_home.file("club"));
    EXPECT_TRUE(m_dialogs.messages.empty()) << m_dialogs.messages.front().text;
    ASSERT_TRUE(std::filesystem::exists(m_home.file("club.web")));

    // The map holds the whole site: opened alone it brings both pages.
    m_window->dispatch(kCmdRemoveAll);
    m_dialogs.mapToOpen = m_home.file("club.web");
    m_window->dispatch(kCmdOpenMap);
    ASSERT_EQ(tree().root()->children.size(), 1u);
    EXPECT_EQ(m_app->explorer().pages.len(), 2);
}

// A saved export is confirmed in the status bar; a browser that does not
// start is a separate note that names where to choose another.
TEST_F(MainWindowEverydayTest, SaveAsSaysTheSaveSucceededApartFromTheBrowser)
{
    ASSERT_TRUE(m_server.ok());
    exploredSite();
    m_dialogs.browserStarts = false;
    m_dialogs.exportFile = m_home.file("tree.htm");
    m_window->dispatch(kCmdSaveAs);

    const std::string status = m_window->statusBar()->currentMessage().toStdString();
    EXPECT_TRUE(status.starts_with("Saved " + m_dialogs.exportFile + " (")) << status;
    EXPECT_TRUE(status.ends_with(" bytes)") || status.ends_with(" KB)")) << status;
    ASSERT_EQ(m_dialogs.messages.size(), 1u);
    EXPECT_EQ(m_dialogs.messages[0].icon, Icon::kInformation);
    EXPECT_EQ(m_dialogs.messages[0].title, "Trellisway");
    EXPECT_NE(m_dialogs.messages[0].text.find("saved in " + m_dialogs.exportFile), std::string::npos);
    EXPECT_NE(m_dialogs.messages[0].text.find("Browser page of View > Options"), std::string::npos);

    m_dialogs.exportFile = m_home.file("t.htm");
    ASSERT_TRUE(std::filesystem::create_directory(m_dialogs.exportFile)); // cannot be written
    m_window->dispatch(kCmdSaveAs);
    ASSERT_EQ(m_dialogs.messages.size(), 2u);
    EXPECT_EQ(m_dialogs.messages[1].icon, Icon::kWarning);
    EXPECT_EQ(m_dialogs.messages[1].text, "Could not write " + m_dialogs.exportFile + ".");
}

// Save As offers the tree with each page once to a new user, and then the
// tree type chosen last.
TEST_F(MainWindowEverydayTest, SaveAsOffersEachPageOnceThenTheLastChoice)
{
    ASSERT_TRUE(m_server.ok());
    exploredSite();
    m_app->settings().autoLaunch = 0;
    m_dialogs.exportFile = m_home.file("tree.htm");
    m_window->dispatch(kCmdSaveAs);
    EXPECT_TRUE(m_dialogs.exportOnceOffered);
    m_dialogs.exportOnceChoice = 0;
    m_window->dispatch(kCmdSaveAs);
    m_dialogs.exportOnceChoice = -1;
    m_window->dispatch(kCmdSaveAs);
    EXPECT_FALSE(m_dialogs.exportOnceOffered);
    // A data format leaves the tree's choice as it was.
    m_dialogs.exportFile = m_home.file("pages.csv");
    m_dialogs.exportOnceChoice = 1;
    m_window->dispatch(kCmdSaveAs);
    m_dialogs.exportFile = m_home.file("tree.htm");
    m_window->dispatch(kCmdSaveAs);
    EXPECT_FALSE(m_dialogs.exportOnceOffered);
    EXPECT_TRUE(m_dialogs.messages.empty());
}

// Every file dialog starts where the last one left off, also after a
// restart; the documents folder the first time.
TEST_F(MainWindowEverydayTest, FileDialogsStartInTheFolderLastUsed)
{
    ASSERT_TRUE(m_server.ok());
    const std::string home = m_home.file("home");
    ASSERT_TRUE(std::filesystem::create_directories(home + "/Documents"));
    ScopedEnv homeVariable("HOME", home.c_str());
    exploredSite();

    saveMapAs("first");
    EXPECT_TRUE(std::filesystem::exists(home + "/Documents/first.web"))
        << "a bare name goes to the folder shown";

    ASSERT_TRUE(std::filesystem::create_directory(m_home.file("exports")));
    m_dialogs.exportFile = m_home.file("exports/tree.csv");
    m_window->dispatch(kCmdSaveAs);
    saveMapAs("second");
    EXPECT_TRUE(std::filesystem::exists(m_home.file("exports/second.web")));

    closeWindow();
    makeWindow();
    exploredSite();
    saveMapAs("third");
    EXPECT_EQ(m_dialogs.foldersOffered,
        (std::vector<std::string> { home + "/Documents", m_home.file("exports"), m_home.file("exports") }));
}

// Opening an address that is open selects that site and explores it again;
// opening a map of an open site offers to replace it.
TEST_F(MainWindowEverydayTest, AnOpenSiteOrMapIsReusedNotAddedTwice)
{
    ASSERT_TRUE(m_server.ok());
    TreeItem* site = exploredSite();
    tree().select(firstChild(site));
    TreeItem* again = openSite(m_server.url("/index.html"));
    EXPECT_EQ(again, site);
    EXPECT_EQ(tree().root()->children.size(), 1u);
    EXPECT_EQ(tree().selected(), site);
    EXPECT_TRUE(waitUntilIdle());
    EXPECT_EQ(m_app->explorer().pages.len(), 2);

    saveMapAs(m_home.file("club"));
    m_dialogs.mapToOpen = m_home.file("club.web");
    m_dialogs.confirmAnswer = false;
    m_window->dispatch(kCmdOpenMap);
    ASSERT_EQ(m_dialogs.questions.size(), 1u);
    EXPECT_TRUE(m_dialogs.questions[0].starts_with("Open Map|The site map " + m_dialogs.mapToOpen))
        << m_dialogs.questions[0];
    EXPECT_TRUE(m_dialogs.questions[0].ends_with("|&Replace"));
    EXPECT_TRUE(m_dialogs.messages.empty()) << "kept as it was, without a complaint";
    EXPECT_EQ(tree().root()->children.front(), site);

    m_dialogs.confirmAnswer = true;
    m_window->dispatch(kCmdOpenMap);
    EXPECT_TRUE(m_dialogs.messages.empty()) << m_dialogs.messages.front().text;
    ASSERT_EQ(tree().root()->children.size(), 1u);
    EXPECT_EQ(m_app->explorer().pages.len(), 2);
    EXPECT_FALSE(m_window->busy()) << "the map's pages replaced the site";
    EXPECT_TRUE(tree().root()->expanded) << "in sight as the old site was";
}

// A menu's hover text takes the address's place instead of being drawn over
// it; the counts on the right are the selected site's own.
TEST_F(MainWindowEverydayTest, StatusBarShowsHoverTextsAloneAndTheSelectedSitesSummary)
{
    ASSERT_TRUE(m_server.ok());
    FaultServer single(
        FaultServer::reply("HTTP/1.0 200 OK\r\nContent-Type: text/html\r\n\r\n<title>One</title>"));
    ASSERT_TRUE(single.ok());
    m_window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
    TreeItem* club = exploredSite();
    TreeItem* one = openSite(single.url("/index.html"));
    ASSERT_TRUE(waitUntilIdle());

    tree().select(club);
    EXPECT_TRUE(m_window->statusPart(2).startsWith("Explored 2 pages in "))
        << m_window->statusPart(2).toStdString();
    tree().select(firstChild(club));
    EXPECT_TRUE(m_window->statusPart(2).startsWith("Explored 2 pages in ")) << "a page shows its site's";
    tree().select(one);
    EXPECT_TRUE(m_window->statusPart(2).startsWith("Explored 1 page in "))
        << m_window->statusPart(2).toStdString();

    m_window->statusBar()->showMessage("Open New URL");
    tree().select(club);
    EXPECT_FALSE(m_window->statusLabel(0)->isVisible()) << "drawn under the hover text";
    m_window->statusBar()->clearMessage();
    EXPECT_TRUE(m_window->statusLabel(0)->isVisible());
}

// Stop says "Stopping…" at once, while the workers are halted, and the
// summary says it was stopped.
TEST_F(MainWindowEverydayTest, StopShowsStoppingAtOnce)
{
    FaultServer stalled(FaultServer::silent());
    ASSERT_TRUE(stalled.ok());
    openSite(stalled.url("/index.html"));
    ASSERT_TRUE(m_window->busy());
    m_window->dispatch(kCmdStop);
    EXPECT_EQ(m_window->statusPart(2).toStdString(), "Stopping\u2026");
    ASSERT_TRUE(waitUntilIdle());
    EXPECT_TRUE(m_window->statusPart(2).startsWith("Stopped after 0 pages in "))
        << m_window->statusPart(2).toStdString();
}

// The empty window says how to begin; an explored site shows its first
// level, and the title carries counts only while pages wait.
TEST_F(MainWindowEverydayTest, FirstStartSaysHowToBeginAndAnExploredSiteOpensUp)
{
    ASSERT_TRUE(m_server.ok());
    auto* hint = m_window->findChild<QLabel*>("firstSteps");
    ASSERT_NE(hint, nullptr);
    auto* pane = qobject_cast<QStackedWidget*>(hint->parentWidget());
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(pane->currentWidget(), hint);
    EXPECT_EQ(hint->text(), "Open a site: File > Open Site (Ctrl+O)");
    EXPECT_EQ(m_window->windowTitle(), "Trellisway");

    TreeItem* site = exploredSite();
    EXPECT_NE(pane->currentWidget(), hint);
    EXPECT_TRUE(site->expanded) << "the site's first level shows";
    EXPECT_EQ(m_window->windowTitle(), "Trellisway");

    m_dialogs.confirmAnswer = true;
    m_window->dispatch(kCmdRemoveAll);
    EXPECT_EQ(pane->currentWidget(), hint);
}

// A maximized window opens maximized again, with its tree's width and the
// size it had before it was maximized.
TEST_F(MainWindowEverydayTest, AMaximizedWindowComesBackMaximizedWithItsTreeWidth)
{
    m_window->setGeometry(30, 40, 700, 500);
    m_window->showMaximized();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
    ASSERT_TRUE(QTest::qWaitFor([this] { return m_window->isMaximized(); }, 5000));
    QSplitter* splitter = m_window->splitter();
    splitter->setSizes({ 260, splitter->width() - splitter->handleWidth() - 260 });
    ASSERT_EQ(splitter->sizes().value(0), 260);
    closeWindow();

    makeWindow();
    m_window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
    EXPECT_TRUE(m_window->isMaximized());
    EXPECT_EQ(m_window->splitter()->sizes().value(0), 260);
    m_window->showNormal();
    EXPECT_TRUE(QTest::qWaitFor([this] { return m_window->size() == QSize(700, 500); }, 5000))
        << m_window->width() << "x" << m_window->height();
}

// Find and Broken Links open over the main window, not at the screen's
// corner, and the desktop's key for closing a window closes them.
TEST_F(MainWindowEverydayTest, FindAndBrokenLinksOpenCentredOnTheWindow)
{
    const QRect screen = m_window->screen()->availableGeometry();
    m_window->setGeometry(screen.x() + 40, screen.y() + 30, 700, 500);
    m_window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
    const QPoint centre = m_window->frameGeometry().center();

    m_window->dispatch(kCmdFind);
    ASSERT_EQ(FindWindow::openWindows().size(), 1u);
    FindWindow* find = FindWindow::openWindows().front();
    EXPECT_LE((find->frameGeometry().center() - centre).manhattanLength(), 4)
        << find->x() << "," << find->y();
    find->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(find));
    QTest::keyClick(find, Qt::Key_W, Qt::ControlModifier);
    EXPECT_TRUE(QTest::qWaitFor([] { return FindWindow::openWindows().empty(); }, 5000))
        << "Ctrl+W closes it";

    // Wider than the window: centred as far as the screen lets it be.
    m_window->dispatch(kCmdBrokenLinks);
    auto* broken = m_window->findChild<BrokenLinksWindow*>();
    ASSERT_NE(broken, nullptr);
    EXPECT_GE(broken->x(), screen.x());
    EXPECT_GE(broken->y(), screen.y());
    EXPECT_LE(broken->frameGeometry().bottom(), screen.bottom());
    EXPECT_LE(std::abs(broken->frameGeometry().center().y() - centre.y()), 2);
    if (broken->width() < screen.width()) {
        EXPECT_LE(std::abs(broken->frameGeometry().center().x() - centre.x()), 2);
    }
    QAction* closing = nullptr;
    for (QAction* candidate : broken->actions()) {
        if (candidate->shortcuts().contains(QKeySequence(QStringLiteral("Ctrl+W"))))
            closing = candidate;
    }
    ASSERT_NE(closing, nullptr) << "Ctrl+W closes it";
    closing->trigger();
    EXPECT_FALSE(broken->isVisible());
}

} // namespace
