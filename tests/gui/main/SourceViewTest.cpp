/*
 * Checks SourceView, the read-only pane that shows a page's stored response body as text in the
 * platform's fixed-width font. Each test caches raw response text for a WebPage through the
 * fixture's cache(), hands the page to showPage and reads toPlainText back. The tests cover the
 * header being dropped, CRLF becoming LF, the tag toggle, the charset used to read the bytes, and
 * the not-cached, stopped and null cases. They also cover a background fetch that only happens
 * once setFetchSetup has been called, and a context menu whose actions carry command ids.
 */
#include "gui/main/SourceView.h"

#include "PagePanesFixture.h"
#include "core/tree/PaneCommands.h"
#include "support/FaultServer.h"

#include <QApplication>
#include <QFontDatabase>
#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class SourceViewTest : public PagePanesTestBase {
protected:
    WebPage page { parseUrl("http://www.home.test/source.html") };
    SourceView view;
};

const char* const kHeader = "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\n\r\n";
// The body has CRLF line ends, markup inside the title, an entity, a multi-byte character and text
// after the closing html tag, so one string exercises every rule of both display modes.
const char* const kBody
    = "<html>\r\n<title>A <b>bold</b> title</title>\r\n<p>caf\xc3\xa9 &amp; more</p>\r\n</html>tail";

TEST_F(SourceViewTest, ShowsTheCachedBodyAsPlainTextWithOrWithoutTags)
{
    cache(page, std::string(kHeader) + kBody);

    view.showPage(&page);
    EXPECT_TRUE(view.isReadOnly());
    const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    EXPECT_EQ(view.font(), fixed) << "the fixed-width font";
    // Without this the font check above would pass even if the view never set its font, since it
    // would already have the application font.
    EXPECT_NE(QApplication::font(), fixed) << "the platform's fixed-width font differs from its usual one";
    EXPECT_EQ(view.toPlainText(), QString::fromUtf8(kBody).replace("\r\n", "\n"));

    view.setShowTags(false);
    // With tags hidden, the title and paragraph texts run together with no line break, the entity
    // becomes a plain ampersand, and the tail after the html end tag is left out.
    EXPECT_EQ(view.toPlainText(), QString::fromUtf8("A bold titlecafé & more"));

    view.setShowTags(true);
    EXPECT_TRUE(view.toPlainText().startsWith("<html>"));
}

TEST_F(SourceViewTest, PagesAreReadInTheirCharsetAndAMissingPageSaysSo)
{
    WebPage latin(parseUrl("http://www.home.test/latin.html"));
    // This page is cached with no header and no declared charset, so the view must choose how to
    // read bytes that are not UTF-8.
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
    // No fetch setup was given in this test, so a page missing from the cache is only reported,
    // and no background load starts.
    EXPECT_EQ(view.toPlainText().toStdString(), PageTextFetch::kNotCachedText);
    EXPECT_FALSE(view.loading());
    view.showPage(nullptr);
    EXPECT_EQ(view.toPlainText(), "");
}

// A page the cache lost is fetched again in the background while the view
// says so; Stop ends a fetch that does not end by itself.
TEST_F(SourceViewTest, APageNotInTheCacheIsLoadedInTheBackgroundAndStopEndsIt)
{
    FaultServer server([](FaultConnection& connection) {
        const std::string request = connection.readRequest();
        // Only the slow page stalls, so only stopLoading can end its fetch; every other path gets
        // one fixed page and a closed connection.
        if (request.find("GET /slow.html") == 0) {
            connection.stall();
            return;
        }
        connection.send(std::string("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nConnection: close\r\n\r\n")
            + "<html><p>fetched again</p></html>");
        connection.close();
    });
    ASSERT_TRUE(server.ok());
    const std::string base = "http://127.0.0.1:" + std::to_string(server.port());
    std::vector<bool> changes;
    // Each loading transition is recorded, so a repeated or missing signal shows up as a different
    // vector.
    QObject::connect(&view, &SourceView::loadingChanged, [&](bool loading) { changes.push_back(loading); });
    // A fetch setup is what lets showPage fetch a page the cache lacks, unlike the not-cached
    // result in the previous test.
    view.setFetchSetup([] { return PageTextFetch::Setup(); });

    WebPage lost(parseUrl(base + "/lost.html"));
    view.showPage(&lost);
    EXPECT_EQ(view.toPlainText().toStdString(), PageTextFetch::kLoadingText);
    EXPECT_TRUE(view.loading());
    ASSERT_TRUE(QTest::qWaitFor([this] { return !view.loading(); }, 10000));
    EXPECT_EQ(view.toPlainText(), "<html><p>fetched again</p></html>");
    EXPECT_EQ(changes, (std::vector<bool> { true, false }));
    Str kept;
    EXPECT_EQ(CacheLoadPage(lost.url, kept), 0) << "what was fetched is cached";

    WebPage slow(parseUrl(base + "/slow.html"));
    view.showPage(&slow);
    // This gives the request time to reach the stalled server before it is stopped.
    QTest::qWait(100);
    EXPECT_TRUE(view.loading());
    view.stopLoading();
    EXPECT_FALSE(view.loading());
    EXPECT_EQ(view.toPlainText().toStdString(), PageTextFetch::kStoppedText);
}

TEST_F(SourceViewTest, ContextMenuCopiesSelectsAndTogglesTags)
{
    cache(page, kBody);
    view.showPage(&page);
    std::unique_ptr<QMenu> menu = view.contextMenu();
    std::vector<std::string> texts;
    for (QAction* action : menu->actions())
        texts.push_back(action->isSeparator() ? "-" : action->text().toStdString());
    EXPECT_EQ(texts, (std::vector<std::string> { "&Copy", "Select &All", "-", "Show HTML &Tags" }));
    EXPECT_EQ(menu->actions().at(0)->data().toInt(), kCmdCopy);
    EXPECT_EQ(menu->actions().at(1)->data().toInt(), kCmdSelectAll);
    QAction* tags = menu->actions().at(3);
    EXPECT_EQ(tags->data().toInt(), kCmdShowHtmlTags);
    EXPECT_TRUE(tags->isChecked());

    menu->actions().at(1)->trigger();
    EXPECT_EQ(view.textCursor().selectedText().size(), view.toPlainText().size());

    tags->trigger();
    EXPECT_FALSE(view.showTags());
    EXPECT_FALSE(view.toPlainText().contains("<"));
    // A menu built after the toggle shows the item unchecked, so each call to contextMenu reads
    // the current setting.
    EXPECT_FALSE(view.contextMenu()->actions().at(3)->isChecked());
}

} // namespace
