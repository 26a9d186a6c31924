/*
 * Checks the property sheets built for the tree's root and for one page, and the words PageState
 * gives a page's fetch state. Each sheet comes from one PageProperties call and is read page by
 * page: the first holds Name and Address fields plus a Property/Value row list, the second the
 * HTTP header. Row lists are compared whole, so their order is tested too. The last test covers
 * the page limit of a bare PropertySheet.
 */
#include "core/tree/PageProperties.h"
#include "core/tree/PageState.h"

#include "core/tree/LinkListModel.h"
#include "support/LinkPageFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Adds a helper that reduces a property page to its row labels, for tests that only care which
// rows appear and in what order.
class PagePropertiesTest : public CachedLinkPageTest {
protected:
    static std::vector<std::string> labels(const PropertyPage& page)
    {
        std::vector<std::string> out;
        for (const PropertyRow& row : page.rows)
            out.push_back(row.label);
        return out;
    }
};

// General link counts and the root's site count carry the HTTP page kind as their image, while a
// count of one kind carries that kind.
constexpr int kPage = static_cast<int>(LinkKind::kHttpPage);
constexpr int kFact = PropertyRow::kNoImage; // a fact about the page, no kind of link

TEST_F(PagePropertiesTest, RootCountsTheSitesAndTheirPagesAndHasNoHeader)
{
    // The counts are given by position, and the rows show explored as the first minus the third:
    // {2000, 40, 7} gives 2000 - 7 = 1,993 with a thousands separator, 40 waiting and 7 failed.
    // With no sites the count reads "None" and the page rows are left out.
    const struct {
        int sites;
        ExplorationStatus::Counts pages;
        std::vector<PropertyRow> rows;
    } cases[] = {
        { 0, {}, { { "Number of sites searched", "None", kPage } } },
        { 1, { 5, 0, 0 },
            { { "Number of sites searched", "1", kPage }, { "Pages explored", "5", kFact },
                { "Pages that failed", "0", kFact }, { "Pages waiting", "0", kFact } } },
        { 12, { 2000, 40, 7 },
            { { "Number of sites searched", "12", kPage }, { "Pages explored", "1,993", kFact },
                { "Pages that failed", "7", kFact }, { "Pages waiting", "40", kFact } } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sites);
        const PropertySheet sheet = PageProperties::forRoot(c.sites, c.pages);
        EXPECT_EQ(sheet.caption(), "Properties");
        // In every case the root sheet is show-only, opens on its first page, has no help button,
        // and its second page says no header is available.
        EXPECT_TRUE(sheet.showsOnly());
        ASSERT_EQ(sheet.pageCount(), 2);
        EXPECT_EQ(sheet.startPage(), 0);
        EXPECT_FALSE(sheet.hasHelpButton());
        const PropertyPage& general = sheet.page(0);
        EXPECT_EQ(general.title, "General");
        EXPECT_EQ(
            general.fields, (std::vector<PropertyField> { { "Name:", "Trellisway" }, { "Address:", "" } }));
        EXPECT_EQ(general.listColumns, (std::vector<std::string> { "Property", "Value" }));
        EXPECT_EQ(general.rows, c.rows);
        EXPECT_EQ(sheet.page(1).title, "HTTP Header");
        EXPECT_EQ(sheet.page(1).fields,
            (std::vector<PropertyField> { { "", "No Header Information Available." } }));
    }
}

TEST_F(PagePropertiesTest, PageCountsAreSortedByLabelAndZeroCountsLeftOut)
{
    WebPage page(parseUrl("http://www.home.test/dir/page.html#here"));
    WebPage referrer(parseUrl("http://www.home.test/ref.html"));
    page.referrers.add(&referrer);
    page.size = 2048;
    // Three HTTP anchors (two .html pages and one .pl script), a mail anchor, an image and a frame
    // give the per-kind counts below, six in all.
    addLinks(page,
        {
            { WebLink::kAnchor, "http://www.home.test/a.html", "a" },
            { WebLink::kAnchor, "http://www.home.test/b.html", "b" },
            { WebLink::kAnchor, "http://www.home.test/run.pl", "script" },
            { WebLink::kAnchor, "mailto:m@home.test", "mail" },
            { WebLink::kImage, "http://www.home.test/p.gif", "picture" },
            { WebLink::kFrame, "http://www.home.test/f.html", "frame" },
        });

    const PropertySheet sheet = PageProperties::forPage(page, Str("<b>Title</b>"), 2, types);

    const PropertyPage& general = sheet.page(0);
    EXPECT_EQ(general.fields,
        (std::vector<PropertyField> {
            { "Name:", "<b>Title</b>" }, { "Address:", "http://www.home.test/dir/page.html#here" } }));
    // Labels sort without regard to case: "Html Page(s)" precedes "HTTP Links" because m comes
    // before t, though in byte order T would come first. Level is the level argument, 2, and the
    // referrer count comes from page.referrers.
    const std::vector<PropertyRow> expected {
        { "Level", "2", kFact },
        { "Number of CGI-bin(s)", "1", kPage },
        { "Number of Frames", "1", static_cast<int>(LinkKind::kFrame) },
        { "Number of Html Page(s)", "2", kPage },
        { "Number of HTTP Links", "3", kPage },
        { "Number of Inline Images", "1", static_cast<int>(LinkKind::kImage) },
        { "Number of Mail Links", "1", static_cast<int>(LinkKind::kMail) },
        { "Page Size in Bytes", "2048", kFact },
        { "Times this page is referred to", "1", kFact },
        { "Total Number of Links", "6", kPage },
    };
    EXPECT_EQ(general.rows, expected);
    // Locals are destroyed in reverse order, so referrer would be gone while page still listed it;
    // emptying the list first leaves page with no pointer to a destroyed object.
    page.referrers.clear(); // the referrer goes first
}

TEST_F(PagePropertiesTest, SiteItemHasNoLevelRowAndAPageWithoutLinksOnlyItsSize)
{
    WebPage page(parseUrl("http://www.home.test/lonely.html"));
    page.size = 10;
    // Level 0 marks a site item, which gets no Level row; with no links and no referrers every
    // count is zero and left out, so only the size remains.
    const PropertySheet site = PageProperties::forPage(page, Str("Lonely"), 0, types);
    EXPECT_EQ(labels(site.page(0)), (std::vector<std::string> { "Page Size in Bytes" }));
    const PropertySheet child = PageProperties::forPage(page, Str("Lonely"), 1, types);
    EXPECT_EQ(labels(child.page(0)), (std::vector<std::string> { "Level", "Page Size in Bytes" }));
}

TEST_F(PagePropertiesTest, AFailedPageSaysWhyOnItsGeneralPage)
{
    WebPage page(parseUrl("http://www.home.test/gone.html"));
    page.state = WebPage::kError;
    page.text = "Error - Could not connect to host";
    const PropertySheet sheet
        = PageProperties::forPage(page, Str("http://www.home.test/gone.html"), 1, types);
    // A failed page gains a third field after Name and Address, and its reason drops the "Error -
    // " prefix.
    ASSERT_EQ(sheet.page(0).fields.size(), 3u);
    EXPECT_EQ(sheet.page(0).fields[2], (PropertyField { "State:", "Failed: Could not connect to host" }));
}

TEST(PageStateTest, StatesInWordsAndReasonsWithoutTheErrorPrefix)
{
    WebPage page(parseUrl("http://www.home.test/p.html"));
    const std::pair<int, const char*> states[] = { { WebPage::kWaiting, "Waiting" },
        { WebPage::kFetching, "Being fetched" }, { WebPage::kParsing, "Being read" },
        { WebPage::kParsed, "Being read" }, { WebPage::kDone, "Done" } };
    for (const auto& [state, words] : states) {
        page.state = state;
        EXPECT_EQ(PageState::describe(page), words);
        EXPECT_EQ(PageState::reason(page), "");
        EXPECT_FALSE(PageState::failed(&page));
    }
    page.state = WebPage::kError;
    // The "Error - " prefix is stripped, empty text gets a stock sentence, a status line with a
    // phrase becomes "phrase (code)", one without a phrase "Status code", and one whose code is
    // not numeric is kept as it is.
    const std::pair<const char*, const char*> reasons[] = { { "Error - Page too large", "Page too large" },
        { "Excluded by robots.txt", "Excluded by robots.txt" }, { "", "No reason was given" },
        { "HTTP/1.1 404 Not Found", "Not Found (404)" }, { "HTTP/1.0 503", "Status 503" },
        { "HTTP/1.1 20x odd", "HTTP/1.1 20x odd" } };
    for (const auto& [text, reason] : reasons) {
        page.text = text;
        EXPECT_EQ(PageState::reason(page), reason);
        EXPECT_EQ(PageState::describe(page), std::string("Failed: ") + reason);
    }
    EXPECT_TRUE(PageState::failed(&page));
    // A null page counts as not failed.
    EXPECT_FALSE(PageState::failed(nullptr));
}

TEST_F(PagePropertiesTest, HeaderPageShowsTheCachedHeaderOrNothing)
{
    WebPage cached(parseUrl("http://www.home.test/cached.html"));
    WebPage bodyOnly(parseUrl("http://www.home.test/body-only.html"));
    WebPage missing(parseUrl("http://www.home.test/missing.html"));
    const std::string header = "HTTP/1.1 200 OK\r\nServer: <script>x</script>\r\n\r\n";
    // The cached response is shown up to and including its blank line, markup unescaped; a cached
    // body with no header and a page never cached both give an empty field.
    cache(cached, header + "<html>hi</html>");
    cache(bodyOnly, "<html>no header</html>");
    const struct {
        WebPage* page;
        std::string header;
    } cases[] = { { &cached, header }, { &bodyOnly, "" }, { &missing, "" } };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<const char*>(c.page->url.getFilename()));
        const PropertySheet sheet = PageProperties::forPage(*c.page, Str("t"), 0, types);
        EXPECT_EQ(sheet.page(1).fields, (std::vector<PropertyField> { { "", c.header } }));
    }
}

// What the window found for a page the cache lost: its head, a word that
// there is none (a site map keeps bodies only), or why nothing was found.
TEST_F(PagePropertiesTest, HeaderPageShowsWhatWasFoundElsewhereOrWhyNot)
{
    WebPage page(parseUrl("http://www.home.test/elsewhere.html"));
    const std::string header = "HTTP/1.1 200 OK\r\nServer: nginx\r\n\r\n";
    const std::string why = "This page's source is not in the cache or the site map, and the server could "
                            "not be reached: Error - Could not connect to host";
    const struct {
        PageTextFetch::Result text;
        std::string shown;
    } cases[] = {
        { { true, Str((header + "<html>hi</html>").c_str()), "" }, header },
        { { true, Str("<html>from a map</html>"), "" }, PageProperties::kNoHeaderKept },
        { { false, Str(), why }, why },
    };
    for (const auto& c : cases) {
        // The fifth argument takes the place of the cache: fetched text with a header shows that
        // header, text without one shows kNoHeaderKept rather than an empty field, and a failed
        // fetch shows its error text verbatim.
        const PropertySheet sheet = PageProperties::forPage(page, Str("t"), 0, types, &c.text);
        EXPECT_EQ(sheet.page(1).fields, (std::vector<PropertyField> { { "", c.shown } }));
    }
}

TEST(PropertySheetTest, HoldsAtMostTwentyPages)
{
    PropertySheet sheet("Options");
    EXPECT_FALSE(sheet.canShow());
    // addPage returns the new page's index while there is room; once kMaxPages pages are held it
    // returns -1 and the count stays the same. A sheet with no pages cannot be shown.
    for (int i = 0; i < PropertySheet::kMaxPages; ++i)
        EXPECT_EQ(sheet.addPage({ "Page " + std::to_string(i), {}, {}, {}, 0 }), i);
    EXPECT_EQ(sheet.addPage({ "One too many", {}, {}, {}, 0 }), -1);
    EXPECT_EQ(sheet.pageCount(), PropertySheet::kMaxPages);
    EXPECT_TRUE(sheet.canShow());
}

} // namespace
