// Taking over the links of a page scanned on a parsing thread: the work is
// split over pump() steps of `linksPerStep` links, the results are those of a
// take-over in one go, and a page with hundreds of thousands of links is
// taken over (and discarded) in time that grows with the number of links.
#include "SiteExplorerFixture.h"

#include "site/SiteExplorer.h"
#include "site/WebPage.h"
#include "url/URL.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

namespace {

URL at(const std::string& address)
{
    URL url;
    url.setURL(Str(address.c_str()));
    return url;
}

std::string addressOf(const void* page)
{
    Str out;
    static_cast<const WebPage*>(page)->url.getURLString(out, 0);
    return static_cast<const char*>(out);
}

// "<a href="name">x</a>" for each name.
std::string anchors(const std::vector<std::string>& names)
{
    std::string out;
    for (const std::string& name : names)
        out += "<a href=\"" + name + "\">x</a>\n";
    return out;
}

// Steps until the page, the only one the engine can work on, is finished,
// counting the steps that did something: each took a slice of its links.
// -1 when it does not finish within `maxSteps`.
int stepsUntilFinished(SiteExplorer& explorer, const WebPage* page, int maxSteps)
{
    int working = 0;
    for (int i = 0; i < maxSteps; ++i) {
        if (page->state == WebPage::kDone)
            return working;
        if (explorer.pump() == 0)
            WorkSignal::wait(100);
        else
            ++working;
    }
    return -1;
}

TEST(SiteExplorerTakeOver, SlicesGiveTheResultsOfOneStep)
{
    // Self links, duplicates with a fragment, a link out of the host, a link
    // to an existing page and a page limit reached half-way: whatever the
    // slice size, the children, their order, levels and referrers agree.
    const std::string site = "http://h.test/";
    const std::vector<std::string> names = { "a.html", "index.html", "b.html", "a.html#x",
        "http://other.test/o.html", "old.html", "c.html", "d.html", "b.html", "e.html", "old.html" };
    const std::vector<std::string> expected
        = { site + "a.html", site + "b.html", site + "old.html", site + "c.html", site + "d.html" };
    for (int perStep : { 1, 2, 3, 7, 4096 }) {
        SCOPED_TRACE(perStep);
        SiteExplorer explorer;
        explorer.scope = SiteExplorer::kCurrentHost;
        explorer.maxPages = 6;
        explorer.linksPerStep = perStep;
        WebPage* old = explorer.addStartPage(at(site + "old.html"));
        explorer.failPage(old, "Error - gone");
        WebPage* index = explorer.addStartPage(at(site + "index.html"));
        // Large enough for a parsing thread, so pump() takes the links over.
        explorer.takeResponse(index, Str(htmlResponse("Index", anchors(names), 20000).c_str()));
        ASSERT_EQ(index->state, WebPage::kParsing);

        int steps = stepsUntilFinished(explorer, index, 1000);
        ASSERT_GE(steps, 1);
        EXPECT_EQ(steps, (static_cast<int>(names.size()) + perStep - 1) / perStep);
        std::vector<std::string> children;
        for (int i = 0; i < index->children.len(); ++i) {
            auto* child = static_cast<WebPage*>(index->children.get(i));
            children.push_back(addressOf(child));
            ASSERT_EQ(child->referrers.len(), 1);
            EXPECT_EQ(child->referrers.get(0), index);
            EXPECT_EQ(child->level, child == old ? 0 : 1);
        }
        EXPECT_EQ(children, expected);
        EXPECT_EQ(explorer.pages.len() + explorer.waiting.len(), 6);
        EXPECT_EQ(explorer.pageAt(1), index);
    }
}

// http://h.test/index.html linking to a, b and c, scanned on a parsing
// thread and stepped until the first slice of its links is taken over.
WebPage* halfTakenOver(SiteExplorer& explorer, int perStep)
{
    explorer.linksPerStep = perStep;
    WebPage* index = explorer.addStartPage(at("http://h.test/index.html"));
    explorer.takeResponse(
        index, Str(htmlResponse("Index", anchors({ "a.html", "b.html", "c.html" }), 20000).c_str()));
    for (int i = 0; i < 100 && index->state != WebPage::kParsed; ++i) {
        WorkSignal::wait(100);
        explorer.pump();
    }
    return index;
}

TEST(SiteExplorerTakeOver, PageStaysParsedUntilItsLastSlice)
{
    SiteExplorer explorer;
    WebPage* index = halfTakenOver(explorer, 2);
    // The step that collected the job took the first slice as well.
    ASSERT_EQ(index->state, WebPage::kParsed);
    EXPECT_EQ(index->children.len(), 2);
    EXPECT_EQ(explorer.pages.len(), 0);

    // A stopped engine takes nothing further over.
    explorer.stopped = 1;
    EXPECT_EQ(explorer.pump(), 0);
    EXPECT_EQ(index->children.len(), 2);
    explorer.stopped = 0;

    EXPECT_EQ(explorer.pump(), 1);
    EXPECT_EQ(index->state, WebPage::kDone);
    EXPECT_EQ(index->children.len(), 3);
    EXPECT_EQ(explorer.pageAt(0), index);
}

TEST(SiteExplorerTakeOver, DiscardingAHalfTakenPageEndsItsTakeOver)
{
    SiteExplorer explorer;
    WebPage* index = halfTakenOver(explorer, 1);
    ASSERT_EQ(index->state, WebPage::kParsed);
    explorer.discardUnshownWaiting();
    EXPECT_EQ(explorer.waiting.len(), 0);
    // The next step must not go on with the deleted page.
    EXPECT_EQ(explorer.pump(), 0);
    WebPage* again = explorer.addStartPage(at("http://h.test/index.html"));
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->state, WebPage::kWaiting);
}

TEST(SiteExplorerTakeOver, HundredsOfThousandsOfLinksTakeLinearTime)
{
    // Handing the links over one at a time from the front of a list, or
    // detaching each discarded child with a search of the parent's list,
    // takes minutes here; linear work takes about a second.
    const int count = 400000;
    std::string body;
    body.reserve(static_cast<size_t>(count) * 24);
    for (int i = 0; i < count; ++i)
        body += "<a href=\"p" + std::to_string(i) + ".html\">x</a>\n";
    SiteExplorer explorer;
    WebPage* index = explorer.addStartPage(at("http://h.test/index.html"));
    auto started = std::chrono::steady_clock::now();
    explorer.takeResponse(index, Str(htmlResponse("Many", body).c_str()));

    int steps = stepsUntilFinished(explorer, index, 10000);
    ASSERT_GT(steps, 0);
    // Each step took at most its slice, so a stop would have got through.
    EXPECT_EQ(steps, (count + explorer.linksPerStep - 1) / explorer.linksPerStep);
    ASSERT_EQ(index->children.len(), count);
    EXPECT_EQ(addressOf(index->children.get(0)), "http://h.test/p0.html");
    EXPECT_EQ(addressOf(index->children.get(count - 1)), "http://h.test/p399999.html");
    EXPECT_EQ(explorer.waiting.len(), count);

    explorer.discardUnshownWaiting();
    EXPECT_EQ(explorer.waiting.len(), 0);
    EXPECT_EQ(index->children.len(), 0);
    // A generous bound that only a quadratic pass breaks.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(60));
}

} // namespace
