// The Pages view and the Issues panel: the table on its own (plain-text
// roles, numbers sorted by value, the filter and its message, the columns
// kept as text), then in the window while a small site is explored (the
// table fills before the exploration ends, a double-click selects the page
// in the tree, an Issues line opens the view with its filter).
#include "support/FaultServer.h"
#include "support/WindowFixture.h"

#include "core/main/CommandTable.h"
#include "core/pages/IssueSettings.h"
#include "core/pages/PageViewSettings.h"
#include "core/tree/SiteTreeModel.h"
#include "gui/linkcheck/BrokenLinksWindow.h"
#include "gui/pages/IssuesPanel.h"
#include "gui/pages/LinksInDialog.h"
#include "gui/pages/PageTableModel.h"
#include "gui/pages/PagesRoutes.h"
#include "gui/pages/PagesView.h"
#include "site/WebPage.h"

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QStackedWidget>
#include <QTableView>
#include <QTest>
#include <QTreeWidget>

#include <string>
#include <vector>

namespace {

// Builds a row for a 200 text/html page on example.test that has a title; only the name, size,
// time in milliseconds and title vary.
PageRow row(const std::string& name, std::int64_t size, std::int64_t timeMs, const std::string& title)
{
    PageRow page;
    page.address = "http://example.test/" + name;
    page.title = title;
    page.hasTitle = true;
    page.status = 200;
    page.mediaType = "text/html";
    page.size = size;
    page.timeMs = timeMs;
    return page;
}

// Reads the shown text of one column in the model's current order, so sorting and filtering are
// reflected; columnOf maps the enum to the model's column.
std::vector<std::string> column(const PagesView& view, PageColumn which)
{
    std::vector<std::string> texts;
    const int at = PageTableModel::columnOf(which);
    for (int i = 0; i < view.model()->rowCount(); ++i)
        texts.push_back(view.model()->index(i, at).data().toString().toStdString());
    return texts;
}

TEST(PagesViewTest, SortsNumbersByValueFiltersAndShowsTextsAsTheyAre)
{
    PagesView view;
    view.model()->put({ row("a.html", 900, 50, "<b>Bold</b> &amp;"), row("b.html", 5 * 1024, 900, "Second"),
        row("c.html", 20, 5, "Third") });
    ASSERT_EQ(view.model()->rowCount(), 3);
    const int title = PageTableModel::columnOf(PageColumn::Title);
    const QModelIndex first = view.model()->index(0, title);
    // Both the display role and the tooltip role give the title as typed, markup and entity
    // included.
    EXPECT_EQ(first.data().toString(), "<b>Bold</b> &amp;") << "markup is shown as typed";
    EXPECT_EQ(first.data(Qt::ToolTipRole).toString(), "<b>Bold</b> &amp;");

    view.table()->sortByColumn(PageTableModel::columnOf(PageColumn::Time), Qt::AscendingOrder);
    EXPECT_EQ(column(view, PageColumn::Time), (std::vector<std::string> { "5", "50", "900" }));
    view.table()->sortByColumn(PageTableModel::columnOf(PageColumn::Size), Qt::DescendingOrder);
    // The sizes are 5120, 900 and 20 bytes sorted by value, descending; as text, 900 B would come
    // before 5.0 KB, so this order shows the sort uses the number.
    EXPECT_EQ(column(view, PageColumn::Size), (std::vector<std::string> { "5.0 KB", "900 B", "20 B" }));

    // Each filter applies to rows still sorted by size descending, which fixes the order of the
    // expected titles. time:>10 keeps the 900 and 50 ms rows, and a plain word matches a title
    // whatever its case. With two terms both must match, a number that does not parse shows the
    // message and no rows, and an empty filter brings all three back.
    struct Case {
        const char* filter;
        std::vector<std::string> titles;
        bool message;
    } cases[] = {
        { "time:>10", { "Second", "<b>Bold</b> &amp;" }, false },
        { "third", { "Third" }, false },
        { "time:>10 second", { "Second" }, false },
        { "time:>ten", {}, true },
        { "", { "Second", "<b>Bold</b> &amp;", "Third" }, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.filter);
        view.setFilterText(c.filter);
        EXPECT_EQ(column(view, PageColumn::Title), c.titles);
        EXPECT_EQ(!view.message()->isHidden(), c.message);
        // The message label shows plain text, so markup typed into the filter is not rendered.
        EXPECT_EQ(view.message()->textFormat(), Qt::PlainText);
    }
}

TEST(PagesViewTest, ColumnsAreChosenAndOrderedAsText)
{
    PagesView view;
    EXPECT_EQ(view.columnsText(), PageColumns::toText(PageColumns::all()));
    view.setColumnsText("title,status,address");
    EXPECT_EQ(view.columnsText(), "title,status,address");
    const QHeaderView* header = view.table()->horizontalHeader();
    EXPECT_TRUE(header->isSectionHidden(PageTableModel::columnOf(PageColumn::Time)));
    // Columns left out of the list are hidden, and the listed ones take the given order on screen.
    EXPECT_EQ(header->visualIndex(PageTableModel::columnOf(PageColumn::Title)), 0);
    view.setColumnsText("nonsense,title");
    // An unknown name is dropped, and the address, missing from the list, is put first.
    EXPECT_EQ(view.columnsText(), "address,title") << "the address always stays";
}

// A site of five pages: two share a title, one is missing, one answers only
// after a while, so the others are in the table before the exploration ends.
void serveSite(FaultConnection& connection)
{
    const std::string request = connection.readRequest();
    // For a request line such as GET /a.html HTTP/1.1 this takes the text between the 4-character
    // GET prefix and the next space, /a.html.
    const std::string path = request.substr(4, request.find(' ', 4) - 4);
    auto page = [](const char* title, const char* body) {
        const std::string html
            = std::string("<html><head><title>") + title + "</title></head><body>" + body + "</body></html>";
        return "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: " + std::to_string(html.size())
            + "\r\nConnection: close\r\n\r\n" + html;
    };
    // The slow page answers after 1500 ms, which keeps the exploration running while the other
    // four pages are listed; when pause returns false nothing is sent.
    if (path == "/slow.html" && !connection.pause(1500))
        return;
    // Index links to a, b, missing and slow, a and b share the title Twin, and slow links back to
    // a, so two pages link to a; every other path, missing.html among them, gets a 404.
    if (path == "/index.html")
        connection.send(page("Home",
            "<a href=a.html>a</a><a href=b.html>b</a><a href=missing.html>m</a><a href=slow.html>s</a>"));
    else if (path == "/a.html" || path == "/b.html")
        connection.send(page("Twin", "<a href=index.html>home</a>"));
    else if (path == "/slow.html")
        connection.send(page("Slow", "<a href=a.html>a</a>"));
    else
        connection.send("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
}

class PagesWindowTest : public WindowFixture {
protected:
    void SetUp() override
    {
        // The server must be up before the window is made.
        ASSERT_TRUE(m_server.ok());
        WindowFixture::SetUp();
    }

    PagesView* view() { return m_window->pages()->view(); }
    IssuesPanel* issues() { return m_window->pages()->issues(); }
    bool viewShown()
    {
        // The view counts as shown only when it and its parent pane are both visible within the
        // window.
        return view()->isVisibleTo(m_window.get()) && view()->parentWidget()->isVisibleTo(m_window.get());
    }

    // Explores the site with the Pages view shown; true when it filled
    // before the exploration ended.
    bool exploreWatchingTheTable()
    {
        m_window->show();
        m_window->dispatch(kCmdPages);
        openSite(m_server.url("/index.html"));
        // True only when four rows (index, a, b and missing) appear within 10 s while the window
        // is still busy, that is before the slow page lets the exploration end.
        const bool live
            = QTest::qWaitFor([this] { return view()->model()->rowCount() >= 4; }, 10000) && m_window->busy();
        EXPECT_TRUE(waitUntilIdle());
        return live;
    }

    int rowOf(const std::string& path) { return view()->model()->table().shownIndexOf(m_server.url(path)); }

    // The count of the Issues line whose text starts with `text`.
    std::string issueCount(const QString& text)
    {
        // Column 1 of each Issues line holds its text and column 0 its count.
        QTreeWidget* lines = issues()->list();
        for (int i = 0; i < lines->topLevelItemCount(); ++i)
            if (lines->topLevelItem(i)->text(1).startsWith(text))
                return lines->topLevelItem(i)->text(0).toStdString();
        return "no such line";
    }

    // Each test gets its own server running serveSite.
    FaultServer m_server { serveSite };
};

TEST_F(PagesWindowTest, TheTableFillsLiveAndEndsWithEveryPage)
{
    EXPECT_TRUE(exploreWatchingTheTable()) << "four pages listed while the slow one was still fetched";
    auto* pane = qobject_cast<QStackedWidget*>(view()->parentWidget());
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(pane->currentWidget(), view());
    EXPECT_TRUE(m_window->action(kCmdPages)->isChecked());
    EXPECT_EQ(view()->model()->rowCount(), 5);
    // missing.html answered 404 and is marked broken; slow.html is one link away from the start
    // page.
    EXPECT_TRUE(view()->model()->table().shownRow(rowOf("/missing.html")).isBroken());
    EXPECT_EQ(view()->model()->table().shownRow(rowOf("/slow.html")).depth, 1);
    // index.html and slow.html both link to a.html.
    EXPECT_EQ(view()->model()->table().shownRow(rowOf("/a.html")).linksIn, 2) << "counted as links arrived";

    // The filter holds while the rows are read again, and another view mode
    // gives the pane back to the link list.
    view()->setFilterText("twin");
    // Reading the rows again keeps the twin filter, so only a.html and b.html remain.
    m_window->pages()->sitesChanged();
    EXPECT_EQ(view()->model()->rowCount(), 2);
    // Details mode puts another widget in front of the stacked pane.
    m_window->dispatch(kCmdDetails);
    EXPECT_NE(pane->currentWidget(), view());
}

TEST_F(PagesWindowTest, DoubleClickSelectsThePageInTheTreeAndRowCommandsAct)
{
    exploreWatchingTheTable();
    const int at = rowOf("/b.html");
    ASSERT_GE(at, 0);
    QTableView* table = view()->table();
    // This is the cell in column 0 of b.html's row; it gets a click and then a double-click on its
    // centre.
    const QRect cell = table->visualRect(view()->model()->index(at, 0));
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, cell.center());
    const WebPage* selected = SiteTreeModel::pageOf(tree().selected());
    ASSERT_NE(selected, nullptr);
    Str address;
    selected->url.getURLString(address, 0);
    EXPECT_EQ(std::string(static_cast<const char*>(address)), m_server.url("/b.html"));
    EXPECT_TRUE(viewShown()) << "the view stays while the tree follows";

    m_window->pages()->runPageCommand(kCmdCopyLinkAddress, m_server.url("/a.html"));
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), m_server.url("/a.html"));

    m_window->pages()->runPageCommand(kCmdShowLinksIn, m_server.url("/a.html"));
    auto* dialog = m_window->findChild<LinksInDialog*>();
    ASSERT_NE(dialog, nullptr);
    std::vector<std::string> linking;
    for (int i = 0; i < dialog->list()->count(); ++i)
        linking.push_back(dialog->list()->item(i)->text().toStdString());
    std::sort(linking.begin(), linking.end());
    // The list is sorted so only its content is compared; the pages that link to a.html are index
    // and slow.
    EXPECT_EQ(
        linking, (std::vector<std::string> { m_server.url("/index.html"), m_server.url("/slow.html") }));
    // Activating a line of the dialog selects that address in the Pages view.
    emit dialog->list()->itemActivated(dialog->list()->item(0));
    EXPECT_EQ(view()->selectedAddress(), dialog->list()->item(0)->text().toStdString());
    dialog->close();

    // The fixture's dialogs are told that the browser starts, so the launch is recorded once.
    m_dialogs.browserStarts = true;
    m_window->pages()->runPageCommand(kCmdOpenLinkInBrowser, m_server.url("/a.html"));
    ASSERT_EQ(m_dialogs.launched.size(), 1u);
}

TEST_F(PagesWindowTest, AnIssuesLineOpensTheViewWithItsFilter)
{
    exploreWatchingTheTable();
    m_window->dispatch(kCmdDetails);
    // Details shows the Issues panel once an exploration has ended.
    ASSERT_TRUE(issues()->isVisible()) << "shown when the exploration ended";
    QTreeWidget* lines = issues()->list();
    QTreeWidgetItem* broken = nullptr;
    QTreeWidgetItem* duplicates = nullptr;
    for (int i = 0; i < lines->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = lines->topLevelItem(i);
        if (item->text(1).startsWith("Broken pages"))
            broken = item;
        if (item->text(1).startsWith("Duplicate titles"))
            duplicates = item;
    }
    ASSERT_NE(broken, nullptr);
    ASSERT_NE(duplicates, nullptr);
    EXPECT_EQ(broken->text(0), "1");
    // One broken page, missing.html, and two pages sharing a title, a.html and b.html.
    EXPECT_EQ(duplicates->text(0), "2");
    // Activating a line switches to the Pages mode and puts that line's filter in the box, which
    // leaves the two twins.
    emit lines->itemActivated(duplicates, 0);
    EXPECT_TRUE(m_window->action(kCmdPages)->isChecked());
    EXPECT_TRUE(viewShown());
    EXPECT_EQ(view()->filterBox()->text(), "is:duplicate-title");
    EXPECT_EQ(view()->model()->rowCount(), 2);
}

// A one-page site beside the five-page one: the view and the Issues panel
// show the pages of the site the selected tree item belongs to.
void serveLonePage(FaultConnection& connection)
{
    connection.readRequest();
    const std::string html = "<html><head><title>Lone</title></head><body>alone</body></html>";
    connection.send("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: "
        + std::to_string(html.size()) + "\r\nConnection: close\r\n\r\n" + html);
}

TEST_F(PagesWindowTest, TheViewAndTheIssuesFollowTheSelectedSite)
{
    exploreWatchingTheTable();
    // Right after the first exploration the tree's selection is that site's item.
    TreeItem* first = tree().selected();
    ASSERT_TRUE(SiteTreeModel::isSiteItem(first));
    FaultServer lone(serveLonePage);
    ASSERT_TRUE(lone.ok());
    // After the second site is explored, the view and the panel show that one-page site alone.
    openSite(lone.url("/index.html"));
    ASSERT_TRUE(waitUntilIdle());
    EXPECT_EQ(view()->model()->rowCount(), 1);
    EXPECT_EQ(view()->model()->table().shownRow(0).address, lone.url("/index.html"));
    EXPECT_EQ(issueCount("Broken pages"), "0");

    // A page below the first site selects that site's pages again.
    tree().select(first->children.at(0));
    EXPECT_EQ(view()->model()->rowCount(), 5);
    EXPECT_EQ(issueCount("Broken pages"), "1");
}

// Check Links marks the targets it found broken: the missing page that the
// start page links to is counted and found by its filter.
TEST_F(PagesWindowTest, BrokenTargetsOfALinkCheckReachTheRows)
{
    exploreWatchingTheTable();
    EXPECT_EQ(issueCount("Broken link targets"), "0") << "before any check";
    // The check runs in the background, and the test waits up to 10 s for it to end.
    m_window->dispatch(kCmdBrokenLinks);
    auto* links = m_window->findChild<BrokenLinksWindow*>();
    ASSERT_NE(links, nullptr);
    links->dispatch(BrokenLinksWindow::kCheck);
    ASSERT_TRUE(QTest::qWaitFor([links] { return !links->checking(); }, 10000));
    // Only missing.html is a broken target; the start page links to it.
    EXPECT_EQ(issueCount("Broken link targets"), "1");
    view()->setFilterText("is:broken-target");
    ASSERT_EQ(view()->model()->rowCount(), 1);
    EXPECT_EQ(view()->model()->table().shownRow(0).address, m_server.url("/missing.html"));
    links->close();
}

// The columns the user chose come back in the next window.
TEST_F(PagesWindowTest, ChosenColumnsAreKept)
{
    view()->setColumnsText("title,address");
    // The signal is emitted by hand, as a change made by the user would send it, so the choice
    // outlasts the window being rebuilt.
    emit view()->columnsChanged();
    closeWindow();
    makeWindow();
    EXPECT_EQ(view()->columnsText(), "title,address");
}

} // namespace
