/*
 * Tests SourceView, the read-only text pane for a cached page, using the cache helper of
 * PagePanesTestBase. It checks several things: the body after any HTTP head is shown with CRLF
 * turned into LF, the text is decoded in the page's charset, and the fixed-width system font is
 * used. Hiding tags leaves only the text runs. The context menu's actions carry the command
 * numbers from PaneCommands and act on the view when triggered.
 */
#include "shell/qt/SourceView.h"

#include "PagePanesFixture.h"
#include "shell/PaneCommands.h"

#include <QApplication>
#include <QFontDatabase>
#include <QMenu>

#include <gtest/gtest.h>

namespace {

// Each test gets a fresh view, plus a page that the first and third tests cache a body under.
class SourceViewTest : public PagePanesTestBase {
protected:
    WebPage page { parseUrl("http://www.home.test/source.html") };
    SourceView view;
};

const char* const kHeader = "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\n\r\n";
// The body holds a two-byte UTF-8 letter, an entity, CRLF line ends and a "tail" after the closing
// tag. The expectations therefore show decoding, line-end handling and what hiding tags drops.
const char* const kBody
    = "<html>\r\n<title>A <b>bold</b> title</title>\r\n<p>caf\xc3\xa9 &amp; more</p>\r\n</html>tail";

TEST_F(SourceViewTest, ShowsTheCachedBodyAsPlainTextWithOrWithoutTags)
{
    cache(page, std::string(kHeader) + kBody);

    view.showPage(&page);
    EXPECT_TRUE(view.isReadOnly());
    const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    EXPECT_EQ(view.font(), fixed) << "the fixed-width font";
    // Without this check, the font expectation above could pass even if the view never set a font,
    // because the platform's usual font might already be the fixed one.
    EXPECT_NE(QApplication::font(), fixed) << "the platform's fixed-width font differs from its usual one";
    // With tags shown, the text is the body exactly, entity included; only CRLF becomes LF.
    EXPECT_EQ(view.toPlainText(), QString::fromUtf8(kBody).replace("\r\n", "\n"));

    view.setShowTags(false);
    // With tags hidden, the line breaks and the text after the closing html tag are gone, and the
    // entity is decoded. What remains is the title's text joined to the paragraph's text.
    EXPECT_EQ(view.toPlainText(), QString::fromUtf8("A bold titlecafé & more"));

    view.setShowTags(true);
    EXPECT_TRUE(view.toPlainText().startsWith("<html>"));
}

TEST_F(SourceViewTest, PagesAreReadInTheirCharsetAndAMissingPageIsEmpty)
{
    WebPage latin(parseUrl("http://www.home.test/latin.html"));
    // There is no head, and the byte is not valid UTF-8, yet it is expected as é, so the view
    // falls back to a single-byte reading.
    cache(latin, "<p>caf\xe9</p>");
    view.showPage(&latin);
    EXPECT_EQ(view.toPlainText(), QString::fromUtf8("<p>café</p>"));

    // The page's own charset, from its head; the fixed-width font.
    WebPage declared(parseUrl("http://www.home.test/declared.html"));
    cache(declared, "HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=iso-8859-2\r\n\r\n<p>\xb1</p>");
    view.showPage(&declared);
    EXPECT_EQ(view.toPlainText(), QString::fromUtf8("<p>ą</p>"));
    EXPECT_EQ(view.font(), QFontDatabase::systemFont(QFontDatabase::FixedFont));

    WebPage missing(parseUrl("http://www.home.test/never-cached.html"));
    view.showPage(&missing);
    EXPECT_EQ(view.toPlainText(), "");
    // A page never cached and a null page both clear the view, rather than leaving the previous
    // page shown.
    view.showPage(nullptr);
    EXPECT_EQ(view.toPlainText(), "");
}

TEST_F(SourceViewTest, ContextMenuCopiesSelectsAndTogglesTags)
{
    cache(page, kBody);
    view.showPage(&page);
    std::unique_ptr<QMenu> menu = view.contextMenu();
    std::vector<std::string> texts;
    for (QAction* action : menu->actions())
        texts.push_back(action->isSeparator() ? "-" : action->text().toStdString());
    // Action texts keep their & mnemonics; a separator is recorded as "-".
    EXPECT_EQ(texts, (std::vector<std::string> { "&Copy", "Select &All", "-", "Show HTML &Tags" }));
    EXPECT_EQ(menu->actions().at(0)->data().toInt(), kCmdCopy);
    EXPECT_EQ(menu->actions().at(1)->data().toInt(), kCmdSelectAll);
    QAction* tags = menu->actions().at(3);
    EXPECT_EQ(tags->data().toInt(), kCmdShowHtmlTags);
    EXPECT_TRUE(tags->isChecked());

    // Select All must select the whole text, so the selection length is compared with the full
    // text length.
    menu->actions().at(1)->trigger();
    EXPECT_EQ(view.textCursor().selectedText().size(), view.toPlainText().size());

    tags->trigger();
    EXPECT_FALSE(view.showTags());
    EXPECT_FALSE(view.toPlainText().contains("<"));
    // A new menu is built on each call, so its check mark follows the current showTags state.
    EXPECT_FALSE(view.contextMenu()->actions().at(3)->isChecked());
}

} // namespace
