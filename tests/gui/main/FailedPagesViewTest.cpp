// A failed page's reason wherever the page is shown: its tree item's tooltip
// and status tip, and the links that lead to it, which wear the failed
// picture and say why in their tooltip.
#include "support/SiteTreeFixture.h"

#include "gui/main/LinkListItemModel.h"
#include "gui/main/SiteTreeItemModel.h"
#include "gui/widgets/TreeImages.h"
#include "site/WebLink.h"

#include <QTextDocument>

namespace {

QString renderedTip(const QVariant& value)
{
    QTextDocument document;
    document.setHtml(value.toString());
    return document.toPlainText();
}

QImage pictureOf(const QVariant& decoration)
{
    return decoration.value<QIcon>().pixmap(16, 16).toImage();
}

class FailedPagesViewTest : public SiteTreeFixture {
protected:
    FailedPagesViewTest()
    {
        graph("a>b,c b!");
        open("a");
        crawl();
    }
};

TEST_F(FailedPagesViewTest, TreeItemOfAFailedPageSaysWhy)
{
    SiteTreeItemModel items(model);
    const QModelIndex site = items.index(0, 0, items.index(0, 0));
    ASSERT_EQ(items.rowCount(site), 2);
    const QModelIndex failed = items.index(0, 0, site);
    ASSERT_EQ(failed.data().toString(), "http://g.test/b.html");
    EXPECT_EQ(
        renderedTip(failed.data(Qt::ToolTipRole)), "http://g.test/b.html\nFailed: Could not connect to host");
    EXPECT_EQ(failed.data(Qt::StatusTipRole).toString(),
        "http://g.test/b.html (Failed: Could not connect to host)");

    const QModelIndex done = items.index(1, 0, site);
    EXPECT_EQ(renderedTip(done.data(Qt::ToolTipRole)), "Page c");
    EXPECT_EQ(done.data(Qt::StatusTipRole).toString(), "Page c");
}

TEST_F(FailedPagesViewTest, LinksToAFailedPageWearTheFailedPictureAndSayWhy)
{
    LinkListItemModel links;
    links.setExplorer(&explorer);
    links.showPage(page("a"));
    ASSERT_EQ(links.rowCount(), 2);
    const QImage failedPicture = TreeImages::all().at(SiteTreeModel::kImageFailed).pixmap(16, 16).toImage();

    const QModelIndex toFailed = links.index(0, 0);
    ASSERT_EQ(toFailed.data().toString(), "b");
    EXPECT_EQ(pictureOf(toFailed.data(Qt::DecorationRole)), failedPicture);
    EXPECT_EQ(renderedTip(toFailed.data(Qt::ToolTipRole)), "b\nFailed: Could not connect to host");
    EXPECT_EQ(renderedTip(links.index(0, 2).data(Qt::ToolTipRole)),
        "http://g.test/b.html\nFailed: Could not connect to host");

    const QModelIndex toDone = links.index(1, 0);
    EXPECT_NE(pictureOf(toDone.data(Qt::DecorationRole)), failedPicture);
    EXPECT_EQ(renderedTip(toDone.data(Qt::ToolTipRole)), "c");

    // A link shown before its page failed is marked once the list is refreshed.
    graph("a>b,c,e e!");
    page("a")->links.add(new WebLink(WebLink::kAnchor, pageUrl("e"), Str("e")));
    links.showPage(page("a"));
    ASSERT_EQ(links.rowCount(), 3);
    WebPage* late = explorer.addStartPage(pageUrl("e"));
    ASSERT_NE(late, nullptr);
    EXPECT_NE(pictureOf(links.index(2, 0).data(Qt::DecorationRole)), failedPicture);
    finish(late);
    links.refreshFailedTargets();
    EXPECT_EQ(pictureOf(links.index(2, 0).data(Qt::DecorationRole)), failedPicture);

    links.setExplorer(nullptr);
    links.showPage(page("a"));
    EXPECT_EQ(renderedTip(links.index(0, 0).data(Qt::ToolTipRole)), "b") << "no explorer, no marks";
}

// Every state picture is drawn at the large icons' size too, not shown as
// the small one in a large cell.
TEST(TreeImagesTest, EveryPictureIsDrawnAtEverySize)
{
    const std::vector<QIcon> pictures = TreeImages::all();
    ASSERT_EQ(pictures.size(), 7u);
    for (size_t i = 0; i < pictures.size(); ++i) {
        for (int size : { 16, 32, 48 })
            EXPECT_EQ(pictures[i].pixmap(size, size).size(), QSize(size, size)) << i << " at " << size;
    }
}

} // namespace
