/*
 * Tests LinkListModel, the table behind the link list. showPage fills one row per link of a
 * WebPage, with name, type and address columns plus a kind and an image index; showSites lists
 * start sites instead. The sort column, direction and header indicators survive later refills.
 * Further tests cover view modes, each row's context menu, the command, address and page a link
 * command resolves to, and the save dialog's fields. Pages and links come from LinkPageTest's
 * parseUrl and addLinks.
 */
#include "core/tree/LinkListModel.h"

#include "core/tree/PaneCommands.h"
#include "site/SiteExplorer.h"
#include "support/LinkPageFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Indicator = LinkListModel::Indicator;

class LinkListModelTest : public LinkPageTest {
protected:
    std::vector<std::string> column(int which) const { return columnOf(model, which); }
    // Static, so the sort test can read columns from its own fresh models, not only the fixture's.
    static std::vector<std::string> columnOf(const LinkListModel& model, int which)
    {
        std::vector<std::string> texts;
        for (int i = 0; i < model.rowCount(); ++i)
            texts.push_back(model.text(i, which));
        return texts;
    }

    WebPage page { parseUrl("http://www.home.test/dir/index.html") };
    LinkListModel model;
};

TEST_F(LinkListModelTest, RowsShowNameTypeAndAddressWithFragmentInPageOrder)
{
    struct Case {
        LinkSpec link;
        std::string type;
        std::string address;
        LinkKind kind;
        int image;
    };
    const Case cases[] = {
        { { WebLink::kAnchor, "http://www.home.test/a.html#part", "A page" }, "Html Page",
            "http://www.home.test/a.html#part", LinkKind::kHttpPage, 1 },
        { { WebLink::kAnchor, "http://www.home.test/d/", "Folder" }, "Html Page", "http://www.home.test/d/",
            LinkKind::kHttpPage, 1 },
        { { WebLink::kAnchor, "http://www.home.test/README.xyz", "Unknown extension" }, "Unknown",
            "http://www.home.test/README.xyz", LinkKind::kHttpPage, 1 },
        { { WebLink::kAnchor, "http://www.home.test/run.pl", "Script" }, "CGI-bin",
            "http://www.home.test/run.pl", LinkKind::kHttpPage, 1 },
        { { WebLink::kAnchor, "mailto:someone@home.test", "Write" }, "Mail", "mailto:someone@home.test",
            LinkKind::kMail, 6 },
        { { WebLink::kAnchor, "news:comp.test", "Group" }, "News", "news://comp.test", LinkKind::kNews, 5 },
        { { WebLink::kAnchor, "ftp://ftp.home.test/x.zip", "Archive" }, "Ftp", "ftp://ftp.home.test/x.zip",
            LinkKind::kFtp, 3 },
        { { WebLink::kAnchor, "gopher://g.home.test/", "Hole" }, "Gopher", "gopher://g.home.test/",
            LinkKind::kGopher, 4 },
        { { WebLink::kAnchor, "file:///tmp/x.txt", "Local" }, "File", "file:///tmp/x.txt", LinkKind::kFile,
            2 },
        { { WebLink::kImage, "http://www.home.test/p.png", "Picture" }, "Image", "http://www.home.test/p.png",
            LinkKind::kImage, 7 },
        { { WebLink::kImageMap, "http://www.home.test/m.map", "Area" }, "ImageMap",
            "http://www.home.test/m.map", LinkKind::kImageMap, 8 },
        { { WebLink::kApplet, "http://www.home.test/A.class", "Applet" }, "Java Applet",
            "http://www.home.test/A.class", LinkKind::kApplet, 9 },
        { { WebLink::kFrame, "http://www.home.test/f.html", "Frame" }, "Frame", "http://www.home.test/f.html",
            LinkKind::kFrame, 10 },
        { { WebLink::kObject, "http://www.home.test/o.ocx", "Object" }, "ActiveX",
            "http://www.home.test/o.ocx", LinkKind::kActiveX, 11 },
        { { WebLink::kAnchor, "http://www.home.test:99999/", "Bad port" }, "Unknown", "", LinkKind::kUnknown,
            0 },
    };
    std::vector<LinkSpec> links;
    for (const Case& c : cases)
        links.push_back(c.link);
    addLinks(page, links);

    model.showPage(&page);

    // One row per link, and row i matches case i, so showPage keeps page order.
    ASSERT_EQ(model.rowCount(), static_cast<int>(std::size(cases)));
    EXPECT_EQ(model.content(), LinkListModel::Content::kPageLinks);
    for (int i = 0; i < model.rowCount(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.link.url);
        EXPECT_EQ(model.text(i, LinkListModel::kNameColumn), c.link.name);
        EXPECT_EQ(model.text(i, LinkListModel::kTypeColumn), c.type);
        EXPECT_EQ(model.text(i, LinkListModel::kUrlColumn), c.address);
        EXPECT_EQ(model.row(i).kind, c.kind);
        EXPECT_EQ(model.row(i).image, c.image);
    }
}

TEST_F(LinkListModelTest, NoPageGivesAnEmptyList)
{
    addLinks(page, { { WebLink::kAnchor, "http://www.home.test/a.html", "A" } });
    model.showPage(&page);
    // Showing no page after a page empties the list, and a menu asked for a missing row comes back
    // empty.
    model.showPage(nullptr);
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_EQ(model.content(), LinkListModel::Content::kNothing);
    EXPECT_TRUE(model.contextMenu(0).empty());
}

// Check Links' verdicts mark the rows as failed pages are marked; a target
// that answered is not marked.
TEST_F(LinkListModelTest, TargetsCheckLinksFoundBrokenAreMarked)
{
    addLinks(page,
        { { WebLink::kImage, "http://www.home.test/missing.png", "missing" },
            { WebLink::kImage, "http://www.home.test/logo.png", "logo" },
            { WebLink::kImage, "http://www.home.test/unchecked.png", "unchecked" } });
    // The second argument marks the check as a failure; only that link's row gets "Broken: " with
    // the check's text.
    static_cast<WebLink*>(page.links.get(0))->setCheck("Not Found (404)", true);
    static_cast<WebLink*>(page.links.get(1))->setCheck("OK (200)", false);
    model.showPage(&page);
    SiteExplorer explorer;
    model.markFailedTargets(explorer);
    EXPECT_EQ(model.row(0).failure, "Broken: Not Found (404)");
    EXPECT_EQ(model.row(1).failure, "");
    // A link never checked is left unmarked, like one that answered.
    EXPECT_EQ(model.row(2).failure, "");
}

// Sorting: each step is a column click (0..2) or an arrange command, then the
// state it must leave: sort column, direction, the three header indicators
// and the order of the rows by name.
struct SortStep {
    // Which of click or arrange a step performs is chosen by click being non-negative.
    int click; // column clicked, or -1
    int arrange; // arrange command, or 0
    // Expected sortColumn after the step, with -1 meaning never sorted.
    int column;
    bool descending;
    // Expected indicator for columns 0, 1 and 2, in that order.
    Indicator indicators[3];
    std::vector<std::string> names;
};

struct SortCase {
    const char* what;
    std::vector<SortStep> steps;
};

// Short names for the indicators, to keep the step table readable.
constexpr Indicator kB = Indicator::kBlank;
constexpr Indicator kA = Indicator::kAscending;
constexpr Indicator kD = Indicator::kDescending;

TEST_F(LinkListModelTest, ColumnClicksAndArrangeCommandsSortAndMarkTheHeaders)
{
    // Names, types and addresses in different orders; "b" and "B2" differ by
    // case (which sorting ignores); "a1" and "a2" share a type.
    addLinks(page,
        {
            { WebLink::kAnchor, "http://www.home.test/z.html", "b" },
            { WebLink::kImage, "http://www.home.test/y.gif", "a1" },
            { WebLink::kAnchor, "mailto:m@home.test", "B2" },
            { WebLink::kImage, "http://www.home.test/x.gif", "a2" },
        });
    const std::vector<std::string> pageOrder { "b", "a1", "B2", "a2" };
    // Case is ignored, so "b" sorts before "B2".
    const std::vector<std::string> byName { "a1", "a2", "b", "B2" };
    const std::vector<std::string> byNameDown { "B2", "b", "a2", "a1" };
    const std::vector<std::string> byType { "b", "a1", "a2", "B2" }; // Html Page, Image, Image, Mail
    const std::vector<std::string> byTypeDown { "B2", "a1", "a2", "b" }; // equal types keep their order
    // Addresses compare as text: the two http image links (x.gif, y.gif) come first, then z.html,
    // then the mailto link.
    const std::vector<std::string> byUrl { "a2", "a1", "b", "B2" };
    // Sorting starts from the rows' current order: equal types stay as the
    // previous sort left them.
    const std::vector<std::string> byTypeFromUrl { "b", "a2", "a1", "B2" };
    const SortCase cases[] = {
        { "a new column sorts ascending, the same column again descending, then another ascending",
            { { 1, 0, 1, false, { kB, kA, kB }, byType }, { 1, 0, 1, true, { kB, kD, kB }, byTypeDown },
                { 2, 0, 2, false, { kB, kB, kA }, byUrl } } },
        { "clicks on one column alternate",
            { { 0, 0, 0, false, { kA, kB, kB }, byName }, { 0, 0, 0, true, { kD, kB, kB }, byNameDown },
                { 0, 0, 0, false, { kA, kB, kB }, byName } } },
        { "arranging a list never sorted sorts ascending",
            { { -1, kCmdArrangeByLink, 0, false, { kA, kB, kB }, byName } } },
        { "arranging by the current column keeps its direction",
            { { 0, 0, 0, false, { kA, kB, kB }, byName }, { 0, 0, 0, true, { kD, kB, kB }, byNameDown },
                { -1, kCmdArrangeByLink, 0, true, { kD, kB, kB }, byNameDown } } },
        { "arranging by another column sorts it ascending",
            { { 0, 0, 0, false, { kA, kB, kB }, byName }, { 0, 0, 0, true, { kD, kB, kB }, byNameDown },
                { -1, kCmdArrangeByUrl, 2, false, { kB, kB, kA }, byUrl },
                { -1, kCmdArrangeByType, 1, false, { kB, kA, kB }, byTypeFromUrl } } },
        { "a click after arranging inverts",
            { { -1, kCmdArrangeByType, 1, false, { kB, kA, kB }, byType },
                { 1, 0, 1, true, { kB, kD, kB }, byTypeDown } } },
    };
    for (const SortCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh model per case, so one case's sort state cannot leak into the next.
        LinkListModel fresh;
        fresh.showPage(&page);
        // Before any step the rows are in page order.
        EXPECT_EQ(columnOf(fresh, LinkListModel::kNameColumn), pageOrder);
        for (size_t i = 0; i < c.steps.size(); ++i) {
            const SortStep& step = c.steps[i];
            SCOPED_TRACE("step " + std::to_string(i));
            // A click toggles the direction on the same column; arrange keeps the direction on the
            // current column and starts ascending on another.
            if (step.click >= 0)
                fresh.clickColumn(step.click);
            else
                fresh.arrange(step.arrange);
            EXPECT_EQ(fresh.sortColumn(), step.column);
            EXPECT_EQ(fresh.descending(), step.descending);
            for (int col = 0; col < 3; ++col)
                EXPECT_EQ(fresh.indicator(col), step.indicators[col]) << "column " << col;
            EXPECT_EQ(columnOf(fresh, LinkListModel::kNameColumn), step.names);
        }
    }
}

// Names as people read them: letter case aside, the numbers in them by value.
TEST_F(LinkListModelTest, NamesSortIgnoringCaseWithNumbersByValue)
{
    const struct {
        std::vector<const char*> names;
        std::vector<std::string> sorted;
    } cases[] = {
        { { "page10", "Page2", "page1" }, { "page1", "Page2", "page10" } },
        { { "Zeta", "alpha", "Beta" }, { "alpha", "Beta", "Zeta" } },
        { { "chapter 11", "Chapter 9", "chapter 100" }, { "Chapter 9", "chapter 11", "chapter 100" } },
        { { "v2.10", "v2.9", "V2.1" }, { "V2.1", "v2.9", "v2.10" } },
    };
    for (const auto& c : cases) {
        // A new page per case keeps the links from adding up.
        WebPage listed { parseUrl("http://www.home.test/list.html") };
        std::vector<LinkSpec> links;
        for (const char* name : c.names)
            links.push_back({ WebLink::kAnchor, "http://www.home.test/a.html", name });
        addLinks(listed, links);
        LinkListModel fresh;
        fresh.showPage(&listed);
        fresh.clickColumn(LinkListModel::kNameColumn);
        EXPECT_EQ(columnOf(fresh, LinkListModel::kNameColumn), c.sorted);
    }
}

TEST_F(LinkListModelTest, TheSortColumnAndDirectionStayWhenAnotherPageIsShown)
{
    addLinks(page,
        { { WebLink::kAnchor, "http://www.home.test/b.html", "b" },
            { WebLink::kAnchor, "http://www.home.test/a.html", "a" } });
    model.showPage(&page);
    // -1 means unsorted, and the rows keep the order they have on the page.
    EXPECT_EQ(model.sortColumn(), -1) << "a list never sorted keeps the page's order";
    EXPECT_EQ(column(LinkListModel::kNameColumn), (std::vector<std::string> { "b", "a" }));
    model.clickColumn(0);
    model.clickColumn(0);
    ASSERT_TRUE(model.descending());

    WebPage other { parseUrl("http://www.home.test/other.html") };
    addLinks(other,
        { { WebLink::kAnchor, "http://www.home.test/c.html", "c" },
            { WebLink::kAnchor, "http://www.home.test/d.html", "D" },
            { WebLink::kAnchor, "http://www.home.test/e.html", "e" } });
    // A new page is sorted by the kept column and direction: e, D, c, with case ignored.
    model.showPage(&other);

    EXPECT_EQ(model.sortColumn(), 0);
    EXPECT_TRUE(model.descending());
    EXPECT_EQ(model.indicator(0), Indicator::kDescending);
    EXPECT_EQ(column(LinkListModel::kNameColumn), (std::vector<std::string> { "e", "D", "c" }));
    // One more click turns the kept descending sort into ascending.
    model.clickColumn(0);
    EXPECT_EQ(column(LinkListModel::kNameColumn), (std::vector<std::string> { "c", "D", "e" }));
}

TEST_F(LinkListModelTest, ViewModesAreTheFourListCommands)
{
    // Details is the starting mode; a command that is not one of the four view modes is refused
    // and leaves the mode as it was.
    EXPECT_EQ(model.viewMode(), kCmdDetails);
    const struct {
        int command;
        bool accepted;
        int after;
    } cases[] = {
        { kCmdLargeIcons, true, kCmdLargeIcons },
        { kCmdHtmlSource, false, kCmdLargeIcons },
        { kCmdSmallIcons, true, kCmdSmallIcons },
        { kCmdListView, true, kCmdListView },
        { kCmdArrangeByLink, false, kCmdListView },
        { kCmdDetails, true, kCmdDetails },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        EXPECT_EQ(model.setViewMode(c.command), c.accepted);
        EXPECT_EQ(model.viewMode(), c.after);
    }
}

TEST_F(LinkListModelTest, ContextMenuDependsOnTheRowsKind)
{
    const MenuEntry separator {};
    const MenuEntry copy { kCmdCopyLinkAddress, "&Copy link path", true };
    const MenuEntry investigateGrey { kCmdInvestigateLink, "E&xplore link", false };
    const MenuEntry investigate { kCmdInvestigateLink, "E&xplore link", true };
    const MenuEntry open { kCmdOpenLinkInBrowser, "&Open in Browser", true };
    const MenuEntry saveGrey { kCmdSaveLinkAs, "&Save link as...", false };
    const MenuEntry save { kCmdSaveLinkAs, "&Save link as...", true };
    const struct {
        LinkSpec link;
        MenuEntries menu;
    } cases[] = {
        { { WebLink::kAnchor, "mailto:m@home.test", "mail" },
            { { kCmdOpenLinkInBrowser, "Send &mail to...", true }, investigateGrey, separator, copy,
                saveGrey } },
        { { WebLink::kAnchor, "news:comp.test", "news" },
            { { kCmdOpenLinkInBrowser, "Open &news reader...", true }, investigateGrey, separator, copy,
                saveGrey } },
        { { WebLink::kAnchor, "http://www.home.test/a.html", "same domain" },
            { open, investigateGrey, separator, copy, save } },
        { { WebLink::kAnchor, "http://other.home.test/a.html", "same domain, other host" },
            { open, investigateGrey, separator, copy, save } },
        { { WebLink::kAnchor, "http://www.elsewhere.test/a.html", "other domain" },
            { open, investigate, separator, copy, save } },
        { { WebLink::kAnchor, "http://www.elsewhere.test/run.cgi", "script" },
            { open, investigate, separator, copy, saveGrey } },
        { { WebLink::kAnchor, "ftp://ftp.elsewhere.test/x.zip", "ftp" },
            { open, investigateGrey, separator, copy, saveGrey } },
        { { WebLink::kAnchor, "gopher://g.test/", "gopher" },
            { open, investigateGrey, separator, copy, saveGrey } },
        { { WebLink::kAnchor, "file:///tmp/x.txt", "file" },
            { open, investigateGrey, separator, copy, saveGrey } },
        { { WebLink::kImage, "http://www.elsewhere.test/p.gif", "image" },
            { open, investigateGrey, separator, copy, { kCmdSaveLinkAs, "&Save image as...", true } } },
        { { WebLink::kImageMap, "http://www.home.test/m.map", "map" },
            { open, investigateGrey, separator, copy, save } },
        { { WebLink::kApplet, "http://www.home.test/A.class", "applet" },
            { open, investigateGrey, separator, copy, saveGrey } },
        { { WebLink::kFrame, "http://www.home.test/f.html", "frame" },
            { open, investigateGrey, separator, copy, saveGrey } },
        { { WebLink::kObject, "http://www.home.test/o.ocx", "object" },
            { open, investigateGrey, separator, copy, saveGrey } },
        { { WebLink::kAnchor, "http://www.home.test:99999/", "unknown" },
            { { kCmdOpenLinkInBrowser, "&Open in Browser", false }, investigateGrey, separator, copy } },
    };
    // One row per case, and the rows are not sorted, so row i is case i.
    for (const auto& c : cases)
        addLinks(page, { c.link });
    model.showPage(&page);
    for (int i = 0; i < model.rowCount(); ++i) {
        SCOPED_TRACE(cases[i].link.name);
        EXPECT_EQ(model.contextMenu(i), cases[i].menu);
    }
}

TEST_F(LinkListModelTest, SiteListHasOneInvestigableRowPerSiteAndIsRebuiltEachTime)
{
    WebPage first(parseUrl("http://www.one.test/"));
    first.text = "First <b>site</b>";
    WebPage second(parseUrl("http://www.two.test/start.html#top"));
    second.text = "Second";

    // Site rows keep the raw page text as the name, markup included, and the full address with its
    // fragment.
    model.showSites({ &first, &second });
    model.clickColumn(0);

    EXPECT_EQ(model.content(), LinkListModel::Content::kSites);
    EXPECT_EQ(model.page(), nullptr);
    EXPECT_EQ(
        column(LinkListModel::kNameColumn), (std::vector<std::string> { "First <b>site</b>", "Second" }));
    EXPECT_EQ(column(LinkListModel::kUrlColumn),
        (std::vector<std::string> { "http://www.one.test/", "http://www.two.test/start.html#top" }));
    EXPECT_EQ(column(LinkListModel::kTypeColumn), (std::vector<std::string> { "Html Page", "Html Page" }));
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(model.row(i).kind, LinkKind::kHttpPage);
        // Entry 1 is Explore, enabled for every site row, unlike same-domain page links.
        EXPECT_EQ(model.contextMenu(i).at(1), (MenuEntry { kCmdInvestigateLink, "E&xplore link", true }));
    }

    second.text = "Renamed";
    // showSites rebuilds the rows from the pages as they are now, so the new text shows, while the
    // sort column stays.
    model.showSites({ &second });
    EXPECT_EQ(model.sortColumn(), 0) << "the sort stays";
    EXPECT_EQ(column(LinkListModel::kNameColumn), (std::vector<std::string> { "Renamed" }));
    model.showSites({});
    EXPECT_EQ(model.rowCount(), 0);
}

TEST_F(LinkListModelTest, LinkActionsCarryTheWholeAddressAndTheGatePage)
{
    SiteExplorer explorer;
    WebPage* selected = explorer.addStartPage(parseUrl("http://www.home.test/index.html"));
    WebPage* known = explorer.addStartPage(parseUrl("http://www.home.test/known.html"));
    WebPage* finder = explorer.addStartPage(parseUrl("http://www.home.test/finder.html"));
    ASSERT_TRUE(selected && known && finder);
    // A 400-character path checks that the address in an action is not shortened.
    const std::string longAddress = "http://www.home.test/" + std::string(400, 'x') + ".html";
    addLinks(*selected,
        { { WebLink::kAnchor, "http://www.home.test/known.html#part", "known" },
            { WebLink::kAnchor, longAddress, "long" } });
    // The fourth argument names the page the image was found on; Save for that row resolves to
    // finder.
    selected->links.add(new WebLink(WebLink::kImage, linkUrl("http://www.home.test/p.gif"), Str("found"),
        Str("http://www.home.test/finder.html")));
    model.showPage(selected);

    const struct {
        int command;
        int row;
        int expectedCommand;
        std::string address;
        WebPage* page;
    } cases[] = {
        { kCmdOpenLinkInBrowser, 0, kCmdOpenLinkInBrowser, "http://www.home.test/known.html#part", known },
        { kCmdOpenLinkInBrowser, 1, kCmdOpenLinkInBrowser, longAddress, selected },
        { kCmdSaveLinkAs, 0, kCmdSaveLinkAs, "http://www.home.test/known.html#part", known },
        { kCmdSaveLinkAs, 2, kCmdSaveLinkAs, "http://www.home.test/p.gif", finder },
        { kCmdSaveLinkAs, 1, kCmdSaveLinkAs, longAddress, selected },
        { kCmdCopyLinkAddress, 1, kCmdCopyLinkAddress, longAddress, nullptr },
        { kCmdInvestigateLink, 0, kCmdInvestigateLink, "http://www.home.test/known.html#part", nullptr },
        { kCmdCopyLinkAddress, 3, 0, "", nullptr }, // no such row
        { kCmdCopyLinkAddress, -1, 0, "", nullptr }, // no row selected
        { kCmdDetails, 0, 0, "", nullptr }, // not a link command
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.command) + " row " + std::to_string(c.row));
        const LinkListModel::LinkAction action = model.linkAction(c.command, c.row, explorer);
        EXPECT_EQ(action.command, c.expectedCommand);
        EXPECT_EQ(action.address, c.address);
        EXPECT_EQ(action.page, c.page);
    }
    // Drops the rows built from selected, a page owned by the local explorer, before that explorer
    // goes out of scope.
    model.clear();
}

TEST_F(LinkListModelTest, SaveDialogNamesTheFileTypeOfTheLink)
{
    addLinks(page,
        {
            { WebLink::kAnchor, "http://www.home.test/Doc.HTML", "page" },
            { WebLink::kAnchor, "http://www.home.test/d/", "folder" },
            { WebLink::kImage, "http://www.home.test/P.GIF", "image" },
            { WebLink::kImageMap, "http://www.home.test/m.map", "map" },
            { WebLink::kAnchor, "http://www.home.test/README.xyz", "unknown extension" },
            { WebLink::kAnchor, "http://www.home.test/..list.t(*);;y", "extension breaking the filter" },
        });
    model.showPage(&page);
    // Images get "Save image as..."; a folder gets an empty name with .htm, and so does an image
    // map. The extension is lowercased while the name keeps its case. Leading dots are stripped,
    // and an extension containing filter characters gives no extension and only "All (*.*)".
    const LinkListModel::SaveDialog expected[] = {
        { "Save link as...", "Doc.HTML", ".html", "Html Page", "Html Page (*.html);;All (*.*)" },
        { "Save link as...", "", ".htm", "Html Page", "Html Page (*.htm);;All (*.*)" },
        { "Save image as...", "P.GIF", ".gif", "Image", "Image (*.gif);;All (*.*)" },
        { "Save image as...", "m.map", ".htm", "Html Page", "Html Page (*.htm);;All (*.*)" },
        { "Save link as...", "README.xyz", ".xyz", "Unknown", "Unknown (*.xyz);;All (*.*)" },
        { "Save link as...", "list.t(*);;y", "", "Unknown", "All (*.*)" },
    };
    for (int i = 0; i < model.rowCount(); ++i) {
        SCOPED_TRACE(i);
        const LinkListModel::SaveDialog dialog = model.saveDialog(i);
        EXPECT_EQ(dialog.title, expected[i].title);
        EXPECT_EQ(dialog.fileName, expected[i].fileName);
        EXPECT_EQ(dialog.extension, expected[i].extension);
        EXPECT_EQ(dialog.typeText, expected[i].typeText);
        EXPECT_EQ(dialog.filter, expected[i].filter);
    }
}

} // namespace
