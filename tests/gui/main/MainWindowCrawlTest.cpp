// Whole explorations in the window: the example site served by nginx ends as
// the same tree a headless crawl builds; the site is saved as a map, removed,
// opened again from the map and exported; and a site removed while its pages
// are being fetched and redirected leaves no worker behind with a deleted
// page (run under AddressSanitizer to see it).
#include "support/WindowFixture.h"

#include "support/ExampleSiteTest.h"
#include "support/FaultServer.h"

#include "core/app/CrawlSession.h"
#include "core/app/ExplorationStatus.h"
#include "gui/download/DownloadWindow.h"
#include "gui/main/LinkListItemModel.h"
#include "gui/main/LinkListView.h"
#include "gui/main/PagePanes.h"
#include "gui/main/SiteTreeItemModel.h"
#include "gui/main/SourceView.h"
#include "site/SiteExplorer.h"
#include "url/URL.h"

#include <QLabel>
#include <QProgressBar>
#include <QRegularExpression>
#include <QStatusBar>

#include <atomic>
#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

namespace {

using Icon = WindowDialogs::Icon;

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class MainWindowCrawlTest : public WindowFixture {
protected:
    void SetUp() override
    {
        if (!NginxServer::available())
            GTEST_SKIP() << "nginx is not installed";
        ASSERT_TRUE(m_nginx.copyTree(TW_SOURCE_DIR "/examples/site"));
        ASSERT_TRUE(m_nginx.start()) << m_nginx.errorLog();
        WindowFixture::SetUp();
    }

    // The tree the headless front end's classes build for the same site,
    // while no window exists (one tree model receives the page changes).
    std::string headlessTree(const std::string& address)
    {
        closeWindow();
        std::string text;
        {
            CrawlSession session;
            SiteTreeModel model(session.explorer(), session);
            session.agents().configure(0, 1);
            URL start;
            start.setURL(Str(address.c_str()));
            model.openSite(start);
            session.loop().run(nullptr, nullptr);
            for (const TreeItem* item : subtreeInPreOrder(model.root())) {
                text += std::string(2 * (SiteTreeModel::levelOf(item) + 1), ' ');
                text += static_cast<const char*>(model.itemText(item));
                text += "\n";
            }
            session.haltWorkers();
            model.removeAll();
        }
        makeWindow();
        return text;
    }

    // The tree as lines "<level> <text> <primary or further>", in order.
    std::vector<std::string> shape()
    {
        std::vector<std::string> lines;
        for (const TreeItem* item : subtreeInPreOrder(tree().root())) {
            lines.push_back(std::to_string(SiteTreeModel::levelOf(item)) + " "
                + static_cast<const char*>(tree().itemText(item))
                + (SiteTreeModel::isPrimary(item) ? " primary" : " further"));
        }
        return lines;
    }

    NginxServer m_nginx;
};

TEST_F(MainWindowCrawlTest, ExplorationEndsWithTheTreeTheCrawlBuilds)
{
    const std::string address = m_nginx.url("/index.html");
    const std::string expected = headlessTree(address);
    ASSERT_NE(expected.find("Corvenhall Garden Club"), std::string::npos) << expected;

    // One agent, so that pages finish in the same order in both runs (the
    // first item of a page to appear gets its children).
    m_app->session().agents().configure(0, 1);
    ASSERT_NE(openSite(address), nullptr);
    EXPECT_TRUE(enabled(kCmdStop));
    ASSERT_TRUE(waitUntilIdle());
    tree().expandAll(tree().root());
    EXPECT_EQ(treeText(), expected);
    EXPECT_FALSE(enabled(kCmdStop));
    EXPECT_EQ(m_dialogs.beeps, 1) << "once, at completion";
    EXPECT_EQ(m_window->windowTitle(), "Trellisway") << "nothing waits";
    EXPECT_EQ(m_window->progressBar()->value(), 0);
    // The view shows every item the model has.
    auto* model = m_window->treeModel();
    int rows = 0;
    std::vector<QModelIndex> pending { model->index(0, 0) };
    while (!pending.empty()) {
        QModelIndex at = pending.back();
        pending.pop_back();
        ++rows;
        for (int row = 0; row < model->rowCount(at); ++row)
            pending.push_back(model->index(row, 0, at));
    }
    EXPECT_EQ(static_cast<size_t>(rows), tree().itemCount());

    // The right-hand pane follows the selection: the root lists the site,
    // a page its links, and the HTML Source view its text from the cache.
    tree().select(tree().root());
    EXPECT_EQ(m_window->panes()->linkModel()->rowCount(), 1);
    TreeItem* site = tree().root()->children.front();
    tree().select(site);
    EXPECT_EQ(m_window->panes()->linkModel()->rowCount(), site->page->links.len());
    EXPECT_GT(site->page->links.len(), 0);
    // Save link as asks where to save the selected link's target and saves
    // it there in a window of its own, which closes when it is done.
    m_window->panes()->linkList()->setCurrentRow(0);
    m_dialogs.linkTarget = m_home.file("saved.html");
    m_window->panes()->runCommand(kCmdSaveLinkAs);
    EXPECT_EQ(m_dialogs.linkTargetsAsked.size(), 1u);
    ASSERT_EQ(DownloadWindow::openWindows().size(), 1u);
    const URL saved = DownloadWindow::openWindows().front()->job().url();
    EXPECT_TRUE(QTest::qWaitFor([] { return DownloadWindow::openWindows().empty(); }, 10000));
    EXPECT_EQ(readFile(m_home.file("saved.html")),
        readFile(m_nginx.root() + static_cast<const char*>(saved.getDir())
            + static_cast<const char*>(saved.getFilename())));
    m_window->dispatch(kCmdHtmlSource);
    EXPECT_TRUE(m_window->panes()->sourceShown());
    EXPECT_NE(m_window->panes()->sourceView()->toPlainText().toStdString().find(
                  "<title>Corvenhall Garden Club</title>"),
        std::string::npos);
}

// No part of the status bar shows as an empty box.
void expectNoEmptyStatusParts(QMainWindow& window)
{
    for (const QLabel* label : window.statusBar()->findChildren<QLabel*>()) {
        if (!label->isHidden()) {
            EXPECT_FALSE(label->text().isEmpty()) << "an empty part is shown";
        }
    }
}

TEST_F(MainWindowCrawlTest, StatusBarCountsWhileExploringAndSummarisesAfter)
{
    EXPECT_TRUE(m_window->progressBar()->isHidden()) << "no progress bar while idle";
    EXPECT_EQ(m_window->statusPart(2), "");
    expectNoEmptyStatusParts(*m_window);

    openSite(m_nginx.url("/index.html"));
    EXPECT_FALSE(m_window->progressBar()->isHidden());
    // The agents' bar says what it counts, also while no agent is busy.
    EXPECT_TRUE(m_window->progressBar()->isTextVisible());
    EXPECT_TRUE(m_window->progressBar()->text().endsWith(" agents"))
        << m_window->progressBar()->text().toStdString();
    ASSERT_TRUE(QTest::qWaitFor([this] { return m_window->statusPart(2).contains(" waiting, "); }, 10000))
        << m_window->statusPart(2).toStdString();
    EXPECT_TRUE(m_window->statusPart(2).contains(
        QRegularExpression("^[0-9,]+ done, [0-9,]+ waiting, [0-9,]+ failed")))
        << m_window->statusPart(2).toStdString();
    ASSERT_TRUE(waitUntilIdle());

    const ExplorationStatus::Counts counts = ExplorationStatus::countsOf(m_app->explorer());
    ASSERT_GT(counts.finished, 1);
    std::string summary = "Explored " + std::to_string(counts.finished) + " pages in ";
    EXPECT_EQ(m_window->statusPart(2).toStdString().rfind(summary, 0), 0u)
        << m_window->statusPart(2).toStdString();
    EXPECT_EQ(m_window->statusPart(2).endsWith(QString(", %1 failed").arg(counts.failed)), counts.failed > 0)
        << m_window->statusPart(2).toStdString();
    EXPECT_TRUE(m_window->progressBar()->isHidden());
    expectNoEmptyStatusParts(*m_window);
}

TEST_F(MainWindowCrawlTest, SiteMapSavedRemovedOpenedAgainAndTreeExported)
{
    openSite(m_nginx.url("/index.html"));
    ASSERT_TRUE(waitUntilIdle());
    const std::vector<std::string> crawled = shape();

    tree().select(tree().root());
    SiteMapRequest request;
    request.fileName = m_home.file("club");
    request.author = "Ann";
    m_dialogs.siteMaps.push_back(request);
    m_window->dispatch(kCmdSaveMap);
    EXPECT_TRUE(m_dialogs.messages.empty()) << m_dialogs.messages[0].text;
    ASSERT_FALSE(readFile(m_home.file("club.web")).empty()) << "\".web\" appended";

    m_window->dispatch(kCmdRemoveAll);
    m_nginx.stop();
    m_dialogs.siteMaps.push_back(request);
    m_window->dispatch(kCmdSaveMap);
    ASSERT_EQ(m_dialogs.messages.size(), 1u);
    EXPECT_EQ(m_dialogs.messages[0].text, "Nothing to Save!");
    EXPECT_EQ(m_dialogs.messages[0].title, "Trellisway");

    m_dialogs.mapToOpen = m_home.file("club.web");
    m_window->dispatch(kCmdOpenMap);
    EXPECT_EQ(m_dialogs.messages.size(), 1u);
    EXPECT_EQ(shape(), crawled) << "the crawl's tree, the failed page included";
    EXPECT_EQ(tree().root()->children.size(), 1u);
    EXPECT_FALSE(m_window->busy()) << "a map brings finished pages only";
    m_window->dispatch(kCmdOpenMap);
    ASSERT_EQ(m_dialogs.questions.size(), 1u) << "a map of an open site offers to replace it";
    EXPECT_EQ(m_dialogs.messages.size(), 1u);
    EXPECT_EQ(shape(), crawled) << "replaced by the same map";
    EXPECT_EQ(tree().root()->children.size(), 1u);

    m_dialogs.exportFile = m_home.file("tree.htm");
    m_window->dispatch(kCmdSaveAs);
    EXPECT_NE(readFile(m_dialogs.exportFile).find(">Corvenhall Garden Club</A>"), std::string::npos);
    ASSERT_EQ(m_dialogs.launched.size(), 1u) << "AutoLaunch opens the export";
    EXPECT_EQ(m_dialogs.launched[0].address, m_dialogs.exportFile);
    m_app->settings().autoLaunch = 0;
    m_window->dispatch(kCmdSaveAs);
    EXPECT_EQ(m_dialogs.launched.size(), 1u);

    // The file type chosen by the name's extension; data files are not opened.
    struct DataFile {
        const char* name;
        const char* begins;
        const char* holds;
    } dataFiles[] = {
        { "pages.csv",
            "\xEF\xBB\xBF"
            "address,state,status,title",
            ",Corvenhall Garden Club," },
        { "pages.json", "{\"pages\":[\n{\"address\":", "\"Corvenhall Garden Club\"" },
        { "pages.jsonl", "{\"address\":", "\"Corvenhall Garden Club\"" },
        { "sitemap.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<urlset", "/index.html</loc>" },
    };
    m_app->settings().autoLaunch = 1;
    for (const DataFile& file : dataFiles) {
        m_dialogs.exportFile = m_home.file(file.name);
        m_window->dispatch(kCmdSaveAs);
        EXPECT_EQ(readFile(m_dialogs.exportFile).rfind(file.begins, 0), 0u) << file.name;
        EXPECT_NE(readFile(m_dialogs.exportFile).find(file.holds), std::string::npos) << file.name;
    }
    EXPECT_EQ(m_dialogs.launched.size(), 1u);
    EXPECT_EQ(m_dialogs.messages.size(), 1u);
}

// A site whose start page links to pages that answer only when the test
// opens the gate, each with a redirect: agents still running after their
// pages were deleted would build new requests for them.
struct HeldRedirects {
    std::atomic<bool> open { false };
    FaultServer server { [this](FaultConnection& c) {
        std::string request = c.readRequest();
        if (request.size() < 6)
            return; // an agent stopped before it sent its request
        if (request.rfind("GET /index.html", 0) == 0) {
            c.send("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\n\r\n<html><title>Start</title>"
                   "<a href=\"/a.html\">a</a><a href=\"/b.html\">b</a><a href=\"/c.html\">c</a></html>");
            return;
        }
        if (request.rfind("GET /next", 0) == 0) {
            c.send("HTTP/1.1 200 OK\r\n\r\n<html><title>Next</title></html>");
            return;
        }
        for (int i = 0; i < 500 && !open.load(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        c.send("HTTP/1.1 302 Found\r\nLocation: /next" + request.substr(5, 1) + ".html\r\n\r\n");
    } };
};

// Exit (and closing the window) offers to save an exploration that is not
// in a site map yet; Save closes only once the map is written.
TEST_F(MainWindowCrawlTest, ClosingAnUnsavedExplorationAsksToSaveItFirst)
{
    using Choice = WindowDialogs::SaveChoice;
    EXPECT_TRUE(m_window->close()) << "nothing explored: nothing to ask";
    EXPECT_EQ(m_dialogs.closingAsks, 0);
    closeWindow();
    makeWindow();

    openSite(m_nginx.url("/index.html"));
    ASSERT_TRUE(waitUntilIdle());
    m_dialogs.closingAnswer = Choice::kCancel;
    m_window->dispatch(kCmdExit);
    EXPECT_EQ(m_dialogs.closingAsks, 1);
    EXPECT_FALSE(m_window->close()) << "Cancel keeps the window";
    EXPECT_EQ(m_dialogs.closingAsks, 2);

    m_dialogs.closingAnswer = Choice::kSave;
    EXPECT_FALSE(m_window->close()) << "the save dialog was cancelled: nothing saved, no exit";
    EXPECT_EQ(m_dialogs.foldersOffered.size(), 1u);

    tree().select(tree().root()->children.front()); // the map takes every site all the same
    SiteMapRequest request;
    request.fileName = m_home.file("club");
    m_dialogs.siteMaps.push_back(request);
    EXPECT_TRUE(m_window->close());
    EXPECT_EQ(m_dialogs.closingAsks, 4);
    EXPECT_TRUE(m_dialogs.messages.empty()) << m_dialogs.messages[0].text;
    ASSERT_FALSE(readFile(m_home.file("club.web")).empty());
    closeWindow();

    // A map opened and not changed is not asked about; Discard closes.
    makeWindow();
    m_dialogs.mapToOpen = m_home.file("club.web");
    m_window->dispatch(kCmdOpenMap);
    EXPECT_TRUE(m_window->close());
    EXPECT_EQ(m_dialogs.closingAsks, 4);
    closeWindow();
    makeWindow();
    m_window->dispatch(kCmdOpenMap);
    ASSERT_FALSE(tree().root()->children.empty());
    tree().select(tree().root()->children.front());
    m_window->dispatch(kCmdReloadSite);
    ASSERT_TRUE(waitUntilIdle());
    m_dialogs.closingAnswer = Choice::kDiscard;
    EXPECT_TRUE(m_window->close());
    EXPECT_EQ(m_dialogs.closingAsks, 5);
}

class MainWindowSurgeryTest : public WindowFixture { };

TEST_F(MainWindowSurgeryTest, RemoveSiteWhilePagesAreFetchedAndRedirected)
{
    HeldRedirects site;
    ASSERT_TRUE(site.server.ok());
    TreeItem* item = openSite(site.server.url("/index.html"));
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_app->session().agents().busyCount() >= 3; }, 10000));

    tree().select(item);
    m_window->dispatch(kCmdRemoveSite);
    EXPECT_FALSE(tree().root()->hasChildren());
    EXPECT_EQ(m_app->explorer().pages.len() + m_app->explorer().waiting.len(), 0);
    site.open = true;
    ASSERT_TRUE(waitUntilIdle());
    QTest::qWait(200);
    EXPECT_EQ(m_app->session().agents().busyCount(), 0);
    EXPECT_EQ(m_app->explorer().pages.len() + m_app->explorer().waiting.len(), 0);
}

} // namespace
