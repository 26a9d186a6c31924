// The Broken Links window on the offscreen platform: the report of a crawl
// of nginx, the check of the links to what is not a page, sorting, Jump to
// original, Copy link path and Save As.
#include "support/WindowFixture.h"

#include "support/FileFacts.h"
#include "support/NginxServer.h"

#include "core/tree/LinkListModel.h"
#include "gui/linkcheck/BrokenLinkItemModel.h"
#include "gui/linkcheck/BrokenLinksWindow.h"
#include "url/URL.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QStatusBar>
#include <QTreeView>

namespace {

// Serves a small site in which index.html links to a missing image, an existing one, ok.html and a
// missing gone.html, and ok.html links gone.html again with a fragment and an escaped name. The
// crawl therefore fails one page, and only the link check finds missing.png.
class BrokenLinksWindowTest : public WindowFixture {
protected:
    void SetUp() override
    {
        // Skipping before WindowFixture::SetUp means no window is built when nginx is absent.
        if (!NginxServer::available())
            GTEST_SKIP() << "nginx is not installed";
        m_nginx.writeFile("index.html",
            "<html><title>Home</title><img src=\"missing.png\"><img src=\"logo.png\">"
            "<a href=\"ok.html\">fine</a><a href=\"gone.html\">gone</a></html>");
        m_nginx.writeFile(
            "ok.html", "<html><title>OK</title><a href=\"gone.html#top\">&lt;b&gt;again</a></html>");
        m_nginx.writeFile("logo.png", "png");
        // The server must be running before the fixture's SetUp so that openSite can crawl it.
        ASSERT_TRUE(m_nginx.start()) << m_nginx.errorLog();
        WindowFixture::SetUp();
        openSite(m_nginx.url("/index.html"));
        ASSERT_TRUE(waitUntilIdle());
        // kCmdBrokenLinks opens the report as a child of the main window, which is how findChild
        // reaches it.
        m_window->dispatch(kCmdBrokenLinks);
        m_links = m_window->findChild<BrokenLinksWindow*>();
        ASSERT_NE(m_links, nullptr);
    }

    // A target's row, or with `link` one of its links.
    std::string cell(int row, int column, int link = -1)
    {
        return index(row, column, link).data().toString().toStdString();
    }
    // Link rows are children of a target's column 0, so a link's index is taken under index(row,
    // 0).
    QModelIndex index(int row, int column, int link = -1)
    {
        BrokenLinkItemModel* model = m_links->model();
        return link < 0 ? model->index(row, column) : model->index(link, column, model->index(row, 0));
    }

    void select(int row, int link = -1)
    {
        // Selects the whole row and replaces any earlier selection; Jump and Copy link path act on
        // that selection.
        m_links->view()->selectionModel()->select(
            index(row, 0, link), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }

    NginxServer m_nginx;
    BrokenLinksWindow* m_links = nullptr;
};

TEST_F(BrokenLinksWindowTest, ShowsTheReportChecksSortsJumpsCopiesAndSaves)
{
    // Before the check: the failed page, one row, with its two links below.
    ASSERT_EQ(m_links->model()->rowCount(), 1);
    // The one target before the check is the page the crawl failed. Both index.html and ok.html
    // link it, giving "2 pages", and "gone" is its first link's name.
    EXPECT_EQ(cell(0, 0), m_nginx.url("/gone.html"));
    EXPECT_EQ(cell(0, 1), "Not Found (404)");
    EXPECT_EQ(cell(0, 2), "2 pages");
    EXPECT_EQ(cell(0, 3), "gone");
    ASSERT_EQ(m_links->model()->rowCount(index(0, 0)), 2);
    EXPECT_EQ(cell(0, 2, 1), m_nginx.url("/ok.html"));
    // The link name "&lt;b&gt;again" is shown with its character references decoded.
    EXPECT_EQ(cell(0, 3, 1), "<b>again");
    EXPECT_EQ(cell(0, 0, 1), m_nginx.url("/gone.html#top")) << "the link keeps its fragment";
    EXPECT_EQ(cell(0, 0, 0), m_nginx.url("/gone.html"));
    EXPECT_EQ(m_links->model()->headerData(2, Qt::Horizontal).toString().toStdString(), "Linked from");
    EXPECT_EQ(m_links->summary()->text().toStdString(), "1 broken target linked 2 times from 2 pages");

    // The check fetches the targets that are not pages. missing.png fails and joins the report,
    // while logo.png exists and does not.
    m_links->dispatch(BrokenLinksWindow::kCheck);
    ASSERT_TRUE(QTest::qWaitFor([this] { return !m_links->checking(); }, 10000));
    ASSERT_EQ(m_links->model()->rowCount(), 2);
    EXPECT_EQ(cell(1, 0), m_nginx.url("/missing.png"));
    EXPECT_EQ(cell(1, 2), "1 page");
    EXPECT_EQ(cell(1, 0, 0), m_nginx.url("/missing.png"));
    EXPECT_EQ(cell(1, 2, 0), m_nginx.url("/index.html"));
    EXPECT_EQ(cell(1, 3, 0), "missing.png");
    // The summary adds up as 2 targets (gone.html and missing.png) and 3 links (gone.html twice,
    // missing.png once), from 2 pages (index.html and ok.html).
    const std::string summary = "2 broken targets linked 3 times from 2 pages";
    EXPECT_EQ(m_links->summary()->text().toStdString(), summary);
    EXPECT_NE(m_links->statusBar()->currentMessage().toStdString().find(summary), std::string::npos)
        << "the check ends with its result";

    // The main window's link list marks the broken target as a failed page.
    tree().select(tree().root()->children.front());
    const LinkListModel& list = m_window->shownLinks();
    int marked = 0;
    for (int i = 0; i < list.rowCount(); ++i) {
        // Exactly one row of the main link list, the one for missing.png, must carry the failure
        // the check found.
        if (list.text(i, LinkListModel::kUrlColumn) == m_nginx.url("/missing.png")) {
            EXPECT_EQ(list.row(i).failure, "Broken: Not Found (404)");
            ++marked;
        }
    }
    EXPECT_EQ(marked, 1);

    // By first link name, descending: "missing.png", then "gone".
    m_links->view()->sortByColumn(BrokenLinkRows::kLinkName, Qt::DescendingOrder);
    EXPECT_EQ(cell(0, 3), "missing.png");
    EXPECT_EQ(cell(1, 3), "gone");

    select(1, 1); // the link to gone.html from ok.html
    // The beep count before Jump; a Jump that finds its page must not beep.
    const int beeps = m_dialogs.beeps;
    m_links->dispatch(BrokenLinksWindow::kJump);
    ASSERT_NE(tree().selected(), nullptr);
    ASSERT_NE(tree().selected()->page, nullptr);
    Str selected;
    tree().selected()->page->url.getURLString(selected, 0);
    EXPECT_STREQ(selected, m_nginx.url("/ok.html").c_str());
    EXPECT_EQ(m_dialogs.beeps, beeps);

    // With a link row selected, the copied path is the link's own URL, fragment included. With the
    // target row selected, the copy is the bare target.
    m_links->dispatch(BrokenLinksWindow::kCopyPath);
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), m_nginx.url("/gone.html#top"));
    select(1);
    m_links->dispatch(BrokenLinksWindow::kCopyPath);
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), m_nginx.url("/gone.html"));

    // A target no longer in the tree: a beep, the selection stays.
    tree().removeAll();
    // The selection is still the gone.html target from the last select. With the tree emptied Jump
    // finds nothing and beeps once.
    m_links->dispatch(BrokenLinksWindow::kJump);
    EXPECT_EQ(m_dialogs.beeps, beeps + 1);

    // The dialog stub returns linkTarget as the Save As path, and the format follows the file's
    // extension.
    m_dialogs.linkTarget = m_home.file("broken.csv");
    m_links->dispatch(BrokenLinksWindow::kSaveAs);
    const std::string csv = fileContent(m_dialogs.linkTarget);
    // rfind(s, 0) == 0 is a starts-with test: the CSV must begin with its header line and then the
    // gone.html row. Each line ends in CRLF.
    EXPECT_EQ(
        csv.rfind("\xEF\xBB\xBFtarget,status,linked from,link name\r\n" + m_nginx.url("/gone.html"), 0), 0u)
        << csv;
    // The missing.png row lists target, status, linking page and link name, in the header's order.
    EXPECT_NE(csv.find(m_nginx.url("/missing.png") + ",Not Found (404)," + m_nginx.url("/index.html")
                  + ",missing.png\r\n"),
        std::string::npos)
        << csv;
    m_dialogs.linkTarget = m_home.file("broken.json");
    m_links->dispatch(BrokenLinksWindow::kSaveAs);
    EXPECT_EQ(fileContent(m_dialogs.linkTarget).rfind("{\"broken\":[\n{\"target\":", 0), 0u);

    // The CI formats by their extensions; SARIF finds each link's line in
    // the page the crawl kept in the cache.
    m_dialogs.linkTarget = m_home.file("broken.sarif");
    m_links->dispatch(BrokenLinksWindow::kSaveAs);
    const std::string sarif = fileContent(m_dialogs.linkTarget);
    EXPECT_NE(sarif.find("\"uri\":\"" + m_nginx.url("/ok.html") + "\"},\"region\":{\"startLine\":1}"),
        std::string::npos)
        << sarif;
    m_dialogs.linkTarget = m_home.file("broken.xml");
    m_links->dispatch(BrokenLinksWindow::kSaveAs);
    // The XML report counts tests="2", equal to the two broken targets here.
    EXPECT_NE(fileContent(m_dialogs.linkTarget).find("<testsuite name=\"Broken links\" tests=\"2\""),
        std::string::npos);
    m_dialogs.linkTarget = m_home.file("broken.md");
    m_links->dispatch(BrokenLinksWindow::kSaveAs);
    // The Markdown cell escapes the decoded "<b>again" back into character references.
    EXPECT_NE(fileContent(m_dialogs.linkTarget).find("| &lt;b&gt;again |"), std::string::npos);
}

} // namespace
