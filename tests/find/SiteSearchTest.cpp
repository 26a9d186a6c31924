// The search over a small crawled site: a table of criteria and the results
// each must give, then the walk's hand-over, limit and stop.
#include "SearchSiteFixture.h"

#include "support/FaultServer.h"

#include <chrono>
#include <functional>
#include <thread>

namespace {

// One row of the table below: a label for the failure trace, a setter applied to fresh criteria,
// the result names expected in the order the walk finds them, and whether unrated pages are
// blocked.
struct SearchCase {
    const char* what;
    std::function<void(FindCriteria&)> set;
    std::vector<std::string> names; // result names in the order found
    // Passed as the third argument of searchToEnd; in the table only the last row sets it, and
    // that row differs from the one before it in nothing else, yet gives all four pages instead of
    // none.
    bool blockUnrated = false;
};

// Names of the site's pages; kFailed is the name of the one page the "invalid pages" case finds.
const std::string kHome = "Garden Club Home";
const std::string kAbout = "About the Club";
const std::string kNews = "Spring News";
const std::string kFailed = "Error - Could not connect to host";

// In the "all links" list each page's links come just before the page itself, so the index page
// holds the mail link and kAbout holds the "Files" FTP link. As the case labels show, setText's
// second, third and fourth flags look in the URL, title and body, the fifth asks for whole words,
// the sixth for matching case, the seventh drops duplicates and the eighth wants all words.
TEST_F(SearchSiteTest, CriteriaGiveTheirResults)
{
    // The reference cases find the pages that link to the given address: the index page links to
    // this one, so it finds kHome, while the same address with one more character finds nothing,
    // and the index address is linked from kAbout and kNews.
    const std::string team = address("/about.html#team");
    const std::vector<SearchCase> cases = {
        { "all pages, empty text", [](FindCriteria&) {}, { kHome, kAbout, kNews, kFailed } },
        { "invalid pages", [](FindCriteria& c) { c.setTypeIndex(1); }, { kFailed } },
        { "all links", [](FindCriteria& c) { c.setTypeIndex(2); },
            { "About us", "News", "Mail the club", "Logo", "Friends", "Team", kHome, "Home", "Logo", "Logo",
                "Files", kAbout, "Home", kNews, kFailed } },
        { "images are links only", [](FindCriteria& c) { c.setTypeIndex(5); }, { "Logo", "Logo", "Logo" } },
        { "mail links", [](FindCriteria& c) { c.setTypeIndex(8); }, { "Mail the club" } },
        { "FTP links", [](FindCriteria& c) { c.setTypeIndex(3); }, { "Files" } },
        { "HTTP links", [](FindCriteria& c) { c.setTypeIndex(4); },
            { "About us", "News", "Friends", "Team", "Home", "Home" } },
        { "file type by name",
            [](FindCriteria& c) {
                // Type 13 with a type name keeps the pages and HTTP links of type "Html Page"; the
                // mail, FTP and image links drop out.
                c.setTypeIndex(13);
                c.setTypeText("Html Page");
            },
            { "About us", "News", "Friends", "Team", kHome, "Home", kAbout, "Home", kNews, kFailed } },
        { "word in title, any case", [](FindCriteria& c) { c.setText("club", 0, 1, 0, 0, 0, 0, 0); },
            { kHome, kAbout } },
        { "match case", [](FindCriteria& c) { c.setText("club", 0, 1, 0, 0, 1, 0, 0); }, {} },
        { "part of a word", [](FindCriteria& c) { c.setText("Clu", 0, 1, 0, 0, 0, 0, 0); },
            { kHome, kAbout } },
        { "whole word", [](FindCriteria& c) { c.setText("Clu", 0, 1, 0, 1, 0, 0, 0); }, {} },
        { "any word", [](FindCriteria& c) { c.setText("garden spring", 0, 1, 0, 0, 0, 0, 0); },
            { kHome, kNews } },
        { "all words, none has both",
            [](FindCriteria& c) { c.setText("garden spring", 0, 1, 0, 0, 0, 0, 1); }, {} },
        { "all words", [](FindCriteria& c) { c.setText("home garden", 0, 1, 0, 0, 0, 0, 1); }, { kHome } },
        { "quoted phrase in the body",
            [](FindCriteria& c) { c.setText("\"spring show\" tickets", 0, 0, 1, 0, 0, 0, 1); }, { kNews } },
        { "quoted phrase then a blank",
            [](FindCriteria& c) { c.setText("\"spring show\" ", 0, 0, 1, 0, 0, 0, 0); }, { kNews } },
        { "no place to look passes", [](FindCriteria& c) { c.setText("zzz", 0, 0, 0, 0, 0, 0, 0); },
            { kHome, kAbout, kNews, kFailed } },
        { "word in the URL", [](FindCriteria& c) { c.setText("about", 1, 0, 0, 0, 0, 0, 0); }, { kAbout } },
        { "URL of links without fragment",
            [](FindCriteria& c) {
                c.setTypeIndex(4);
                c.setText("about.html", 1, 0, 0, 0, 0, 0, 0);
            },
            { "About us", "Team" } },
        { "body word not in markup of other pages",
            [](FindCriteria& c) { c.setText("ferns", 0, 0, 1, 1, 0, 0, 0); }, { kAbout } },
        { "size at least 1 KB", [](FindCriteria& c) { c.setSize(1, 4); }, { kAbout } },
        { "size rejects links",
            [](FindCriteria& c) {
                // With a size criterion no link passes even at 0 KB, and neither does kFailed, so
                // only three pages remain.
                c.setTypeIndex(2);
                c.setSize(0, 4);
            },
            { kHome, kAbout, kNews } },
        { "anchor links", [](FindCriteria& c) { c.setLinks(5, 0); }, { kHome } },
        { "children", [](FindCriteria& c) { c.setChildren(2, 0); }, { kHome } },
        { "parents", [](FindCriteria& c) { c.setParents(2, 0); }, { kHome } },
        { "external links", [](FindCriteria& c) { c.setExternal(1, 4); }, { kHome, kAbout } },
        { "operator out of range fails", [](FindCriteria& c) { c.setLinks(1, 6); }, {} },
        { "include images",
            [](FindCriteria& c) {
                // A content list with Images set to 1 keeps the pages that hold a Logo image link,
                // kHome and kAbout; set to 0 it keeps the other two.
                std::vector<ContentEntry> list { { "Images", 1 } };
                c.readContentList(&list);
            },
            { kHome, kAbout } },
        { "exclude images",
            [](FindCriteria& c) {
                std::vector<ContentEntry> list { { "Images", 0 } };
                c.readContentList(&list);
            },
            { kNews, kFailed } },
        { "include a type by name",
            [](FindCriteria& c) {
                // kHome has the mail link and no FTP link, kAbout the reverse; with these entries
                // only kHome passes.
                std::vector<ContentEntry> list { { "FTP links", 2 }, { "Mail", 1 } };
                c.readContentList(&list);
            },
            { kHome } },
        { "reference with fragment", [&](FindCriteria& c) { c.setReferenceUrl(Str(team.c_str())); },
            { kHome } },
        { "reference differs by fragment",
            [&](FindCriteria& c) { c.setReferenceUrl(Str((team + "x").c_str())); }, {} },
        { "reference", [&](FindCriteria& c) { c.setReferenceUrl(Str(address("/index.html").c_str())); },
            { kAbout, kNews } },
        { "limit",
            [](FindCriteria& c) {
                c.setTypeIndex(2);
                // At most two results: the walk stops after the first two links of the index page.
                c.setMaxResults(2);
            },
            { "About us", "News" } },
        { "no duplicates",
            [](FindCriteria& c) {
                c.setTypeIndex(5);
                // Empty text with only the seventh flag set: the three "Logo" links count as
                // duplicates, so one result is left.
                c.setText("", 0, 1, 0, 0, 0, 1, 0);
            },
            { "Logo" } },
        { "rated wanted", [](FindCriteria& c) { c.setRatings(1, 1, 0, 0); }, {} },
        { "unrated wanted", [](FindCriteria& c) { c.setRatings(1, 0, 0, 0); },
            { kHome, kAbout, kNews, kFailed } },
        { "violating, unrated allowed", [](FindCriteria& c) { c.setRatings(0, 0, 1, 1); }, {} },
        { "violating, unrated blocked", [](FindCriteria& c) { c.setRatings(0, 0, 1, 1); },
            { kHome, kAbout, kNews, kFailed }, true },
    };
    for (const SearchCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Fresh criteria for every row, so no setting leaks from one case into the next.
        FindCriteria criteria;
        c.set(criteria);
        Results results = searchToEnd(&m_explorer, criteria, c.blockUnrated);
        EXPECT_EQ(namesOf(results), c.names);
    }
}

// The one mail link remembers the address of the page it was found on and its effective type.
TEST_F(SearchSiteTest, LinkResultsKnowTheirPage)
{
    FindCriteria criteria;
    criteria.setTypeIndex(8);
    Results results = searchToEnd(&m_explorer, criteria);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0]->foundOn(), address("/index.html").c_str());
    EXPECT_EQ(results[0]->effectiveType(), WebLink::kMail);
}

// A page's title is its result's name whole, however long (link names are
// cut when a page's links are read, page titles are not).
TEST_F(SearchSiteTest, PageResultsKeepTheirWholeTitle)
{
    const std::string title = "The Python Tutorial: 9. Classes and their instances, with a long title";
    // A finished page with a long title, added straight to the site; adoptFinishedPage is expected
    // to return 0 when it takes the page.
    auto* page = new WebPage(url("/classes.html"));
    page->state = WebPage::kDone;
    page->text = title.c_str();
    ASSERT_EQ(m_explorer.adoptFinishedPage(page), 0);
    FindCriteria criteria;
    // Searches titles only; the expected name is the whole title string, not a shortened one.
    criteria.setText("instances", 0, 1, 0, 0, 0, 0, 0);
    EXPECT_EQ(namesOf(searchToEnd(&m_explorer, criteria)), std::vector<std::string> { title });
}

TEST_F(SearchSiteTest, NotificationsAnnounceEveryResultThenTheEnd)
{
    FindCriteria criteria;
    criteria.setTypeIndex(2);
    RecordingObserver observer;
    Results results = searchToEnd(&m_explorer, criteria, false, &observer);
    // All 15 links come as one announcement of 15 followed by -1 for the end.
    EXPECT_EQ(results.size(), 15u);
    EXPECT_EQ(observer.events(), (std::vector<int> { 15, -1 }));
}

TEST(SiteSearchTest, WithoutASiteTheSearchEndsEmpty)
{
    // With no site the walk finds nothing but still reports its end exactly once.
    RecordingObserver observer;
    Results results = searchToEnd(nullptr, FindCriteria(), false, &observer);
    EXPECT_TRUE(results.empty());
    EXPECT_EQ(observer.events(), (std::vector<int> { -1 }));
}

} // namespace
