// The Pages view's live feed: what one call after another reports while an
// explorer's pages finish, gain referrers, or leave the list.
#include "core/pages/PageFeed.h"

#include "site/SiteExplorer.h"
#include "site/WebPage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

URL at(const std::string& address)
{
    URL url;
    url.setURL(Str(address.c_str()));
    return url;
}

class PageFeedTest : public ::testing::Test {
protected:
    WebPage* add(const std::string& name, int state = WebPage::kDone, int level = 0)
    {
        auto* page = new WebPage(at("http://example.test/" + name + ".html"));
        page->state = state;
        page->level = level;
        page->text = name.c_str();
        EXPECT_EQ(m_explorer.adoptFinishedPage(page), 0);
        return page;
    }

    static void link(WebPage* from, WebPage* to)
    {
        from->children.add(to);
        to->referrers.add(from);
    }

    static std::string nameOf(const std::string& address) { return address.substr(20, address.size() - 25); }

    // "name:linksIn" per reported row, then "name=linksIn" per count that
    // changed, and whether it was a reload.
    std::vector<std::string> take(bool* reload = nullptr, const WebPage* site = nullptr)
    {
        PageRows::Extras extras;
        extras.site = site;
        PageFeed::Update update = m_feed.take(m_explorer, extras);
        if (reload)
            *reload = update.reload;
        std::vector<std::string> rows;
        for (const PageRow& row : update.rows)
            rows.push_back(nameOf(row.address) + ":" + std::to_string(row.linksIn));
        for (const auto& [address, count] : update.linksIn)
            rows.push_back(nameOf(address) + "=" + std::to_string(count));
        return rows;
    }

    SiteExplorer m_explorer;
    PageFeed m_feed;
};

using Rows = std::vector<std::string>;

TEST_F(PageFeedTest, ReportsWhatChangedSinceTheLastCall)
{
    WebPage* start = add("start");
    WebPage* a = add("a", WebPage::kDone, 1);
    link(start, a);
    bool reload = false;
    EXPECT_EQ(take(&reload), (Rows { "start:0", "a:1" }));
    EXPECT_TRUE(reload) << "the first call reads every page";
    EXPECT_EQ(take(&reload), Rows {});
    EXPECT_FALSE(reload);

    // A page still being parsed is reported once it is done; a new referrer
    // reports the new count of the page it links to.
    WebPage* b = add("b", WebPage::kParsing, 2);
    link(a, b);
    EXPECT_EQ(take(), Rows {});
    b->state = WebPage::kDone;
    link(b, a);
    EXPECT_EQ(take(&reload), (Rows { "b:1", "a=2" }));
    EXPECT_FALSE(reload);

    WebPage* failed = add("gone", WebPage::kError, 3);
    failed->statusCode = 404;
    PageFeed::Update update = m_feed.take(m_explorer, PageRows::Extras());
    ASSERT_EQ(update.rows.size(), 1u);
    EXPECT_TRUE(update.rows[0].isBroken());
    EXPECT_EQ(update.rows[0].depth, 3) << "live rows take the page's level";
}

// A page leaving the list (reloaded, or its site removed) shifts the rest:
// the next call reads every page again rather than trusting positions.
TEST_F(PageFeedTest, AListThatShrankIsReadAgainWhole)
{
    add("start");
    WebPage* a = add("a");
    add("b");
    take();
    m_explorer.reloadPage(a);
    bool reload = false;
    EXPECT_EQ(take(&reload), (Rows { "start:0", "b:0" }));
    EXPECT_TRUE(reload);
    m_feed.forget();
    EXPECT_EQ(take(&reload), (Rows { "start:0", "b:0" }));
    EXPECT_TRUE(reload) << "after forget()";
}

// With a site chosen, pages join as the site's pages link to them; pages of
// another site stay out until a page of the site links to them, which reads
// every row again (what they link to may join with them).
TEST_F(PageFeedTest, AChosenSiteTakesOnlyThePagesItLinksTo)
{
    WebPage* one = add("one");
    WebPage* two = add("two");
    bool reload = false;
    EXPECT_EQ(take(&reload, one), Rows { "one:0" });
    EXPECT_TRUE(reload);

    WebPage* a = add("a", WebPage::kDone, 1);
    link(one, a);
    WebPage* b = add("b", WebPage::kDone, 1);
    link(two, b);
    EXPECT_EQ(take(&reload, one), Rows { "a:1" });
    EXPECT_FALSE(reload);

    WebPage* c = add("c", WebPage::kDone, 2);
    link(a, c);
    link(b, c);
    EXPECT_EQ(take(&reload, one), Rows { "c:2" });
    EXPECT_FALSE(reload);

    // a links to b, passed over before: b joins, and reading again counts it.
    link(a, b);
    EXPECT_EQ(take(&reload, one), (Rows { "one:0", "a:1", "b:2", "c:2" }));
    EXPECT_TRUE(reload);

    // Another site chosen reads its rows.
    EXPECT_EQ(take(&reload, two), (Rows { "two:0", "b:2", "c:2" }));
    EXPECT_TRUE(reload);
    EXPECT_EQ(take(&reload, two), Rows {});
    EXPECT_FALSE(reload);
}

// A page whose links were taken over while it was not finished yet: once it
// joins, the pages it links to that were passed over come in too.
TEST_F(PageFeedTest, AJoiningPageBringsThePagesItLinksTo)
{
    WebPage* one = add("one");
    WebPage* two = add("two");
    WebPage* b = add("b", WebPage::kDone, 1);
    link(two, b);
    take(nullptr, one);
    WebPage* a = add("a", WebPage::kParsed, 1);
    link(one, a);
    link(a, b);
    EXPECT_EQ(take(nullptr, one), Rows {});
    a->state = WebPage::kDone;
    bool reload = false;
    EXPECT_EQ(take(&reload, one), (Rows { "one:0", "b:2", "a:1" }));
    EXPECT_TRUE(reload);
}

} // namespace
