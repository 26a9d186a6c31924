/*
 * Exercises LinkListView over a LinkListItemModel filled from a page's links. Covered are the
 * model's columns, icons and headers, and the icon theme names tried per file type. It also checks
 * the pictures each link kind falls back to without a theme and the view's behaviour: header
 * sorting, fitting column widths once, switching between the details tree and the icon list, and
 * the context menu and double click that emit commandRequested with a command and a row. The
 * fixture fills a page with four links and shows the view; each test calls showPage to fill the
 * model, and the view follows the model's refill.
 */
#include "gui/main/LinkListView.h"

#include "PagePanesFixture.h"
#include "core/tree/PaneCommands.h"
#include "gui/main/LinkListItemModel.h"
#include "gui/widgets/LinkKindImages.h"

#include <QHeaderView>
#include <QIcon>
#include <QImage>
#include <QListView>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

namespace {

// Four links of different kinds and types: an HTML anchor whose name holds markup, an image, a
// mail address and a PDF. The view is shown at 600 by 300 so header clicks and item rectangles
// have real geometry.
class LinkListViewTest : public PagePanesTestBase {
protected:
    LinkListViewTest()
    {
        addLinks(page,
            {
                { WebLink::kAnchor, "http://www.home.test/zeta.html", "<b>Bold</b> & <i>co</i>" },
                { WebLink::kImage, "http://www.home.test/pic.png", "a picture" },
                { WebLink::kAnchor, "mailto:me@home.test", "Mail me" },
                { WebLink::kAnchor, "http://www.home.test/doc.pdf", "Manual" },
            });
        view.resize(600, 300);
        view.show();
    }

    void clickHeader(int column)
    {
        QHeaderView* header = view.detailsView()->header();
        // The middle of the column's header section, in the header viewport's coordinates.
        const int x = header->sectionViewportPosition(column) + header->sectionSize(column) / 2;
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, header->height() / 2));
    }

    // Members are built in declaration order, so the model exists before the view takes its
    // address.
    WebPage page { parseUrl("http://www.home.test/index.html") };
    LinkListItemModel model;
    LinkListView view { &model };
};

TEST_F(LinkListViewTest, ShowsThePagesLinksAsPlainTextWithIcons)
{
    model.showPage(&page);

    // Names are shown as stored, markup and '&' included.
    EXPECT_EQ(columnTexts(model, 0),
        (std::vector<std::string> { "<b>Bold</b> & <i>co</i>", "a picture", "Mail me", "Manual" }));
    // The PDF link's type reads "Unknown", not a page type.
    EXPECT_EQ(columnTexts(model, 1), (std::vector<std::string> { "Html Page", "Image", "Mail", "Unknown" }));
    EXPECT_EQ(columnTexts(model, 2),
        (std::vector<std::string> { "http://www.home.test/zeta.html", "http://www.home.test/pic.png",
            "mailto:me@home.test", "http://www.home.test/doc.pdf" }));
    for (int row = 0; row < model.rowCount(); ++row) {
        const QIcon icon = model.index(row, 0).data(Qt::DecorationRole).value<QIcon>();
        EXPECT_FALSE(icon.isNull()) << row;
        EXPECT_FALSE(model.index(row, 1).data(Qt::DecorationRole).isValid())
            << "only the name column has an icon";
    }
    EXPECT_EQ(model.headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), "Link Name");
    EXPECT_EQ(model.headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), "Type");
    EXPECT_EQ(model.headerData(2, Qt::Horizontal, Qt::DisplayRole).toString(), "URL Name");
    EXPECT_EQ(view.detailsView()->model()->rowCount(), 4);
}

// The icon theme's names tried for a link, best first: the file type's icon,
// its generic icon, then the picture of the link's kind.
TEST(LinkListIcons, NamesByFileTypeWithTheKindAsFallback)
{
    // The cases show that the kind's name is the last fallback. A PDF listed as a page ends in
    // "text-html", a mail link with no file name gets only the kind's name, and an unknown
    // extension gets nothing else. ".tar.gz" is taken as a compressed tar, not plain gzip.
    const struct {
        const char* fileName;
        LinkKind kind;
        QStringList names;
    } cases[] = {
        { "photo.png", LinkKind::kImage, { "image-png", "image-x-generic" } },
        { "manual.pdf", LinkKind::kHttpPage, { "application-pdf", "x-office-document", "text-html" } },
        { "index.html", LinkKind::kHttpPage, { "text-html", "text-x-generic" } },
        { "source.tar.gz", LinkKind::kHttpPage,
            { "application-x-compressed-tar", "package-x-generic", "text-html" } },
        { "all.zip", LinkKind::kHttpPage, { "application-zip", "package-x-generic", "text-html" } },
        { "", LinkKind::kMail, { "internet-mail" } },
        { "data.unknownext", LinkKind::kHttpPage, { "text-html" } },
        { "", LinkKind::kUnknown, { "text-x-generic" } },
    };
    // The names are joined by spaces so that a failure prints one readable line.
    for (const auto& c : cases)
        EXPECT_EQ(
            LinkListItemModel::iconNames(QString::fromLatin1(c.fileName), c.kind).join(' ').toStdString(),
            c.names.join(' ').toStdString())
            << c.fileName;
}

// Without any icon theme every kind still has a picture of its own (not one
// blank page for all), drawn at the small and the large icons' sizes.
TEST(LinkListIcons, WithoutAThemeEachKindHasItsOwnPictureAtEverySize)
{
    // The theme settings are saved and restored at the end. Only EXPECT checks run between, so the
    // restore happens even when one fails.
    const QStringList paths = QIcon::themeSearchPaths();
    const QString theme = QIcon::themeName();
    const QString fallback = QIcon::fallbackThemeName();
    QIcon::setThemeSearchPaths({});
    // Empty search paths and a theme name that no folder holds leave no theme icon to be found.
    QIcon::setThemeName(QStringLiteral("tw-no-theme"));
    QIcon::setFallbackThemeName(QStringLiteral("tw-no-theme"));
    const LinkKind kinds[] = { LinkKind::kHttpPage, LinkKind::kFile, LinkKind::kFtp, LinkKind::kNews,
        LinkKind::kMail, LinkKind::kImage, LinkKind::kImageMap, LinkKind::kApplet, LinkKind::kFrame,
        LinkKind::kActiveX };
    std::vector<QImage> pictures;
    for (LinkKind kind : kinds) {
        SCOPED_TRACE(static_cast<int>(kind));
        const QIcon icon = LinkKindImages::icon(static_cast<int>(kind));
        for (int size : { 16, 32, 48 }) {
            // Each size must be listed in availableSizes, so it is drawn at that size rather than
            // scaled.
            EXPECT_TRUE(icon.availableSizes().contains(QSize(size, size))) << size;
        }
        const QImage picture = icon.pixmap(32).toImage();
        // Every new picture is compared with each earlier one, so all ten kinds must differ
        // pairwise.
        for (const QImage& other : pictures) {
            EXPECT_NE(picture, other) << "two kinds look the same";
        }
        pictures.push_back(picture);
    }
    QIcon::setThemeSearchPaths(paths);
    QIcon::setThemeName(theme);
    QIcon::setFallbackThemeName(fallback);
}

// Names are not cut when the view has room for them, whatever the first
// name's length; small icons and the list put each icon beside its name.
TEST_F(LinkListViewTest, IconAndListViewsShowWholeNames)
{
    WebPage names { parseUrl("http://www.home.test/names.html") };
    addLinks(names,
        { { WebLink::kAnchor, "http://www.home.test/a.html", "a" },
            { WebLink::kAnchor, "http://www.home.test/b.html", "Installing and configuring" },
            { WebLink::kAnchor, "http://www.home.test/c.html", "Extending and embedding the interpreter" } });
    view.resize(900, 400);
    // Waiting for the exposed window gives the list real geometry to lay out names against.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    QListView* icons = view.iconView();
    const QFontMetrics metrics = icons->fontMetrics();
    for (int command : { kCmdListView, kCmdSmallIcons, kCmdLargeIcons }) {
        SCOPED_TRACE(command);
        view.setViewMode(command);
        model.showPage(&names);
        // Waits until the layout has run, when the longest name's item is wider than its icon.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return icons->visualRect(model.index(2, 0)).width() > icons->iconSize().width(); }, 5000));
        for (int row = 0; row < model.rowCount(); ++row) {
            const QRect item = icons->visualRect(model.index(row, 0));
            const int text = metrics.horizontalAdvance(model.index(row, 0).data().toString());
            // In large icons only a name that fits the widest cell, kMaxGridWidth less
            // kGridMargin, must show whole; longer ones may wrap.
            if (command == kCmdLargeIcons) {
                // Names wider than the widest cell wrap onto more lines.
                if (text <= LinkListView::kMaxGridWidth - LinkListView::kGridMargin) {
                    EXPECT_GE(item.width(), text) << row;
                }
                continue;
            }
            // In the other modes the icon sits beside the whole name on one line: the item is at
            // least as wide as text plus icon and lower than icon plus a text line.
            EXPECT_GE(item.width(), text + icons->iconSize().width())
                << row << ": icon beside the whole name";
            EXPECT_LT(item.height(), icons->iconSize().height() + metrics.height()) << row << ": on one line";
        }
    }
}

TEST_F(LinkListViewTest, HeaderClicksSortAndShowTheIndicator)
{
    // Orders of the names column after each sort. Ascending type runs "Html Page", "Image",
    // "Mail", "Unknown". Ascending URL puts doc.pdf, pic.png and zeta.html under "http" before
    // "mailto".
    const std::vector<std::string> byType { "<b>Bold</b> & <i>co</i>", "a picture", "Mail me", "Manual" };
    const std::vector<std::string> byTypeDown { "Manual", "Mail me", "a picture", "<b>Bold</b> & <i>co</i>" };
    const std::vector<std::string> byUrl { "Manual", "a picture", "<b>Bold</b> & <i>co</i>", "Mail me" };
    const struct {
        int column;
        std::vector<std::string> names;
        Qt::SortOrder order;
    } clicks[] = {
        { 1, byType, Qt::AscendingOrder },
        { 1, byTypeDown, Qt::DescendingOrder },
        { 2, byUrl, Qt::AscendingOrder },
    };
    model.showPage(&page);
    // No indicator shows before the first header click.
    EXPECT_FALSE(view.detailsView()->header()->isSortIndicatorShown());
    for (const auto& click : clicks) {
        SCOPED_TRACE(click.column);
        clickHeader(click.column);
        EXPECT_EQ(columnTexts(model, 0), click.names);
        QHeaderView* header = view.detailsView()->header();
        EXPECT_TRUE(header->isSortIndicatorShown());
        EXPECT_EQ(header->sortIndicatorSection(), click.column);
        EXPECT_EQ(header->sortIndicatorOrder(), click.order);
    }
    // Showing the page again refills the model, and the sort last chosen must be applied to the
    // new rows.
    model.showPage(&page);
    QHeaderView* header = view.detailsView()->header();
    EXPECT_TRUE(header->isSortIndicatorShown()) << "a refill keeps the sort";
    EXPECT_EQ(header->sortIndicatorSection(), 2);
    EXPECT_EQ(columnTexts(model, 0), byUrl);
}

// The name and type columns are fitted to the first page and the list's
// width once, then kept: a page of long names does not push the address
// out of view, and the widths read as the user's to be kept.
TEST_F(LinkListViewTest, NameAndTypeAreFittedOnceThenKept)
{
    QTreeView* details = view.detailsView();
    const QAbstractItemView* hints = details; // the tree view's own hint is protected
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    EXPECT_EQ(details->columnWidth(0), 200) << "the default while the list is empty";
    EXPECT_EQ(view.columnWidth(0), 0) << "not the user's";

    model.showPage(&page);
    // On the first fill the name column gets its size hint plus kFitMargin, and that width becomes
    // the kept one.
    const int fitted = hints->sizeHintForColumn(0) + LinkListView::kFitMargin;
    EXPECT_EQ(details->columnWidth(0), fitted);
    EXPECT_EQ(details->columnWidth(1), hints->sizeHintForColumn(1) + LinkListView::kFitMargin);
    EXPECT_FALSE(view.columnFitted(0));
    EXPECT_EQ(view.columnWidth(0), fitted) << "kept from now on";
    auto filled
        = [details] { return details->columnWidth(0) + details->columnWidth(1) + details->columnWidth(2); };
    EXPECT_EQ(filled(), details->viewport()->width()) << "the address column takes what is left";

    WebPage longNames(parseUrl("http://www.home.test/long.html"));
    // A 200-character name would need a wider column, yet the kept width stays.
    addLinks(longNames, { { WebLink::kAnchor, "http://www.home.test/a.html", std::string(200, 'n') } });
    model.showPage(&longNames);
    EXPECT_EQ(details->columnWidth(0), fitted) << "the widths do not change from page to page";

    // The user drags the name column's right edge 40 pixels to the right.
    QWidget* header = details->header()->viewport();
    // The last pixel of the name section in header viewport coordinates. Dragging it 40 pixels
    // right and releasing makes fitted + 40 the user's width, kept through the refill.
    const QPoint edge(details->columnWidth(0) - 1, details->header()->height() / 2);
    QTest::mousePress(header, Qt::LeftButton, {}, edge);
    QTest::mouseMove(header, edge + QPoint(40, 0));
    QTest::mouseRelease(header, Qt::LeftButton, {}, edge + QPoint(40, 0));
    model.showPage(&page);
    EXPECT_EQ(view.columnWidth(0), fitted + 40);

    // Fitted the first time to a long name, the name column leaves the
    // address most of the list.
    model.showPage(&longNames);
    // Zeros make the view fit again, here to the page of the 200-character name. The name column
    // is held to at most 45 % of the viewport, such as 396 of 880 pixels, leaving the address more
    // than a third.
    view.setColumnWidths(0, 0, 0);
    EXPECT_LE(details->columnWidth(0), details->viewport()->width() * 45 / 100);
    EXPECT_GT(details->columnWidth(2), details->viewport()->width() / 3);

    // A name width of 150 is kept as given, while the three columns still add up to the viewport's
    // width whatever the 420 asked for the address.
    view.setColumnWidths(150, 0, 420);
    EXPECT_EQ(view.columnWidth(0), 150);
    EXPECT_EQ(filled(), details->viewport()->width());
}

TEST_F(LinkListViewTest, ViewModesSwitchBetweenDetailsAndIcons)
{
    model.showPage(&page);
    const struct {
        int command;
        bool details;
        QListView::ViewMode mode;
        int iconSize;
    } cases[] = {
        { kCmdLargeIcons, false, QListView::IconMode, 32 },
        { kCmdSmallIcons, false, QListView::ListMode, 16 }, // icons beside their names
        { kCmdListView, false, QListView::ListMode, 16 },
        { kCmdHtmlSource, false, QListView::ListMode, 16 }, // not a list mode: nothing changes
        { kCmdDetails, true, QListView::ListMode, 16 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        view.setViewMode(c.command);
        EXPECT_EQ(view.detailsView()->isVisible(), c.details);
        EXPECT_EQ(view.iconView()->isVisible(), !c.details);
        EXPECT_EQ(view.iconView()->viewMode(), c.mode);
        EXPECT_EQ(view.iconView()->iconSize().width(), c.iconSize);
    }
    // viewMode reports the last list-mode command; kCmdHtmlSource is not recorded.
    EXPECT_EQ(view.viewMode(), kCmdDetails);
}

TEST_F(LinkListViewTest, ContextMenuCarriesTheRowsCommandsAndSendsThem)
{
    model.showPage(&page);
    QSignalSpy commands(&view, &LinkListView::commandRequested);
    // The menu for a mailto row greys out Explore and Save, which do not apply to a mail link.
    std::unique_ptr<QMenu> menu = view.contextMenuFor(2); // the mail link
    ASSERT_TRUE(menu);
    std::vector<std::string> texts;
    for (QAction* action : menu->actions())
        texts.push_back(action->isSeparator()
                ? "-"
                : action->text().toStdString() + (action->isEnabled() ? "" : " (grey)"));
    EXPECT_EQ(texts,
        (std::vector<std::string> {
            "Send &mail to...", "E&xplore link (grey)", "-", "&Copy link path", "&Save link as... (grey)" }));
    EXPECT_EQ(menu->defaultAction(), menu->actions().at(0));
    // Triggering Copy link path emits commandRequested once with that command and the menu's row,
    // 2.
    menu->actions().at(3)->trigger();
    ASSERT_EQ(commands.count(), 1);
    EXPECT_EQ(commands.at(0).at(0).toInt(), kCmdCopyLinkAddress);
    EXPECT_EQ(commands.at(0).at(1).toInt(), 2);
    // Row 7 is past the four rows, so no menu is made and the returned pointer is empty.
    EXPECT_FALSE(view.contextMenuFor(7));
}

TEST_F(LinkListViewTest, DoubleClickOpensTheRow)
{
    model.showPage(&page);
    QSignalSpy commands(&view, &LinkListView::commandRequested);
    QTreeView* details = view.detailsView();
    const QRect cell = details->visualRect(model.index(1, 0));
    // The single click selects the row and emits nothing; only the double click sends Open in
    // browser for row 1.
    QTest::mouseClick(details->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(details->viewport(), Qt::LeftButton, {}, cell.center());
    ASSERT_EQ(commands.count(), 1);
    EXPECT_EQ(commands.at(0).at(0).toInt(), kCmdOpenLinkInBrowser);
    EXPECT_EQ(commands.at(0).at(1).toInt(), 1);
}

} // namespace
