// Pages a sitemap lists that no explored page links to: the is:orphan filter
// word and the Issues line, which is there only for a crawl from a sitemap.
#include "core/pages/PageFilter.h"
#include "core/pages/PageIssues.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// listed marks a page the sitemap names, and linksIn is how many explored pages link to it.
PageRow row(const std::string& name, bool listed, int linksIn)
{
    PageRow page;
    page.address = "http://example.test/" + name + ".html";
    page.title = name;
    page.hasTitle = true;
    page.status = 200;
    page.mediaType = "text/html";
    page.listed = listed;
    page.linksIn = linksIn;
    return page;
}

// Gives null when summarize produced no "orphans" line.
const IssueLine* orphanLine(const std::vector<IssueLine>& lines)
{
    auto found
        = std::find_if(lines.begin(), lines.end(), [](const IssueLine& l) { return l.name == "orphans"; });
    return found == lines.end() ? nullptr : &*found;
}

TEST(PageOrphansTest, FilterKeepsListedPagesNothingLinksTo)
{
    // An orphan needs both listed and zero linksIn. The negated word must match exactly the other
    // rows.
    const struct {
        PageRow page;
        bool orphan;
    } cases[] = {
        { row("listed-unlinked", true, 0), true },
        { row("listed-linked", true, 2), false },
        { row("unlisted-unlinked", false, 0), false },
    };
    const PageFilter orphans = PageFilter::parse("is:orphan");
    const PageFilter others = PageFilter::parse("-is:orphan");
    ASSERT_TRUE(orphans.error().empty()) << orphans.error();
    for (const auto& c : cases) {
        EXPECT_EQ(orphans.matches(c.page), c.orphan) << c.page.address;
        EXPECT_EQ(others.matches(c.page), !c.orphan) << c.page.address;
    }
}

TEST(PageOrphansTest, IssueLineOnlyForACrawlFromASitemap)
{
    // With no listed rows there is no orphans line at all. With listed rows, a and c count, while
    // unlisted d is left out despite having no links.
    std::vector<IssueLine> lines = PageIssues::summarize({ row("a", false, 0), row("b", false, 1) }, {});
    EXPECT_EQ(orphanLine(lines), nullptr);
    lines = PageIssues::summarize(
        { row("a", true, 0), row("b", true, 1), row("c", true, 0), row("d", false, 0) }, {});
    const IssueLine* line = orphanLine(lines);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->count, 2);
    EXPECT_EQ(line->label, "Not linked from any page");
    EXPECT_EQ(line->filter, "is:orphan");
    // The total is 2, so these bare rows add to no other line.
    EXPECT_EQ(PageIssues::total(lines), 2);
}

} // namespace
