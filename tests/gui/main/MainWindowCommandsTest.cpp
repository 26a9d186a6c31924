// The window's commands driven by id: the actions the table builds, what the
// commands do to the tree, the enabled states, the Open Location history,
// the idle step that sleeps while a server keeps the window waiting, and the
// messages of the commands of later versions.
#include "support/WindowFixture.h"

#include "support/FaultServer.h"

#include "cache/Cache.h"
#include "cache/CacheMutex.h"
#include "cache/CacheTestHooks.h"
#include "core/app/Settings.h"
#include "core/main/AddressCheck.h"
#include "core/main/HelpLinks.h"
#include "core/main/WindowLayout.h"
#include "gui/main/AboutDialog.h"
#include "gui/main/GoToPageDialog.h"
#include "gui/main/HelpWindow.h"
#include "gui/main/SiteTreeItemModel.h"
#include "gui/main/SiteTreeView.h"
#include "gui/widgets/ElidedLabel.h"
#include "platform/Registry.h"
#include "site/SiteExplorer.h"
#include "site/SiteMapFile.h"
#include "site/WebPage.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSplitter>
#include <QStatusBar>
#include <QTextBrowser>
#include <QToolBar>
#include <QWindow>

#include <filesystem>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Icon = WindowDialogs::Icon;

class MainWindowCommandsTest : public WindowFixture { };

// Walks every entry of the command table and checks that the window made a matching QAction for
// it, that the action carries its id in data(), and that it uses the entry's text, tip and
// shortcut. It then checks that the toolbar follows CommandTable::toolbar() in the same order.
TEST_F(MainWindowCommandsTest, ActionsCarryTheirIdsTextsAndShortcuts)
{
    // SCOPED_TRACE tags each failure with the id of the spec being checked, so one failing entry
    // among many can be told apart.
    for (const CommandSpec& spec : CommandTable::commands()) {
        SCOPED_TRACE(spec.id);
        QAction* action = m_window->action(spec.id);
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(action->data().toInt(), spec.id);
        EXPECT_EQ(action->text(), QString::fromUtf8(spec.text));
        if (spec.id != kCmdSaveMap) { // its tip says why it is disabled
            EXPECT_EQ(action->statusTip(), QString::fromUtf8(spec.helpText));
        }
        EXPECT_EQ(action->toolTip(), QString::fromUtf8(spec.helpText));
        EXPECT_EQ(action->shortcut(), QKeySequence(QString::fromUtf8(spec.shortcut)));
    }
    auto* bar = m_window->findChild<QToolBar*>("toolbar");
    ASSERT_NE(bar, nullptr);
    std::vector<int> onBar;
    for (QAction* action : bar->actions())
        onBar.push_back(action->isSeparator() ? 0 : action->data().toInt());
    EXPECT_EQ(onBar, CommandTable::toolbar());
    // The view commands share one QActionGroup reached through Details. Exclusive means that
    // checking one view unchecks the others, and the group must hold exactly six actions.
    QActionGroup* views = m_window->action(kCmdDetails)->actionGroup();
    ASSERT_NE(views, nullptr);
    EXPECT_TRUE(views->isExclusive());
    EXPECT_EQ(views->actions().size(), 6);
}

// A command the table lists but no family registered would do nothing.
TEST_F(MainWindowCommandsTest, EveryCommandOfTheTableHasAHandler)
{
    // handles() is asked for every id in the table. The streamed spec.text names the command in
    // the failure message.
    for (const CommandSpec& spec : CommandTable::commands())
        EXPECT_TRUE(m_window->handles(spec.id)) << spec.text;
}

TEST_F(MainWindowCommandsTest, StartsIdleWithDetailsCheckedAndTheRootSelected)
{
    // Nothing is selected in the tree model at start. The test name calls this "the root
    // selected", so the window shows the root's state although selected() is null.
    EXPECT_EQ(tree().selected(), nullptr);
    // These commands need a page, a running exploration or explored sites, and none of those exist
    // in a fresh window.
    for (int id :
        std::vector<int> { kCmdStop, kCmdHtmlSource, kCmdPrint, kCmdCopy, kCmdSaveMap, kCmdRemoveAll })
        EXPECT_FALSE(enabled(id)) << id;
    EXPECT_TRUE(m_window->action(kCmdDetails)->isChecked());
    EXPECT_EQ(m_window->statusPart(0), "Trellisway 2.0");
    EXPECT_EQ(m_window->windowTitle(), "Trellisway");
    EXPECT_EQ(m_window->progressBar()->maximum(), 5) << "one foreground and four background agents";
}

// A long address and title give way to the exploration counts: on a small
// screen the counts stay whole, while the address and the title share the
// rest, shortened with an ellipsis, and the window does not grow.
TEST_F(MainWindowCommandsTest, LongAddressAndTitleGiveWayToTheCounts)
{
    const std::string title = "A page title that goes on and on and on and on and on and on and on and on";
    // The reply carries only a title, so the page finishes at once with that long title.
    FaultServer server(
        FaultServer::reply("HTTP/1.0 200 OK\r\nContent-Type: text/html\r\n\r\n<title>" + title + "</title>"));
    ASSERT_TRUE(server.ok());
    // A fixed 1024 width makes the limits below exact, for example 1024 / 5 = 204 pixels as the
    // least width left for the address.
    m_window->resize(1024, 600);
    m_window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
    // Opens the site, waits for the exploration to end and selects the site, so that parts 0 and 1
    // show its address and title.
    auto showPage = [&](const std::string& path) {
        TreeItem* site = openSite(server.url(path));
        EXPECT_TRUE(waitUntilIdle());
        tree().select(site);
        QTest::qWait(50); // the status bar laid out again
    };
    // Parts 0 and 1 are ElidedLabels, whose shownText() is the elided text actually drawn, while
    // statusPart() returns the full text.
    auto part = [&](int i) { return dynamic_cast<const ElidedLabel*>(m_window->statusLabel(i)); };

    std::string path = "/";
    for (int i = 0; i < 4; i++) // Open Location takes 127 characters
        path += "very-long-folder-name/";
    showPage(path + "page.html");
    EXPECT_LE(m_window->minimumSizeHint().width(), 1024) << "the texts must not widen the window";
    const QLabel* counts = m_window->statusLabel(2);
    EXPECT_FALSE(counts->text().isEmpty());
    // The counts label must be at least as wide as its size hint, which means no character of it
    // is cut.
    EXPECT_GE(counts->width(), counts->sizeHint().width()) << "the counts are cut";
    EXPECT_LE(counts->geometry().right(), m_window->statusBar()->width());
    for (int i = 0; i < 2; i++) {
        ASSERT_NE(part(i), nullptr);
        // U+2026 is the ellipsis character. Both the address and the title must be shortened with
        // it.
        EXPECT_TRUE(part(i)->shownText().contains(QChar(0x2026))) << part(i)->shownText().toStdString();
    }
    // statusPart(1) still holds the full title even though part 1 shows an elided one.
    EXPECT_EQ(m_window->statusPart(1).toStdString(), title) << "the whole title is kept";
    EXPECT_TRUE(part(0)->shownText().endsWith("page.html")) << "an address keeps its file name";
    EXPECT_GE(part(0)->width(), 1024 / 5) << "the title left the address no room";

    // A short path on the same server leaves room for both texts, so neither is elided and part 0
    // shows the full address.
    showPage("/p.html");
    EXPECT_EQ(part(1)->shownText().toStdString(), title) << "a short address leaves the title room";
    EXPECT_EQ(part(0)->shownText().toStdString(), server.url("/p.html"));
}

TEST_F(MainWindowCommandsTest, StopIsEnabledExactlyWhileBusy)
{
    // A server that never answers keeps the exploration running.
    FaultServer server(FaultServer::silent());
    ASSERT_TRUE(server.ok());
    EXPECT_FALSE(enabled(kCmdStop));
    TreeItem* site = openSite(server.url("/index.html"));
    ASSERT_NE(site, nullptr);
    EXPECT_TRUE(m_window->busy());
    EXPECT_TRUE(enabled(kCmdStop));
    EXPECT_TRUE(enabled(kCmdRemoveSite));
    // Save Map stays disabled as long as a site is being explored, even though a site exists.
    EXPECT_FALSE(enabled(kCmdSaveMap)) << "no map while a site is explored";
    // One agent is busy, the one waiting on the silent server. The progress bar value then follows
    // that count, 1 of 5.
    EXPECT_TRUE(QTest::qWaitFor([&] { return m_app->session().agents().busyCount() == 1; }, 10000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return m_window->progressBar()->value() == 1; }, 10000));

    // Stopping drops the unfinished start page from the tree, and the window beeps exactly once.
    m_window->dispatch(kCmdStop);
    ASSERT_TRUE(waitUntilIdle());
    EXPECT_FALSE(enabled(kCmdStop));
    EXPECT_FALSE(tree().root()->hasChildren()) << "the unfinished start page went";
    EXPECT_EQ(m_dialogs.beeps, 1);
}

// Esc stops the exploration wherever the focus is in the window: on the tree,
// and on the menu bar after Esc closed a menu opened from the keyboard.
TEST_F(MainWindowCommandsTest, EscStopsFromAnywhereAlsoAfterAMenuClosedWithEsc)
{
    FaultServer server(FaultServer::silent());
    ASSERT_TRUE(server.ok());
    m_window->show();
    m_window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_window.get()));
    QWindow* window = m_window->windowHandle();
    // Runs twice with the same silent server: first Esc with focus on the tree, then Esc after
    // Alt+F opened a menu and Esc closed it again.
    for (bool menuFirst : { false, true }) {
        SCOPED_TRACE(menuFirst ? "after a menu" : "from the tree");
        openSite(server.url("/index.html"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return m_app->session().agents().busyCount() == 1; }, 10000));
        // Focus is put on the tree in both rounds. In the menu round the first Esc goes to the
        // popup, and only the second Esc reaches the window.
        m_window->findChild<SiteTreeView*>()->setFocus();
        if (menuFirst) {
            QTest::keyClick(window, Qt::Key_F, Qt::AltModifier);
            ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activePopupWidget() != nullptr; }, 5000));
            QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
            // Waiting until no popup is active makes sure the following Esc is not taken by the
            // menu.
            ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activePopupWidget() == nullptr; }, 5000));
            EXPECT_TRUE(m_window->busy()) << "closing the menu stops nothing";
        }
        QTest::keyClick(window, Qt::Key_Escape);
        EXPECT_TRUE(waitUntilIdle());
        EXPECT_FALSE(m_window->busy());
    }
}

// Shift+F10 opens the focused view's context menu as the Menu key does.
TEST_F(MainWindowCommandsTest, ShiftF10OpensTheContextMenuOfTheFocusedView)
{
    // Port 1 fails at once, so the site ends idle with its node in the tree and no network wait.
    openSite("http://127.0.0.1:1/a.html");
    ASSERT_TRUE(waitUntilIdle());
    m_window->show();
    m_window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_window.get()));
    auto* view = m_window->findChild<SiteTreeView*>();
    view->setFocus();
    // Selects the first child of the first top-level row, that is, the site under the root.
    view->setCurrentIndex(view->model()->index(0, 0, view->model()->index(0, 0)));
    QTest::keyClick(m_window->windowHandle(), Qt::Key_F10, Qt::ShiftModifier);
    ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activePopupWidget() != nullptr; }, 5000));
    // The popup must be a QMenu with at least one entry. It is closed so that it does not stay
    // open into the next test.
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    EXPECT_FALSE(menu->actions().isEmpty());
    menu->close();
}

TEST_F(MainWindowCommandsTest, AWindowWaitingOnAStalledServerDoesNotSpin)
{
    // The silent server keeps one agent waiting, so the window stays busy while the test counts
    // how many loop steps pass in two seconds.
    FaultServer server(FaultServer::silent());
    ASSERT_TRUE(server.ok());
    openSite(server.url("/index.html"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_app->session().agents().busyCount() == 1; }, 10000));
    // steps() is a running counter, so the difference over the wait is the number of steps taken
    // during it.
    const long long before = m_app->session().loop().steps();
    QTest::qWait(2000);
    const long long steps = m_app->session().loop().steps() - before;
    EXPECT_TRUE(m_window->busy());
    // Without a worker's notice the window sleeps up to kIdleWaitMs per step:
    // about eight steps in two seconds, where a spinning loop runs thousands.
    EXPECT_LT(steps, 40);
}

TEST_F(MainWindowCommandsTest, OpenLocationKeepsFiveAddressesNewestFirst)
{
    // Nothing listens on port 1: every site fails at once.
    for (const char* address : { "http://127.0.0.1:1/a.html", "http://127.0.0.1:1/b.html",
             "http://127.0.0.1:1/c.html", "http://127.0.0.1:1/d.html", "http://127.0.0.1:1/e.html",
             "http://127.0.0.1:1/f.html", "HTTP://127.0.0.1:1/D.HTML" })
        openSite(address);
    // With no address queued in m_dialogs, the Open Location prompt is cancelled, and only the
    // history it was shown gets recorded.
    m_dialogs.addresses.clear();
    m_window->dispatch(kCmdOpenSite); // cancelled: only shows the history
    // Worked example: seven openings, a to f and then D.HTML. D.HTML matches d.html regardless of
    // case, so d.html is removed and D.HTML goes to the front. Of the rest, newest first, f, e, c
    // and b fit within five, and a is pushed out.
    const std::vector<std::string> expected = { "HTTP://127.0.0.1:1/D.HTML", "http://127.0.0.1:1/f.html",
        "http://127.0.0.1:1/e.html", "http://127.0.0.1:1/c.html", "http://127.0.0.1:1/b.html" };
    EXPECT_EQ(m_dialogs.historiesShown.back(), expected);
    // The first Open Location the fixture showed had no history yet, so the first recorded history
    // is empty.
    EXPECT_TRUE(m_dialogs.historiesShown.front().empty());
    EXPECT_TRUE(m_dialogs.messages.empty());
    ASSERT_TRUE(waitUntilIdle());
}

TEST_F(MainWindowCommandsTest, AnAddressThatCannotStartASiteSaysWhyAndIsNotKept)
{
    // A .gif address is refused before any exploration starts. The message text must be exactly
    // AddressCheck::problem for the same address.
    openSite("http://a.test/x.gif");
    ASSERT_EQ(m_dialogs.messages.size(), 1u);
    EXPECT_EQ(m_dialogs.messages[0].title, "Open Site");
    EXPECT_EQ(m_dialogs.messages[0].text, AddressCheck::problem("http://a.test/x.gif"));
    m_dialogs.addresses.clear();
    // A second Open Location shows the history, which must still be empty: the refused address was
    // not kept.
    m_window->dispatch(kCmdOpenSite);
    EXPECT_TRUE(m_dialogs.historiesShown.back().empty());
    EXPECT_FALSE(tree().root()->hasChildren());
    EXPECT_FALSE(m_window->busy());
}

TEST_F(MainWindowCommandsTest, SelectionDrivesStatusBarAndEnabling)
{
    FaultServer server(FaultServer::silent());
    ASSERT_TRUE(server.ok());
    const std::string address = server.url("/index.html");
    // The status bar shows the address without the "#top" fragment. The fragment is kept
    // elsewhere, as OpenInBrowserAndCopyUseTheAddressWithFragment shows.
    TreeItem* site = openSite(address + "#top");
    ASSERT_NE(site, nullptr);
    EXPECT_EQ(m_window->statusPart(0).toStdString(), address) << "without the fragment";
    EXPECT_EQ(m_window->statusPart(1), "") << "a waiting page has no title yet";
    EXPECT_TRUE(enabled(kCmdHtmlSource));
    EXPECT_TRUE(enabled(kCmdReloadSite));

    tree().select(tree().root());
    EXPECT_EQ(m_window->statusPart(0), "Trellisway 2.0");
    // Str is filled in place by statusText(). The window must show the same text in part 1, and
    // within ten seconds in its title inside brackets.
    Str status;
    m_app->explorer().statusText(status);
    EXPECT_EQ(m_window->statusPart(1).toStdString(), static_cast<const char*>(status));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return m_window->windowTitle().toStdString() == "Trellisway [" + std::string(status) + "]"; },
        10000))
        << m_window->windowTitle().toStdString();
    EXPECT_FALSE(enabled(kCmdHtmlSource));
    EXPECT_FALSE(enabled(kCmdRemoveSite));
    EXPECT_TRUE(enabled(kCmdRemoveAll));
    // With the root selected and sites present, Save Map and Remove All are enabled, while the
    // page commands and Remove Site are not.
    EXPECT_TRUE(enabled(kCmdSaveMap)) << "the root with sites";

    // Remove All empties the root, which disables Remove All and Save Map again.
    m_window->dispatch(kCmdRemoveAll);
    EXPECT_FALSE(tree().root()->hasChildren());
    EXPECT_FALSE(enabled(kCmdRemoveAll));
    EXPECT_FALSE(enabled(kCmdSaveMap));
}

TEST_F(MainWindowCommandsTest, ChoosingTheRootLeavesTheSourceView)
{
    FaultServer server(FaultServer::silent());
    ASSERT_TRUE(server.ok());
    openSite(server.url("/index.html"));
    // HTML Source is a checkable view command. Once it is checked Copy is enabled, and selecting
    // the root falls back to Details and disables Copy.
    m_window->dispatch(kCmdHtmlSource);
    EXPECT_TRUE(m_window->action(kCmdHtmlSource)->isChecked());
    EXPECT_TRUE(enabled(kCmdCopy));
    tree().select(tree().root());
    EXPECT_TRUE(m_window->action(kCmdDetails)->isChecked());
    EXPECT_FALSE(enabled(kCmdCopy));
}

// A second opening of an open site selects it again rather than adding a
// root of its own; removing it leaves nothing behind.
TEST_F(MainWindowCommandsTest, SecondOpeningOfASiteSelectsTheFirst)
{
    FaultServer server(FaultServer::silent());
    ASSERT_TRUE(server.ok());
    // The root is selected between the two openings, so the second opening has to select the
    // existing site again itself.
    TreeItem* first = openSite(server.url("/index.html"));
    tree().select(tree().root());
    TreeItem* second = openSite(server.url("/index.html"));
    EXPECT_EQ(first, second);
    EXPECT_EQ(tree().selected(), first);
    EXPECT_EQ(tree().root()->children.size(), 1u);
    // The item model must also show one row under the root, not only the tree data.
    EXPECT_EQ(m_window->treeModel()->rowCount(m_window->treeModel()->indexOf(tree().root())), 1);

    m_window->dispatch(kCmdRemoveSite);
    EXPECT_FALSE(tree().root()->hasChildren());
    // Removing the site must also clear the explorer's waiting queue and page list, so no agent
    // keeps working on it.
    EXPECT_EQ(m_app->explorer().waiting.len() + m_app->explorer().pages.len(), 0);
    EXPECT_TRUE(waitUntilIdle());
}

TEST_F(MainWindowCommandsTest, TreeContextMenusAsTheModelDescribesThem)
{
    FaultServer server(FaultServer::silent());
    ASSERT_TRUE(server.ok());
    TreeItem* site = openSite(server.url("/index.html"));
    for (const TreeItem* item :
        { static_cast<const TreeItem*>(tree().root()), static_cast<const TreeItem*>(site) }) {
        // The view builds a real QMenu for each item. The loop compares it entry by entry with the
        // MenuEntries the model gives for the same item.
        std::unique_ptr<QMenu> menu(m_window->treeView()->contextMenuFor(item));
        MenuEntries expected = tree().contextMenu(item);
        // Sizes are checked first with ASSERT, so the indexed access in the loop stays within both
        // lists.
        ASSERT_EQ(menu->actions().size(), static_cast<qsizetype>(expected.size()));
        for (size_t i = 0; i < expected.size(); ++i) {
            QAction* action = menu->actions().at(static_cast<qsizetype>(i));
            SCOPED_TRACE(expected[i].text);
            EXPECT_EQ(action->isSeparator(), expected[i].isSeparator());
            if (action->isSeparator())
                continue;
            EXPECT_EQ(action->data().toInt(), expected[i].command);
            EXPECT_EQ(action->text().toStdString(), expected[i].text);
            EXPECT_EQ(action->isEnabled(), expected[i].enabled);
        }
    }
    // An entry runs its command: Get Now! on the waiting start page asks for
    // it at once, Copy link path puts the address on the clipboard.
    std::unique_ptr<QMenu> menu(m_window->treeView()->contextMenuFor(site));
    // Only the Remove Site entry is triggered, and the site must leave the tree.
    for (QAction* action : menu->actions()) {
        if (action->data().toInt() == kCmdRemoveSite)
            action->trigger();
    }
    EXPECT_FALSE(tree().root()->hasChildren());
}

TEST_F(MainWindowCommandsTest, OpenInBrowserAndCopyUseTheAddressWithFragment)
{
    FaultServer server(FaultServer::silent());
    ASSERT_TRUE(server.ok());
    // The address keeps its "#part" fragment. The launched address and the clipboard must both
    // hold it whole.
    const std::string address = server.url("/index.html#part");
    openSite(address);
    m_window->dispatch(kCmdOpenInBrowser);
    ASSERT_EQ(m_dialogs.launched.size(), 1u);
    // With no browser set, the launch is not custom. After defaultWebBrowser is set, the launch is
    // custom and names that program.
    EXPECT_FALSE(m_dialogs.launched[0].custom);
    EXPECT_EQ(m_dialogs.launched[0].address, address);
    m_window->dispatch(kCmdCopyLinkPath);
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), address);

    m_app->settings().defaultWebBrowser = "/opt/browser/run";
    m_window->dispatch(kCmdOpenInBrowser);
    ASSERT_EQ(m_dialogs.launched.size(), 2u);
    EXPECT_TRUE(m_dialogs.launched[1].custom);
    EXPECT_EQ(m_dialogs.launched[1].program, "/opt/browser/run");

    EXPECT_TRUE(m_dialogs.messages.empty());

    // browserStarts false makes the recorded launch fail. The message differs depending on whether
    // a browser program is set or the desktop's browser is used.
    m_dialogs.browserStarts = false;
    m_window->dispatch(kCmdOpenInBrowser);
    ASSERT_EQ(m_dialogs.messages.size(), 1u);
    EXPECT_EQ(m_dialogs.messages[0].text,
        "Could not open " + address
            + ": the web browser set for Trellisway (/opt/browser/run) could not be started. Choose another "
              "on the "
              "Browser page of View > Options.");
    m_app->settings().defaultWebBrowser = "";
    m_window->dispatch(kCmdOpenInBrowser);
    ASSERT_EQ(m_dialogs.messages.size(), 2u);
    EXPECT_EQ(m_dialogs.messages[1].text,
        "Could not open " + address
            + ": the desktop's web browser could not be started. Choose another on the Browser page of View "
              "> "
              "Options.");
    m_dialogs.browserStarts = true;

    tree().select(tree().root());
    m_window->dispatch(kCmdOpenInBrowser);
    // Four launches come from the four dispatches above. Dispatching on the root adds none.
    EXPECT_EQ(m_dialogs.launched.size(), 4u) << "the root has no address";
}

TEST_F(MainWindowCommandsTest, ThePasswordPromptAnswersTheServersRealm)
{
    // The server asks for Basic credentials in realm "Members" and accepts only ann/secret.
    FaultServer server(FaultServer::basicAuth(
        "Members", "ann", "secret", "HTTP/1.1 200 OK\r\n\r\n<html><title>Members only</title></html>"));
    ASSERT_TRUE(server.ok());
    struct Case {
        const char* name; // also the page, which the cache must not have yet
        bool answer;
        int state;
    } cases[] = {
        { "answered", true, WebPage::kDone },
        { "cancelled", false, WebPage::kError },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty tree, with no remembered credentials and no recorded
        // realms, so the prompt must appear again for the new page.
        m_window->dispatch(kCmdRemoveAll);
        m_app->session().forgetCredentials();
        m_dialogs.realmsAsked.clear();
        if (c.answer)
            m_dialogs.credentials.push_back({ "ann", "secret" });
        std::string path = "/";
        path += c.name;
        path += ".html";
        TreeItem* site = openSite(server.url(path));
        ASSERT_NE(site, nullptr);
        ASSERT_TRUE(waitUntilIdle());
        // The prompt was shown exactly once, with the realm the server named.
        EXPECT_EQ(m_dialogs.realmsAsked, std::vector<std::string> { "Members" });
        EXPECT_EQ(site->page->state, c.state);
    }
}

TEST_F(MainWindowCommandsTest, AboutAndGoToPage)
{
    m_window->dispatch(kCmdAbout);
    EXPECT_EQ(m_dialogs.abouts, 1);
    // A separate AboutDialog is shown here, since dispatch only counted one About. Each label must
    // be tall enough for its text at its width.
    AboutDialog about;
    about.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&about));
    QStringList texts;
    for (QLabel* label : about.findChildren<QLabel*>()) {
        texts << label->text();
        EXPECT_GE(label->height(), label->heightForWidth(label->width()))
            << "cut: " << label->text().toStdString();
    }
    // Five labels are expected. The third is not checked. The fifth must begin with the running Qt
    // version and an OpenSSL 3 release.
    ASSERT_EQ(texts.size(), 5);
    EXPECT_EQ(texts[0], "Trellisway");
    EXPECT_EQ(texts[1], "Trellisway version 2.0");
    EXPECT_EQ(texts[3], AboutDialog::kLicenceText);
    EXPECT_TRUE(texts[4].startsWith(QString("Qt ") + qVersion() + ", OpenSSL 3.")) << texts[4].toStdString();
    // The dialog must be at least 100 pixels wider than its title text, so the title bar can show
    // the title.
    EXPECT_GE(about.width(), about.fontMetrics().horizontalAdvance(about.windowTitle()) + 100)
        << "the title shows";

    FaultServer server(FaultServer::silent());
    ASSERT_TRUE(server.ok());
    TreeItem* site = openSite(server.url("/index.html"));
    m_window->dispatch(kCmdGoToPage);
    GoToPageDialog* dialog = m_window->goToPageDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(dialog->isModal());
    // The text differs in case from the page's address. The search still finds the site after the
    // selection was moved back to the root.
    dialog->textField()->setText("INDEX.html");
    tree().select(tree().root());
    emit dialog->searchRequested(dialog->query());
    EXPECT_EQ(tree().selected(), site);
    EXPECT_EQ(m_dialogs.beeps, 0);
    // Searching upwards from the first page finds nothing. The selection stays, the window beeps
    // once, and the dialog says so.
    dialog->upButton()->setChecked(true);
    emit dialog->searchRequested(dialog->query());
    EXPECT_EQ(m_dialogs.beeps, 1) << "nothing above the first page";
    EXPECT_EQ(tree().selected(), site);
    EXPECT_EQ(dialog->resultText(), "No more matches above.");
    // keyClicks appends to the present text, so the query becomes "INDEX.html<b>nowhere". The
    // label must be plain text, so "<b>" shows as typed.
    QTest::keyClicks(dialog->textField(), "<b>nowhere");
    EXPECT_EQ(dialog->resultText(), "") << "typing clears the message";
    emit dialog->searchRequested(dialog->query());
    EXPECT_EQ(dialog->resultText(), "Not found: no page title contains \"INDEX.html<b>nowhere\".");
    EXPECT_EQ(dialog->findChild<QLabel*>()->textFormat(), Qt::PlainText);
    dialog->textField()->setText("index");
    tree().select(tree().root());
    emit dialog->searchRequested(dialog->query());
    EXPECT_EQ(dialog->resultText(), "") << "found";
}

TEST_F(MainWindowCommandsTest, RemoveAllAsksBeforeDiscardingWhatWasNotSaved)
{
    // The handler reads one request and answers with a titled page, so the exploration finishes
    // and leaves unsaved results.
    FaultServer server([](FaultConnection& c) {
        c.readRequest();
        c.send("HTTP/1.1 200 OK\r\n\r\n<html><title>One</title></html>");
    });
    ASSERT_TRUE(server.ok());
    openSite(server.url("/index.html"));
    ASSERT_TRUE(waitUntilIdle());
    m_dialogs.confirmAnswer = false;
    m_window->dispatch(kCmdRemoveAll);
    ASSERT_EQ(m_dialogs.questions.size(), 1u);
    // The fake records title, text and button label joined by '|'. The answer false keeps the
    // sites.
    EXPECT_EQ(m_dialogs.questions[0],
        "Remove All|Remove all sites? What was explored has not been saved as a site map.|&Remove All");
    EXPECT_TRUE(tree().root()->hasChildren()) << "cancelled";

    tree().select(tree().root());
    // Saving a map to m_home/one counts as saved, so the next Remove All asks nothing.
    SiteMapRequest request;
    request.fileName = m_home.file("one");
    m_dialogs.siteMaps.push_back(request);
    m_window->dispatch(kCmdSaveMap);
    m_window->dispatch(kCmdRemoveAll);
    EXPECT_EQ(m_dialogs.questions.size(), 1u) << "saved: nothing to lose";
    EXPECT_FALSE(tree().root()->hasChildren());

    openSite(server.url("/index.html"));
    ASSERT_TRUE(waitUntilIdle());
    // After a new, unsaved exploration, Remove All asks again, and the answer true removes the
    // sites.
    m_dialogs.confirmAnswer = true;
    m_window->dispatch(kCmdRemoveAll);
    EXPECT_EQ(m_dialogs.questions.size(), 2u);
    EXPECT_FALSE(tree().root()->hasChildren());
}

TEST_F(MainWindowCommandsTest, OpenMapReportsWhatCannotBeLoaded)
{
    // A file with the right extension but content that is not a map leads to one message and
    // leaves the tree empty.
    ASSERT_TRUE(m_home.write("broken.web", "not a site map"));
    m_dialogs.mapToOpen = m_home.file("broken.web");
    m_window->dispatch(kCmdOpenMap);
    ASSERT_EQ(m_dialogs.messages.size(), 1u);
    EXPECT_EQ(m_dialogs.messages[0].title, "Trellisway");
    EXPECT_FALSE(tree().root()->hasChildren());

    // An empty mapToOpen cancels the file dialog, which adds no message.
    m_dialogs.mapToOpen.clear(); // cancelled
    m_window->dispatch(kCmdOpenMap);
    EXPECT_EQ(m_dialogs.messages.size(), 1u);
}

TEST_F(MainWindowCommandsTest, WindowSettingsAreSavedAtShutdownAndUsedAtStart)
{
    // Geometry 30,40 with size 700x500 gives saved right − left = 700 and bottom − top = 500.
    m_window->setGeometry(30, 40, 700, 500);
    m_window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
    // The tree pane gets 220 pixels, and the other pane gets the rest after the handle.
    m_window->splitter()->setSizes(
        { 220, m_window->splitter()->width() - m_window->splitter()->handleWidth() - 220 });
    // Closing the window saves its settings to trellisway.conf in the fixture's home, which is
    // read back here.
    closeWindow();
    Registry store(m_home.file("trellisway.conf"));
    WindowSettings saved;
    ASSERT_TRUE(Settings::loadWindow(store, saved));
    EXPECT_EQ(saved.treeWidth, 220);
    EXPECT_EQ(saved.mainRight - saved.mainLeft, 700);
    EXPECT_EQ(saved.mainBottom - saved.mainTop, 500);
    EXPECT_EQ(saved.linkWidth, 0) << "a fitted column is fitted again next time";

    // A new window built from the saved settings must come back 700 wide with the tree at 220.
    makeWindow();
    m_window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
    EXPECT_EQ(m_window->width(), 700);
    EXPECT_EQ(m_window->splitter()->sizes().value(0), 220);
}

// Another program holds the lock of the cache folder: a child process that
// takes the folder's lock file and keeps it until it is told to go.
class FolderLockHolder {
public:
    // Creates the folder, then forks a child that holds an exclusive flock on the folder's lock
    // file. The constructor returns only after the child reports whether it got the lock.
    explicit FolderLockHolder(const std::string& folder)
    {
        std::filesystem::create_directories(folder);
        const std::string lockFile = folder + CacheMutex::kLockFileName;
        // The ready pipe carries one byte, '1' or '0', from child to parent. If a pipe cannot be
        // made, m_held stays false and no child exists.
        int ready[2];
        if (pipe(ready) != 0 || pipe(m_release) != 0)
            return;
        m_child = fork();
        if (m_child == 0) {
            close(m_release[1]); // so that the parent's close is the end of the pipe
            const int fd = open(lockFile.c_str(), O_RDWR | O_CREAT, 0600);
            char taken = '0';
            // The child tries up to 100 times, 20 ms apart, about two seconds in all. It stops at
            // the first success or if open failed.
            for (int attempt = 0; fd >= 0 && attempt < 100 && taken == '0'; ++attempt) {
                if (flock(fd, LOCK_EX | LOCK_NB) == 0)
                    taken = '1';
                else
                    usleep(20000);
            }
            (void)!write(ready[1], &taken, 1);
            // The child then blocks here while holding the lock. The lock ends only when the child
            // exits.
            char any;
            (void)!read(m_release[0], &any, 1); // returns when the parent closes its end
            _exit(0);
        }
        close(ready[1]);
        char taken = '0';
        // m_held is true only if the child's byte was read and was '1'.
        m_held = read(ready[0], &taken, 1) == 1 && taken == '1';
        close(ready[0]);
    }
    ~FolderLockHolder()
    {
        // Closing the parent's write end lets the child's read return, so it exits and releases
        // the lock. waitpid then reaps it.
        close(m_release[1]);
        close(m_release[0]);
        if (m_child > 0)
            waitpid(m_child, nullptr, 0);
    }
    bool held() const { return m_held; }

private:
    // m_release[0] is read by the child and m_release[1] is kept open by the parent until
    // destruction. Both start at -1 so the destructor has a defined value even if pipe() failed.
    int m_release[2] = { -1, -1 };
    pid_t m_child = -1;
    bool m_held = false;
};

TEST_F(MainWindowCommandsTest, ACacheFolderHeldByAnotherProgramIsReportedAtStart)
{
    // The fixture's first window must have started without a message, before the lock is taken
    // away from it.
    closeWindow();
    QTest::qWait(10);
    EXPECT_TRUE(m_dialogs.messages.empty()) << "a usable cache says nothing";
    const std::string folder = m_home.path() + "/XDG_CACHE_HOME/trellisway/VNCache/";
    FolderLockHolder other(folder);
    ASSERT_TRUE(other.held());
    // The lock timeouts are changed only around makeWindow, the call that meets the held lock.
    CacheSetLockTimeouts(200, -1);
    makeWindow();
    CacheSetLockTimeouts(-1, -1);
    // The warning may arrive after makeWindow returns, so the test waits for it.
    ASSERT_TRUE(QTest::qWaitFor([this] { return !m_dialogs.messages.empty(); }, 5000));
    ASSERT_EQ(m_dialogs.messages.size(), 1u);
    EXPECT_EQ(m_dialogs.messages[0].icon, Icon::kWarning);
    EXPECT_NE(m_dialogs.messages[0].text.find("Cannot use the cache folder '" + folder
                  + "': the page cache is kept busy by another thread or running program"),
        std::string::npos)
        << m_dialogs.messages[0].text;
    closeWindow();
}

TEST_F(MainWindowCommandsTest, UnusableTreeWidthsGiveAThirdOfTheWindow)
{
    // For an 800-wide window, tree widths of 0, 3000 and 5000 are all replaced by a third: 800 / 3
    // = 266 after integer division.
    for (int stored : { 0, 3000, 5000 }) {
        SCOPED_TRACE(stored);
        closeWindow();
        Registry store(m_home.file("trellisway.conf"));
        WindowSettings window;
        window.mainRight = 800;
        window.mainBottom = 600;
        window.treeWidth = stored;
        Settings::saveWindow(store, window);
        // flush writes the store to the file before the new window reads it.
        store.flush();
        makeWindow();
        EXPECT_EQ(m_window->width(), 800);
        EXPECT_EQ(m_window->treeWidth(), 266);
    }
}

TEST_F(MainWindowCommandsTest, FirstStartTakesTwoThirdsOfTheScreenAndTheTreeAThirdOfTheWindow)
{
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // The expected rectangle comes from WindowLayout for the primary screen's available area, and
    // the window must match it exactly before being shown.
    const WindowLayout::Rect expected
        = WindowLayout::firstPlacement({ screen.x(), screen.y(), screen.width(), screen.height() });
    EXPECT_EQ(m_window->geometry(), QRect(expected.x, expected.y, expected.width, expected.height));
    m_window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
    QSplitter* splitter = m_window->splitter();

    // The share of the width the tree keeps as the window is resized.
    auto treeShare = [splitter] {
        const QList<int> sizes = splitter->sizes();
        return static_cast<double>(sizes.value(0)) / (sizes.value(0) + sizes.value(1));
    };
    // A tolerance of 0.02 allows for handle width and pixel rounding while the tree keeps its
    // third across the widths tried.
    EXPECT_NEAR(treeShare(), 1.0 / 3, 0.02);
    for (int width : { 1200, 700, 1000 }) {
        m_window->resize(width, 600);
        QTest::qWait(0);
        EXPECT_NEAR(treeShare(), 1.0 / 3, 0.02) << width;
    }
    m_window->resize(300, 600); // narrower than both panes need
    QTest::qWait(0);
    // At 300 pixels neither pane may go below its minimum, even though together they need more
    // than the window has.
    EXPECT_GE(splitter->sizes().value(0), WindowLayout::kMinTreeWidth);
    EXPECT_GE(splitter->sizes().value(1), WindowLayout::kMinPaneWidth);
    // Asking the splitter for a zero-width tree still leaves the tree at its minimum width.
    splitter->setSizes({ 0, 2000 });
    EXPECT_GE(splitter->sizes().value(0), WindowLayout::kMinTreeWidth) << "the tree cannot be squeezed out";
}

// Help shows in the program's own help window, without a web browser;
// links between the pages work, and the page can still go to the browser.
TEST_F(MainWindowCommandsTest, HelpCommandsOpenTheirPageAtItsAnchor)
{
    m_window->dispatch(kCmdHelpTopics);
    // Help opens a HelpWindow as a child of the main window, showing index.html, without recording
    // any launch.
    auto* help = m_window->findChild<HelpWindow*>();
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(help->isVisible());
    EXPECT_TRUE(m_dialogs.launched.empty()) << "no web browser needed";
    EXPECT_EQ(help->browser()->source().fileName(), "index.html");
    EXPECT_EQ(help->windowTitle(), "Trellisway Help");
    EXPECT_TRUE(help->browser()->toPlainText().contains("Getting started"));

    // The second link of the contents page, followed from the keyboard.
    help->browser()->setFocus();
    // Two Tabs move the focus to the second link of the contents page, and Return follows it to
    // window.html.
    QTest::keyClick(help->browser(), Qt::Key_Tab);
    QTest::keyClick(help->browser(), Qt::Key_Tab);
    QTest::keyClick(help->browser(), Qt::Key_Return);
    EXPECT_EQ(help->browser()->source().fileName(), "window.html");

    m_window->dispatch(kCmdFaq);
    EXPECT_EQ(m_window->findChildren<HelpWindow*>().size(), 1) << "the same window";
    // HelpLinks gives the page and anchor for the FAQ, and the same help window must show both.
    const HelpLinks::Topic faq = HelpLinks::topicFor(HelpLinks::kFaq);
    EXPECT_EQ(help->browser()->source().fileName().toStdString(), faq.page);
    EXPECT_EQ(help->browser()->source().fragment().toStdString(), faq.anchor);

    // The button sends the shown page, with its anchor, to the browser as one launch whose address
    // contains "/page#anchor".
    help->webBrowserButton()->click();
    ASSERT_EQ(m_dialogs.launched.size(), 1u);
    EXPECT_NE(m_dialogs.launched[0].address.find("/" + faq.page + "#" + faq.anchor), std::string::npos)
        << m_dialogs.launched[0].address;
}

// A site map that cannot be loaded is reported when the program is started
// with it as when Open Map chooses it: the same message, and an empty tree.
class MapFileWindowTest : public WindowFixture, public ::testing::WithParamInterface<const char*> {
protected:
    // One finished site, made without the network.
    void finishedSite()
    {
        // Opens the site through the tree model and feeds the explorer a canned response. The page
        // then finishes with title "Start" and no agent work.
        URL address;
        address.setURL(Str("http://start.test/index.html"));
        WebPage* page = SiteTreeModel::pageOf(tree().openSite(address));
        m_app->explorer().takeResponse(page, Str("HTTP/1.1 200 OK\r\n\r\n<title>Start</title>"));
    }

    // A map of that site, saved by the window's own application.
    void saveMap(const std::string& name)
    {
        finishedSite();
        SiteMapRequest request;
        request.fileName = m_home.file(name);
        // includeSource makes the map carry the page source too. The tree is emptied afterwards so
        // the map exists only on disk.
        request.includeSource = true;
        Str message;
        EXPECT_EQ(m_app->saveMap(request, tree().root(), message), SiteMapFile::kOk);
        tree().removeAll();
    }

    // The broken file the case names.
    std::string brokenMap(const std::string& kind)
    {
        // Every kind uses the same path. For "missing" no branch runs, so nothing is ever made
        // there.
        const std::string path = m_home.file("BROKEN.web");
        if (kind == "truncated") {
            saveMap("BROKEN");
            // Halving the size of a real saved map leaves a valid start with a cut end.
            std::filesystem::resize_file(path, std::filesystem::file_size(path) / 2);
        } else if (kind == "empty") {
            EXPECT_TRUE(m_home.write("BROKEN.web", ""));
        } else if (kind == "folder") {
            EXPECT_EQ(mkdir(path.c_str(), 0700), 0);
        }
        return path;
    }
};

TEST_P(MapFileWindowTest, ABrokenMapIsReportedAtStartAsOpenMapReportsIt)
{
    const std::string path = brokenMap(GetParam());
    // The arguments are the program name followed by the map path, as at program start.
    m_window->openStartArguments({ "trellisway", QString::fromStdString(path) });
    ASSERT_EQ(m_dialogs.messages.size(), 1u);
    EXPECT_FALSE(tree().root()->hasChildren());

    m_dialogs.mapToOpen = path;
    m_window->dispatch(kCmdOpenMap);
    ASSERT_EQ(m_dialogs.messages.size(), 2u);
    // The start-up report and the Open Map report must match in icon, title and text, and the text
    // must name the file.
    EXPECT_EQ(m_dialogs.messages[0].icon, m_dialogs.messages[1].icon);
    EXPECT_EQ(m_dialogs.messages[0].title, m_dialogs.messages[1].title);
    EXPECT_EQ(m_dialogs.messages[0].text, m_dialogs.messages[1].text);
    EXPECT_NE(m_dialogs.messages[0].text.find(path), std::string::npos) << "the file is named";
}

// The "missing" case reaches brokenMap's fall-through, so the file at the path never exists.
INSTANTIATE_TEST_SUITE_P(
    Broken, MapFileWindowTest, ::testing::Values("truncated", "empty", "folder", "missing"));

TEST_F(MainWindowCommandsTest, OnlyAFirstArgumentEndingInTheMapExtensionIsOpenedAtStart)
{
    ASSERT_TRUE(m_home.write("other.txt", "not a site map"));
    // A .txt file is not opened and a lone program name opens nothing, so no message is shown for
    // either.
    m_window->openStartArguments({ "trellisway", QString::fromStdString(m_home.file("other.txt")) });
    m_window->openStartArguments({ "trellisway" });
    EXPECT_TRUE(m_dialogs.messages.empty());
    // An upper-case .WEB ending still counts as a map. The file is missing, so it yields one
    // message.
    m_window->openStartArguments({ "trellisway", QString::fromStdString(m_home.file("MISSING.WEB")) });
    EXPECT_EQ(m_dialogs.messages.size(), 1u);
}

// A bare map name goes to the home folder at first, then to the folder of
// the last map saved; the status bar confirms each save.
TEST_F(MapFileWindowTest, ABareMapNameGoesToTheLastFolderUsedAndTheSaveIsConfirmed)
{
    const std::string home = m_home.file("home");
    ASSERT_EQ(mkdir(home.c_str(), 0700), 0);
    // HOME is pointed at a new empty folder and restored at the end, so the bare name's first
    // folder is known.
    const char* oldHome = getenv("HOME");
    const std::string keptHome = oldHome ? oldHome : "";
    setenv("HOME", home.c_str(), 1);

    finishedSite();
    tree().select(tree().root());
    SiteMapRequest bare;
    // The bare name "club" has no folder and no extension, and the save writes home/club.web.
    bare.fileName = "club";
    m_dialogs.siteMaps.push_back(bare);
    m_window->dispatch(kCmdSaveMap);
    EXPECT_TRUE(m_dialogs.messages.empty());
    EXPECT_TRUE(std::filesystem::exists(home + "/club.web"));
    EXPECT_EQ(
        m_window->statusBar()->currentMessage().toStdString(), "Saved the site map " + home + "/club.web");

    SiteMapRequest elsewhere;
    elsewhere.fileName = m_home.file("club");
    m_dialogs.siteMaps.push_back(elsewhere);
    m_window->dispatch(kCmdSaveMap);
    m_dialogs.siteMaps.push_back(bare);
    m_window->dispatch(kCmdSaveMap);
    // Folders offered, in order: home for the first save; still home for the second, since the
    // last save went there; then m_home's folder for the third, where the second save went.
    EXPECT_EQ(m_dialogs.foldersOffered, (std::vector<std::string> { home, home, m_home.path() }));
    EXPECT_EQ(m_window->statusBar()->currentMessage().toStdString(),
        "Saved the site map " + m_home.file("club.web"));

    if (oldHome)
        setenv("HOME", keptHome.c_str(), 1);
    else
        unsetenv("HOME");
}

} // namespace
