/*
 * Exercises PagePanes, the right-hand pane over a SiteExplorer, which shows a page's links in a
 * list, its cached HTML in a source view, or the start pages at the root, and which answers
 * commands through isCommandEnabled and runCommand. The fixture adds two start pages, gives the
 * home page two links and a cached response, and shows the pane at 600 by 400. Each test then
 * drives showPage, showSites and setViewMode and checks the model columns, which widgets are
 * visible, the signals emitted and the clipboard. The destructor clears the shown page before any
 * member is destroyed.
 */
#include "gui/main/PagePanes.h"

#include "PagePanesFixture.h"
#include "core/tree/PaneCommands.h"
#include "gui/main/LinkListItemModel.h"
#include "gui/main/LinkListView.h"
#include "gui/main/SourceView.h"
#include "site/SiteExplorer.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QTreeView>

#include <gtest/gtest.h>

namespace {

class PagePanesTest : public PagePanesTestBase {
protected:
    PagePanesTest()
    {
        page = explorer.addStartPage(parseUrl("http://www.home.test/index.html"));
        other = explorer.addStartPage(parseUrl("http://www.away.test/start.html"));
        // The title carries markup so the sites list can be checked to show it verbatim.
        page->text = "Home <script>alert(1)</script>";
        other->text = "Away";
        // Row 0 links to the other start page with a fragment; row 1 uses the 500-character
        // address to check that copying keeps it whole.
        addLinks(*page,
            {
                { WebLink::kAnchor, "http://www.away.test/start.html#top", "Away <i>there</i>" },
                { WebLink::kAnchor, longAddress, "Long" },
            });
        // The status line and blank line come before the body, and the source view is expected to
        // show only the body.
        cache(*page, "HTTP/1.1 200 OK\r\n\r\n<html><p>Home page</p></html>");
        panes.resize(600, 400);
        panes.show();
    }
    // Runs before any member is destroyed, so the pane lets go of its page while the page and
    // explorer still exist.
    ~PagePanesTest() override { panes.showPage(nullptr); }

    const std::string longAddress = "http://www.home.test/" + std::string(500, 'q') + ".html";
    SiteExplorer explorer;
    WebPage* page = nullptr;
    WebPage* other = nullptr;
    // Declared after explorer, so it is built after it and destroyed before it.
    PagePanes panes { explorer };
};

TEST_F(PagePanesTest, ShowsTheLinksThenTheSourceOfThePage)
{
    // The spy is made before showPage, so it records every mode change; the tests check only the
    // last one.
    QSignalSpy modes(&panes, &PagePanes::viewModeChanged);
    panes.showPage(page);
    EXPECT_FALSE(panes.sourceShown());
    EXPECT_EQ(panes.viewMode(), kCmdDetails);
    EXPECT_EQ(columnTexts(*panes.linkModel(), 0), (std::vector<std::string> { "Away <i>there</i>", "Long" }));
    // Copy and Select All are off in the link list and on in the source view.
    EXPECT_FALSE(panes.isCommandEnabled(kCmdCopy));
    EXPECT_FALSE(panes.isCommandEnabled(kCmdSelectAll));

    EXPECT_TRUE(panes.setViewMode(kCmdHtmlSource));
    EXPECT_TRUE(panes.sourceShown());
    EXPECT_TRUE(panes.sourceView()->isVisible());
    EXPECT_FALSE(panes.linkList()->isVisible());
    EXPECT_EQ(panes.sourceView()->toPlainText(), "<html><p>Home page</p></html>");
    EXPECT_TRUE(panes.isCommandEnabled(kCmdCopy));
    EXPECT_TRUE(panes.isCommandEnabled(kCmdSelectAll));
    ASSERT_GE(modes.count(), 1);
    EXPECT_EQ(modes.last().at(0).toInt(), kCmdHtmlSource);

    // ShowHtmlTags toggles: the first run strips the tags to "Home page", and the second puts the
    // view back.
    EXPECT_TRUE(panes.runCommand(kCmdShowHtmlTags));
    EXPECT_EQ(panes.sourceView()->toPlainText(), "Home page");
    EXPECT_TRUE(panes.runCommand(kCmdShowHtmlTags));

    // Choosing an icon view leaves the source and emits the new mode.
    EXPECT_TRUE(panes.runCommand(kCmdSmallIcons));
    EXPECT_FALSE(panes.sourceShown());
    EXPECT_EQ(panes.viewMode(), kCmdSmallIcons);
    EXPECT_EQ(modes.last().at(0).toInt(), kCmdSmallIcons);
}

TEST_F(PagePanesTest, SourceFollowsTheSelectedPageWhileShown)
{
    WebPage* second = explorer.addStartPage(parseUrl("http://www.home.test/second.html"));
    cache(*second, "<p>Second</p>");
    panes.showPage(page);
    panes.setViewMode(kCmdHtmlSource);
    panes.showPage(second);
    EXPECT_TRUE(panes.sourceShown());
    EXPECT_EQ(panes.sourceView()->toPlainText(), "<p>Second</p>");
    // Showing no page empties the source view rather than keeping the last text.
    panes.showPage(nullptr);
    EXPECT_EQ(panes.sourceView()->toPlainText(), "");
}

TEST_F(PagePanesTest, TheRootShowsTheSitesAndGivesUpTheSource)
{
    panes.showPage(page);
    // Large icons are chosen before the source, so the test shows that showSites falls back to
    // details rather than to large icons.
    panes.setViewMode(kCmdLargeIcons);
    panes.setViewMode(kCmdHtmlSource);
    ASSERT_TRUE(panes.sourceShown());

    panes.showSites({ page, other });

    EXPECT_FALSE(panes.sourceShown());
    EXPECT_EQ(panes.viewMode(), kCmdDetails);
    EXPECT_TRUE(panes.linkList()->detailsView()->isVisible());
    EXPECT_EQ(columnTexts(*panes.linkModel(), 0),
        (std::vector<std::string> { "Home <script>alert(1)</script>", "Away" }));
    EXPECT_EQ(columnTexts(*panes.linkModel(), 2),
        (std::vector<std::string> { "http://www.home.test/index.html", "http://www.away.test/start.html" }));
    // setViewMode returns false when the mode is refused, and the command is disabled as well.
    EXPECT_FALSE(panes.setViewMode(kCmdHtmlSource)) << "the root has no source";
    EXPECT_FALSE(panes.sourceShown());
    EXPECT_FALSE(panes.isCommandEnabled(kCmdHtmlSource));

    other->text = "Away, renamed";
    // refresh rereads the page texts into the existing list.
    panes.refresh();
    EXPECT_EQ(columnTexts(*panes.linkModel(), 0),
        (std::vector<std::string> { "Home <script>alert(1)</script>", "Away, renamed" }));
}

TEST_F(PagePanesTest, CopyLinkPathCopiesTheWholeAddress)
{
    panes.showPage(page);
    QGuiApplication::clipboard()->clear();
    // With no row selected the command is still handled (true) but leaves the clipboard empty.
    EXPECT_TRUE(panes.runCommand(kCmdCopyLinkAddress)) << "no row selected: nothing happens";
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "");

    panes.linkList()->setCurrentRow(1);
    EXPECT_TRUE(panes.runCommand(kCmdCopyLinkAddress));
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), longAddress);
}

TEST_F(PagePanesTest, LinkCommandsGoToTheWindowWithAddressAndPage)
{
    panes.showPage(page);
    QSignalSpy requests(&panes, &PagePanes::linkCommand);
    // Each case gives the row to select and the address and page that linkCommand is expected to
    // carry for that command.
    const struct {
        int command;
        int row;
        QString address;
        WebPage* gatePage;
    } cases[] = {
        { kCmdOpenLinkInBrowser, 0, "http://www.away.test/start.html#top", other },
        { kCmdInvestigateLink, 0, "http://www.away.test/start.html#top", nullptr },
        { kCmdSaveLinkAs, 1, QString::fromStdString(longAddress), page },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        panes.linkList()->setCurrentRow(c.row);
        // Cleared so each case counts only its own emission.
        requests.clear();
        EXPECT_TRUE(panes.runCommand(c.command));
        ASSERT_EQ(requests.count(), 1);
        EXPECT_EQ(requests.at(0).at(0).toInt(), c.command);
        EXPECT_EQ(requests.at(0).at(1).toString(), c.address);
        EXPECT_EQ(requests.at(0).at(2).value<WebPage*>(), c.gatePage);
    }
    EXPECT_EQ(panes.saveDialogForSelectedLink().title, "Save link as...");
    // runCommand returns false for commands the pane does not handle.
    EXPECT_FALSE(panes.runCommand(kCmdOpenSite)) << "not a pane command";
}

} // namespace
