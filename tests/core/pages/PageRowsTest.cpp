/*
 * Checks PageRows::collect, which reads a SiteExplorer's pages into PageRows. Depth is the
 * shortest link distance from the start page. The tests also check link counts inside and out,
 * mixed content, broken targets from Extras, and facts recorded from a response. Extras.site
 * limits rows to the pages a chosen start page reaches, and siteOf maps a tree selection to its
 * site page. The helpers build pages the explorer adopts and link them in both directions, plus a
 * WebLink.
 */
#include "core/pages/PageRows.h"

#include "core/tree/TreeItem.h"
#include "site/SiteExplorer.h"
#include "site/WebLink.h"
#include "site/WebPage.h"

#include <gtest/gtest.h>

#include <map>

namespace {

URL at(const std::string& address)
{
    URL url;
    url.setURL(Str(address.c_str()));
    return url;
}

// adoptFinishedPage must return 0. The title goes into text, but an error page still gets hasTitle
// false.
WebPage* addPage(
    SiteExplorer& explorer, const std::string& address, const char* title, int state = WebPage::kDone)
{
    auto* page = new WebPage(at(address));
    page->state = state;
    page->text = title;
    EXPECT_EQ(explorer.adoptFinishedPage(page), 0);
    return page;
}

// Children, referrers and an anchor WebLink are all recorded, so both the depth walk and the link
// counts see the link.
void link(WebPage* from, WebPage* to)
{
    from->children.add(to);
    to->referrers.add(from);
    from->links.add(new WebLink(WebLink::kAnchor, to->url, Str("to")));
}

// Rows are keyed by address, so tests look them up without depending on the order collect returns
// them in.
std::map<std::string, PageRow> rowsByAddress(const SiteExplorer& explorer, const PageRows::Extras& extras)
{
    std::map<std::string, PageRow> rows;
    for (PageRow& row : PageRows::collect(explorer, extras))
        rows[row.address] = row;
    return rows;
}

// start -> a -> b -> c, and start -> c: c is one link deep, not three.
TEST(PageRowsTest, DepthIsTheShortestDistanceAndLinksAreCounted)
{
    SiteExplorer explorer;
    WebPage* start = addPage(explorer, "https://example.test/", "Start");
    WebPage* a = addPage(explorer, "https://example.test/a.html", "A");
    WebPage* b = addPage(explorer, "https://example.test/b.html", "Same");
    WebPage* c = addPage(explorer, "https://example.test/c.html", "Same");
    WebPage* failed = addPage(explorer, "https://example.test/gone.html", "Not Found (404)", WebPage::kError);
    failed->statusCode = 404;
    link(start, a);
    link(a, b);
    link(b, c);
    link(start, c);
    link(a, failed);
    // start now has three links out: anchors to a and c, and this image. Only the two anchors
    // count as inside, so the cdn host counts as outside.
    start->links.add(new WebLink(WebLink::kImage, at("http://cdn.example.test/logo.png"), Str("logo")));
    a->links.add(new WebLink(WebLink::kAnchor, at("http://elsewhere.test/"), Str("away")));
    PageRows::Extras extras;
    // brokenTargets holds addresses, and the row with that address gets brokenTarget set.
    extras.brokenTargets.insert("https://example.test/gone.html");
    const std::map<std::string, PageRow> rows = rowsByAddress(explorer, extras);
    ASSERT_EQ(rows.size(), 5u);
    const PageRow& home = rows.at("https://example.test/");
    EXPECT_EQ(home.depth, 0);
    EXPECT_EQ(home.linksOut, 3);
    EXPECT_EQ(home.linksOutInside, 2);
    EXPECT_EQ(home.images, 1);
    EXPECT_TRUE(home.mixedContent); // an https page pulling in an http picture
    EXPECT_EQ(rows.at("https://example.test/a.html").depth, 1);
    EXPECT_FALSE(rows.at("https://example.test/a.html").mixedContent); // a link away is not mixed content
    EXPECT_EQ(rows.at("https://example.test/b.html").depth, 2);
    EXPECT_EQ(rows.at("https://example.test/c.html").depth, 1);
    EXPECT_EQ(rows.at("https://example.test/c.html").linksIn, 2);
    // b and c share "Same", and collect marks both as duplicates.
    EXPECT_TRUE(rows.at("https://example.test/c.html").duplicateTitle);
    const PageRow& gone = rows.at("https://example.test/gone.html");
    EXPECT_TRUE(gone.isBroken());
    EXPECT_EQ(gone.status, 404);
    EXPECT_FALSE(gone.failed); // a status, not a failure to get one
    EXPECT_FALSE(gone.hasTitle);
    EXPECT_TRUE(gone.brokenTarget);
    // gone is reached through a, so its depth is 2.
    EXPECT_EQ(gone.depth, 2);
}

TEST(PageRowsTest, RecordedFactsFillTheRow)
{
    SiteExplorer explorer;
    WebPage* page = addPage(explorer, "http://example.test/", "Home");
    // The row takes its media type and reason from the response headers. Its size, 7, is the
    // length of the body "<html/>".
    page->noteResponse("HTTP/1.1 200 OK\r\nContent-Type: application/xhtml+xml\r\n\r\n<html/>");
    page->facts->timeMs = 1500;
    page->facts->redirects = 2;
    // A final address set in the facts becomes the row's redirectTarget.
    page->facts->finalAddress = "http://example.test/home/";
    const PageRow row = PageRows::collect(explorer, {}).at(0);
    EXPECT_EQ(row.mediaType, "application/xhtml+xml");
    EXPECT_TRUE(row.isHtml());
    EXPECT_EQ(row.reason, "OK");
    EXPECT_EQ(row.timeMs, 1500);
    EXPECT_EQ(row.redirects, 2);
    EXPECT_EQ(row.redirectTarget, "http://example.test/home/");
    EXPECT_EQ(row.size, 7);
}

// Two sites share a page: each site lists the pages its start page reaches,
// with depths counted from that start, and nothing of the other site.
TEST(PageRowsTest, AChosenSiteListsOnlyThePagesItReaches)
{
    SiteExplorer explorer;
    WebPage* one = addPage(explorer, "http://one.test/", "One");
    WebPage* oneA = addPage(explorer, "http://one.test/a.html", "One A");
    WebPage* two = addPage(explorer, "http://two.test/", "Two");
    WebPage* shared = addPage(explorer, "http://two.test/shared.html", "Shared");
    WebPage* twoB = addPage(explorer, "http://two.test/b.html", "Two B");
    link(one, oneA);
    link(oneA, shared);
    link(two, shared);
    link(shared, twoB);
    // Maps each address listed for the chosen site to its depth.
    const auto addresses = [&](const WebPage* site) {
        PageRows::Extras extras;
        extras.site = site;
        std::map<std::string, int> depths;
        for (const auto& [address, row] : rowsByAddress(explorer, extras))
            depths[address] = row.depth;
        return depths;
    };
    using Depths = std::map<std::string, int>;
    // From one, shared is two links away through a.html and b is three. two's start page is not
    // reached, so it is absent.
    EXPECT_EQ(addresses(one),
        (Depths { { "http://one.test/", 0 }, { "http://one.test/a.html", 1 }, { "http://two.test/b.html", 3 },
            { "http://two.test/shared.html", 2 } }));
    EXPECT_EQ(addresses(two),
        (Depths { { "http://two.test/", 0 }, { "http://two.test/b.html", 2 },
            { "http://two.test/shared.html", 1 } }));
    EXPECT_EQ(addresses(nullptr).size(), 5u) << "no site chosen lists every page";
}

// The site of a selection is the tree item below the root it sits in.
TEST(PageRowsTest, TheSiteOfASelectionIsItsItemBelowTheRoot)
{
    // siteOf climbs from the selection to the item whose parent is root and returns that item's
    // page. Root itself and null give null.
    WebPage start(at("http://one.test/"));
    WebPage child(at("http://one.test/a.html"));
    TreeItem root;
    TreeItem site;
    TreeItem below;
    TreeItem deeper;
    site.page = &start;
    site.parent = &root;
    below.page = &child;
    below.parent = &site;
    deeper.page = &start;
    deeper.parent = &below;
    EXPECT_EQ(PageRows::siteOf(&root, &deeper), &start);
    EXPECT_EQ(PageRows::siteOf(&root, &below), &start);
    EXPECT_EQ(PageRows::siteOf(&root, &site), &start);
    EXPECT_EQ(PageRows::siteOf(&root, &root), nullptr);
    EXPECT_EQ(PageRows::siteOf(&root, nullptr), nullptr);
}

} // namespace
