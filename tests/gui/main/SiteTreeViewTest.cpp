// The tree widget over the site tree model: pages that arrive together are
// one row insertion; a click selects in the model and the model's selection
// and expansion show in the view; texts from the network stay plain text.
#include "support/WindowFixture.h"

#include "support/FaultServer.h"

#include "gui/main/SiteTreeItemModel.h"
#include "gui/main/SiteTreeView.h"
#include "gui/widgets/DisplayText.h"

#include <QLabel>
#include <QSignalSpy>
#include <QStatusBar>

#include <map>

namespace {

// A start page with three links whose pages never answer.
FaultHandler startPageWithThreeLinks(const std::string& title)
{
    return [title](FaultConnection& c) {
        std::string request = c.readRequest();
        if (request.rfind("GET /index.html", 0) != 0) {
            c.stall();
            return;
        }
        c.send("HTTP/1.1 200 OK\r\n\r\n<html><title>" + title
            + "</title><a href=\"a.html\">a</a><a href=\"b.html\">b</a><a href=\"c.html\">c</a></html>");
    };
}

class SiteTreeViewTest : public WindowFixture { };

TEST_F(SiteTreeViewTest, ChildrenArrivingTogetherAreOneInsertion)
{
    FaultServer server(startPageWithThreeLinks("Start"));
    ASSERT_TRUE(server.ok());
    SiteTreeItemModel* model = m_window->treeModel();
    QSignalSpy inserted(model, &QAbstractItemModel::rowsInserted);
    TreeItem* site = openSite(server.url("/index.html"));
    ASSERT_NE(site, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return site->children.size() == 3; }, 10000));
    const QModelIndex siteIndex = model->indexOf(site);
    int batches = 0;
    for (const QList<QVariant>& call : inserted) {
        if (call.at(0).value<QModelIndex>() != siteIndex)
            continue;
        ++batches;
        EXPECT_EQ(call.at(1).toInt(), 0);
        EXPECT_EQ(call.at(2).toInt(), 2);
    }
    EXPECT_EQ(batches, 1);
    EXPECT_EQ(model->rowCount(siteIndex), 3);
    EXPECT_EQ(model->data(model->index(0, 0, siteIndex)).toString().toStdString(), server.url("/a.html"));
    m_window->dispatch(kCmdStop);
    EXPECT_EQ(model->rowCount(siteIndex), 0) << "the unfinished pages went";
}

TEST_F(SiteTreeViewTest, ViewAndModelAgreeOnSelectionAndExpansion)
{
    FaultServer server(startPageWithThreeLinks("Start"));
    ASSERT_TRUE(server.ok());
    TreeItem* site = openSite(server.url("/index.html"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return site->children.size() == 3; }, 10000));
    m_window->resize(800, 600);
    m_window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
    SiteTreeView* view = m_window->treeView();
    SiteTreeItemModel* model = m_window->treeModel();

    const QModelIndex siteIndex = model->indexOf(site);
    EXPECT_TRUE(view->isExpanded(model->indexOf(tree().root())));
    EXPECT_EQ(view->currentIndex(), siteIndex);
    tree().setExpanded(site, true);
    EXPECT_TRUE(view->isExpanded(siteIndex));

    // The user moves down two rows, to the second page below the site.
    view->setFocus();
    QTest::keyClick(view, Qt::Key_Down);
    QTest::keyClick(view, Qt::Key_Down);
    EXPECT_EQ(tree().selected(), site->children[1]);
    EXPECT_EQ(m_window->statusPart(0).toStdString(), server.url("/b.html"));

    view->collapse(siteIndex);
    EXPECT_FALSE(site->expanded);
    m_window->dispatch(kCmdExpandAll); // on the selected page, which has no children
    EXPECT_FALSE(view->isExpanded(siteIndex));
    tree().select(site);
    EXPECT_EQ(view->currentIndex(), siteIndex);
    m_window->dispatch(kCmdExpandAll);
    EXPECT_TRUE(view->isExpanded(siteIndex));
}

// index -> a, b, c; a -> d, e; d -> f; b -> a again. Every page answers.
FaultHandler threeLevelSite()
{
    return [](FaultConnection& c) {
        const std::string request = c.readRequest();
        const std::map<std::string, std::string> links
            = { { "/index.html", "a b c" }, { "/a.html", "d e" }, { "/b.html", "a" }, { "/d.html", "f" } };
        std::string body = "<html><title>page</title>";
        for (const auto& [path, targets] : links) {
            if (request.rfind("GET " + path + " ", 0) != 0)
                continue;
            for (char target : targets) {
                if (target != ' ')
                    body += std::string("<a href=\"") + target + ".html\">" + target + "</a>";
            }
        }
        c.send("HTTP/1.1 200 OK\r\n\r\n" + body + "</html>");
    };
}

// True when the view shows `item` expanded exactly when the model says so,
// and every child of an expanded item has a row in the view, for the whole
// subtree. (A row's rectangle may be narrower than its indentation while the
// column is still narrow, so its height tells whether it has a place.)
::testing::AssertionResult viewFollowsModel(SiteTreeView& view, SiteTreeItemModel& model, TreeItem* top)
{
    for (TreeItem* item : subtreeInPreOrder(top)) {
        const QModelIndex index = model.indexOf(item);
        const bool expanded = item->expanded && item->hasChildren();
        if (view.isExpanded(index) != expanded)
            return ::testing::AssertionFailure()
                << "row " << item->row << " at level " << SiteTreeModel::levelOf(item)
                << (expanded ? " is not expanded" : " is expanded");
        for (TreeItem* child : item->children) {
            if (expanded && view.visualRect(model.indexOf(child)).height() <= 0)
                return ::testing::AssertionFailure() << "a child of row " << item->row << " at level "
                                                     << SiteTreeModel::levelOf(item) << " has no row";
        }
    }
    return ::testing::AssertionSuccess();
}

TEST_F(SiteTreeViewTest, ExpandAllAndCollapseAllShowInTheViewForTheRootAndForASubtree)
{
    FaultServer server(threeLevelSite());
    ASSERT_TRUE(server.ok());
    TreeItem* site = openSite(server.url("/index.html"));
    ASSERT_NE(site, nullptr);
    ASSERT_TRUE(waitUntilIdle());
    m_window->resize(800, 2000);
    m_window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
    SiteTreeView& view = *m_window->treeView();
    SiteTreeItemModel& model = *m_window->treeModel();
    ASSERT_EQ(site->children.size(), 3u);
    TreeItem* a = site->children[0];
    ASSERT_EQ(a->children.size(), 2u) << "pages arrived below a page that had none";
    EXPECT_FALSE(model.flags(model.indexOf(a)) & Qt::ItemNeverHasChildren);
    EXPECT_TRUE(model.flags(model.indexOf(a->children[1])) & Qt::ItemNeverHasChildren);

    tree().select(tree().root());
    m_window->dispatch(kCmdExpandAll);
    QCoreApplication::processEvents();
    EXPECT_TRUE(site->expanded && a->expanded && a->children[0]->expanded);
    EXPECT_TRUE(viewFollowsModel(view, model, tree().root()));

    m_window->dispatch(kCmdCollapseAll);
    QCoreApplication::processEvents();
    EXPECT_FALSE(site->expanded || a->expanded);
    EXPECT_TRUE(viewFollowsModel(view, model, tree().root()));

    tree().select(a);
    m_window->dispatch(kCmdExpandAll);
    QCoreApplication::processEvents();
    EXPECT_TRUE(a->expanded && a->children[0]->expanded);
    EXPECT_FALSE(site->children[1]->expanded) << "a sibling's subtree stays as it was";
    EXPECT_TRUE(viewFollowsModel(view, model, tree().root()));
}

TEST_F(SiteTreeViewTest, PageTextsAreShownAsPlainText)
{
    const std::string title = "<b>Bold</b> &amp; <a href=x>link</a>";
    FaultServer server(startPageWithThreeLinks(title));
    ASSERT_TRUE(server.ok());
    TreeItem* site = openSite(server.url("/index.html"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return site->children.size() == 3; }, 10000));
    const QString shown = m_window->treeModel()->data(m_window->treeModel()->indexOf(site)).toString();
    EXPECT_EQ(shown.toStdString(), static_cast<const char*>(site->page->text));
    EXPECT_NE(shown.indexOf("<b>"), -1) << "the markup is text, not formatting";
    EXPECT_TRUE(QTest::qWaitFor([&] { return m_window->statusPart(1) == shown; }, 10000));
    for (QLabel* label : m_window->statusBar()->findChildren<QLabel*>())
        EXPECT_EQ(label->textFormat(), Qt::PlainText);
}

// A title of 200,000 characters: its row shows the start of it and the
// tooltip all of it, and the column stays wide enough for the other rows.
TEST_F(SiteTreeViewTest, AVeryLongTitleNeitherFillsItsRowNorNarrowsTheColumn)
{
    const std::string title = "Long " + std::string(200000, 'W');
    FaultServer server(startPageWithThreeLinks(title));
    ASSERT_TRUE(server.ok());
    TreeItem* site = openSite(server.url("/index.html"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return site->children.size() == 3; }, 10000));
    SiteTreeItemModel* model = m_window->treeModel();
    const QModelIndex siteIndex = model->indexOf(site);
    const QString shown = model->data(siteIndex, Qt::DisplayRole).toString();
    EXPECT_LE(shown.size(), kRowTextLimit);
    EXPECT_TRUE(shown.startsWith(u"Long WWW"));
    EXPECT_TRUE(shown.endsWith(QChar(0x2026)));
    EXPECT_NE(model->data(siteIndex, Qt::ToolTipRole).toString().indexOf(QString::fromStdString(title)), -1);

    SiteTreeView* view = m_window->treeView();
    view->expand(siteIndex);
    const QString child = model->data(model->index(0, 0, siteIndex)).toString();
    const int childWidth = view->fontMetrics().horizontalAdvance(child);
    // The column follows its contents a few times a second.
    QTest::qWait(700);
    const int width = view->columnWidth(0);
    EXPECT_GT(width, childWidth) << "the column narrowed";
    EXPECT_LE(width, view->fontMetrics().horizontalAdvance(shown) + 200);
}

} // namespace
