/*
 * Checks PropertySheetDialog built from PageProperties for a page or for the root, and from a
 * PropertySheet assembled by hand. Two helpers read a tab page: labelTexts collects every QLabel's
 * text and fails the test if any label is not plain text, and rowTexts renders each top-level row
 * of the page's QTreeWidget as "label = value", with "[icon] " in front when the row has a
 * picture. The tests cover the tabs and their rows, the header text, the button box, how the
 * columns share the width, the width the sheet opens with, the root's counts, and Apply, Help and
 * the page limit of a custom sheet.
 */
#include "gui/widgets/PropertySheetDialog.h"

#include "PagePanesFixture.h"
#include "core/tree/PageProperties.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

class PropertySheetDialogTest : public PagePanesTestBase {
protected:
    // Each label it reads is also checked for plain text format, so every test that uses it checks
    // that too.
    static std::vector<std::string> labelTexts(QWidget* page)
    {
        std::vector<std::string> texts;
        for (QLabel* label : page->findChildren<QLabel*>()) {
            EXPECT_EQ(label->textFormat(), Qt::PlainText) << label->text().toStdString();
            texts.push_back(label->text().toStdString());
        }
        return texts;
    }
    static std::vector<std::string> rowTexts(QWidget* page)
    {
        std::vector<std::string> texts;
        // Only the first tree on the page is read; a page without one gives an empty list.
        auto* list = page->findChild<QTreeWidget*>();
        if (!list)
            return texts;
        for (int i = 0; i < list->topLevelItemCount(); ++i) {
            QTreeWidgetItem* item = list->topLevelItem(i);
            // The prefix separates rows that have a picture from rows that do not, which the
            // expected lists rely on.
            texts.push_back((item->icon(0).isNull() ? "" : "[icon] ") + item->text(0).toStdString() + " = "
                + item->text(1).toStdString());
        }
        return texts;
    }
};

TEST_F(PropertySheetDialogTest, ShowsThePagesFieldsAsPlainText)
{
    WebPage page(parseUrl("http://www.home.test/p.html"));
    page.size = 300;
    addLinks(page,
        { { WebLink::kAnchor, "mailto:a@home.test", "mail" },
            { WebLink::kImage, "http://www.home.test/i.gif", "i" } });
    // The header carries markup, and the HTTP Header tab is expected to show the header block
    // verbatim, with its closing blank line and without the body.
    cache(page, "HTTP/1.1 200 OK\r\nX-Note: <b>not bold</b>\r\n\r\n<html></html>");

    PropertySheetDialog dialog(PageProperties::forPage(page, Str("<h1>Big</h1> title"), 1, types));

    EXPECT_EQ(dialog.windowTitle(), "Properties");
    QTabWidget* tabs = dialog.tabs();
    ASSERT_EQ(tabs->count(), 2);
    EXPECT_EQ(tabs->tabText(0), "General");
    EXPECT_EQ(tabs->tabText(1), "HTTP Header");
    EXPECT_EQ(tabs->currentIndex(), 0);
    const std::vector<std::string> general = labelTexts(tabs->widget(0));
    EXPECT_NE(std::find(general.begin(), general.end(), "<h1>Big</h1> title"), general.end());
    EXPECT_NE(std::find(general.begin(), general.end(), "http://www.home.test/p.html"), general.end());
    // One mail link and one image give Total Number of Links = 2; Level and Page Size have no
    // picture.
    EXPECT_EQ(rowTexts(tabs->widget(0)),
        (std::vector<std::string> { "Level = 1", "[icon] Number of Inline Images = 1",
            "[icon] Number of Mail Links = 1", "Page Size in Bytes = 300",
            "[icon] Total Number of Links = 2" }))
        << "facts about the page itself have no picture, and no blank space for one";
    EXPECT_EQ(labelTexts(tabs->widget(1)),
        (std::vector<std::string> { "HTTP/1.1 200 OK\r\nX-Note: <b>not bold</b>\r\n\r\n" }));
    EXPECT_FALSE(dialog.buttons()->button(QDialogButtonBox::Help)) << "the properties have no help button";
    // The box has no Help and no Apply button, only Close, and clicking Close emits rejected once.
    ASSERT_EQ(dialog.buttons()->buttons().size(), 1) << "nothing to apply: one Close button";
    EXPECT_EQ(dialog.buttons()->standardButton(dialog.buttons()->buttons().at(0)), QDialogButtonBox::Close);
    QSignalSpy rejected(&dialog, &QDialog::rejected);
    dialog.buttons()->button(QDialogButtonBox::Close)->click();
    EXPECT_EQ(rejected.count(), 1);
}

// The labels are as wide as the longest one; the values take the rest.
TEST_F(PropertySheetDialogTest, TheValueColumnTakesTheWidth)
{
    WebPage page(parseUrl("http://www.home.test/p.html"));
    page.size = 300;
    PropertySheetDialog dialog(PageProperties::forPage(page, Str("p"), 1, types));
    dialog.resize(700, 400);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    auto* list = dialog.tabs()->widget(0)->findChild<QTreeWidget*>();
    ASSERT_NE(list, nullptr);
    QHeaderView* header = list->header();
    // The label column is at least as wide as "Page Size in Bytes", the two columns fill the
    // viewport exactly, and the value column is the wider one.
    const int labels = header->sectionSize(0);
    EXPECT_GE(labels, list->fontMetrics().horizontalAdvance("Page Size in Bytes"));
    EXPECT_EQ(labels + header->sectionSize(1), list->viewport()->width());
    EXPECT_GT(header->sectionSize(1), labels);
}

// Opened without a size, the sheet is wide enough to show a long address
// on one line, and never narrower than the least width.
TEST_F(PropertySheetDialogTest, OpensWideEnoughForItsValues)
{
    const std::string address = "http://www.home.test/" + std::string(40, 'a') + "/page.html";
    // A short address and one with 40 extra characters; the value label is found by its exact
    // text.
    for (const std::string& shown : { std::string("http://www.home.test/p.html"), address }) {
        SCOPED_TRACE(shown);
        WebPage page(parseUrl(shown.c_str()));
        PropertySheetDialog dialog(PageProperties::forPage(page, Str("p"), 1, types));
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        EXPECT_GE(dialog.width(), PropertySheetDialog::kMinWidth);
        QLabel* value = nullptr;
        for (QLabel* label : dialog.tabs()->widget(0)->findChildren<QLabel*>())
            if (label->text().toStdString() == shown)
                value = label;
        ASSERT_NE(value, nullptr);
        // A label at least as wide as its text's advance shows it on one line.
        EXPECT_GE(value->width(), value->fontMetrics().horizontalAdvance(value->text())) << "wrapped";
        // The label's right edge, mapped into dialog coordinates, must lie within the dialog.
        const QPoint right = value->mapTo(&dialog, QPoint(value->width(), 0));
        EXPECT_LE(right.x(), dialog.width()) << "the value runs off the sheet";
    }
}

// The root tells how many sites and pages there are; a failed page why it
// failed.
TEST_F(PropertySheetDialogTest, RootShowsItsSitesAndPages)
{
    // The expected explored count matches finished less failed, 1936 - 12 = 1,924, shown with a
    // group separator; the waiting pages are listed separately.
    ExplorationStatus::Counts pages;
    pages.finished = 1936;
    pages.failed = 12;
    pages.waiting = 3;
    PropertySheetDialog dialog(PageProperties::forRoot(2, pages));
    EXPECT_EQ(rowTexts(dialog.tabs()->widget(0)),
        (std::vector<std::string> { "[icon] Number of sites searched = 2", "Pages explored = 1,924",
            "Pages that failed = 12", "Pages waiting = 3" }));
}

TEST_F(PropertySheetDialogTest, OwnPagesApplyAndHelp)
{
    PropertySheet sheet("Options");
    sheet.setHelpButton(true);
    // The last value of each page is what helpRequested carries for that page, as the Help click
    // on page 1 shows with 4002.
    sheet.addPage({ "General", { { "Note:", "x" } }, {}, {}, 4001 });
    sheet.addPage({ "Network", {}, {}, {}, 4002 });
    // Start page 1 makes the second tab current when the dialog opens.
    sheet.setStartPage(1);
    PropertySheetDialog dialog(sheet);
    QSignalSpy applied(&dialog, &PropertySheetDialog::applied);
    QSignalSpy help(&dialog, &PropertySheetDialog::helpRequested);

    EXPECT_EQ(dialog.tabs()->currentIndex(), 1);
    dialog.buttons()->button(QDialogButtonBox::Help)->click();
    ASSERT_EQ(help.count(), 1);
    EXPECT_EQ(help.at(0).at(0).toInt(), 4002);

    QPushButton* apply = dialog.buttons()->button(QDialogButtonBox::Apply);
    // Apply is enabled only after setChanged(true); clicking it emits applied and disables it
    // again.
    dialog.setChanged(true);
    ASSERT_TRUE(apply->isEnabled());
    apply->click();
    EXPECT_EQ(applied.count(), 1);
    EXPECT_FALSE(apply->isEnabled());

    // Adds pages from the current count up to kMaxPages, each returning its new index; one more
    // returns -1.
    for (int i = dialog.tabs()->count(); i < PropertySheet::kMaxPages; ++i)
        EXPECT_EQ(dialog.addPage(new QWidget, QString::number(i)), i);
    EXPECT_EQ(dialog.addPage(new QWidget, "too many"), -1);
}

} // namespace
