/*
 * Checks PageIssues. summarize turns rows into IssueLines, one per issue name, each with a count,
 * a label and the filter text that lists its pages. IssueThresholds move both the counts and the
 * filter and label text. markDuplicateTitles flags rows before they are summarized, and total adds
 * up the line counts. text and json render the lines. oneOfEach supplies fourteen rows that each
 * trigger known lines.
 */
#include "core/pages/PageIssues.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// A base row that the expected counts show adds to no line under the default thresholds: a titled
// 200 HTML page of 2000 bytes, 20 ms and depth 1.
PageRow goodPage(const std::string& name)
{
    PageRow row;
    row.address = "https://example.test/" + name + ".html";
    row.title = "Page " + name;
    row.hasTitle = true;
    row.status = 200;
    row.mediaType = "text/html";
    row.size = 2000;
    row.timeMs = 20;
    row.depth = 1;
    return row;
}

// A site with exactly one case of each issue, and one good page.
std::vector<PageRow> oneOfEach()
{
    std::vector<PageRow> rows;
    rows.push_back(goodPage("good"));
    rows.push_back(goodPage("missing"));
    // This 404 page also has no title, yet "untitled" counts only one row, so a broken page is not
    // counted as untitled.
    rows.back().status = 404;
    rows.back().hasTitle = false;
    rows.back().title.clear();
    rows.push_back(goodPage("checked"));
    rows.back().brokenTarget = true;
    rows.push_back(goodPage("chain"));
    // Two redirects count once under redirects and once under redirect-chains.
    rows.back().redirects = 2;
    rows.push_back(goodPage("untitled"));
    rows.back().hasTitle = false;
    rows.back().title.clear();
    rows.push_back(goodPage("twin-a"));
    rows.back().title = "Twins";
    rows.push_back(goodPage("twin-b"));
    rows.back().title = "Twins";
    rows.push_back(goodPage("long"));
    // 71 characters is one past the default limit, which appears as title-length:>70 in the JSON
    // test.
    rows.back().title = std::string(71, 'x');
    rows.push_back(goodPage("slow"));
    rows.back().timeMs = 1001;
    rows.push_back(goodPage("large"));
    rows.back().size = 1024 * 1024 + 1;
    rows.push_back(goodPage("deep"));
    rows.back().depth = 6;
    rows.push_back(goodPage("hidden"));
    rows.back().noindex = true;
    rows.push_back(goodPage("copy"));
    rows.back().canonical = "https://example.test/good.html";
    rows.push_back(goodPage("mixed"));
    rows.back().mixedContent = true;
    // The flags must be set before summarize reads them. Both twins carry the flag, so
    // duplicate-titles counts 2.
    PageIssues::markDuplicateTitles(rows);
    return rows;
}

TEST(PageIssuesTest, OneCaseOfEachIsCountedOnce)
{
    const std::vector<IssueLine> lines = PageIssues::summarize(oneOfEach(), IssueThresholds());
    std::map<std::string, int> counts;
    for (const IssueLine& line : lines)
        counts[line.name] = line.count;
    const std::map<std::string, int> expected
        = { { "broken-pages", 1 }, { "broken-links", 1 }, { "redirects", 1 }, { "redirect-chains", 1 },
              { "untitled", 1 }, { "duplicate-titles", 2 }, { "long-titles", 1 }, { "slow", 1 },
              { "large", 1 }, { "deep", 1 }, { "noindex", 1 }, { "canonical", 1 }, { "mixed-content", 1 } };
    EXPECT_EQ(counts, expected);
    // 14 is the sum of the line counts. That is one more than the 13 rows with an issue, because
    // the chain row sits in two lines.
    EXPECT_EQ(PageIssues::total(lines), 14);
}

TEST(PageIssuesTest, ThresholdsMoveTheLinesAndTheirFilters)
{
    IssueThresholds limits;
    // slowMs 10 is below every row's 20 ms, and deepLinks 0 is below every depth of 1 or more, so
    // all 14 rows count as slow and deep.
    limits.slowMs = 10;
    limits.largeBytes = 512 * 1024;
    limits.deepLinks = 0;
    limits.longTitle = 5;
    const std::vector<IssueLine> lines = PageIssues::summarize(oneOfEach(), limits);
    std::map<std::string, IssueLine> byName;
    for (const IssueLine& line : lines)
        byName[line.name] = line;
    EXPECT_EQ(byName["slow"].filter, "time:>10");
    EXPECT_EQ(byName["slow"].count, 14);
    // 512*1024 bytes is written as 512KB in both the filter and the label.
    EXPECT_EQ(byName["large"].filter, "size:>512KB");
    EXPECT_EQ(byName["large"].label, "Pages larger than 512KB");
    EXPECT_EQ(byName["deep"].count, 14);
    EXPECT_EQ(byName["long-titles"].count, 10); // twelve titles, two of them "Twins" with five letters
}

TEST(PageIssuesTest, DuplicateTitlesLeaveOutFailedAndOtherPages)
{
    std::vector<PageRow> rows = { goodPage("a"), goodPage("b"), goodPage("c"), goodPage("d") };
    for (PageRow& row : rows)
        row.title = "Same";
    // These two share the title but are refused: one has a 500 status and one is not HTML. Only a
    // and b are flagged.
    rows[2].status = 500;
    rows[3].mediaType = "image/png";
    PageIssues::markDuplicateTitles(rows);
    EXPECT_TRUE(rows[0].duplicateTitle);
    EXPECT_TRUE(rows[1].duplicateTitle);
    EXPECT_FALSE(rows[2].duplicateTitle);
    EXPECT_FALSE(rows[3].duplicateTitle);
}

TEST(PageIssuesTest, TextAndJson)
{
    std::vector<PageRow> rows = { goodPage("a") };
    rows[0].status = 404;
    const std::vector<IssueLine> lines = PageIssues::summarize(rows, IssueThresholds());
    const std::string text = PageIssues::text(lines);
    // The count is right-aligned in seven columns, followed by two spaces and the label. The total
    // appears on its own line ending in "in all".
    EXPECT_EQ(text.substr(0, text.find('\n')), "      1  Broken pages (4xx, 5xx, failed)");
    EXPECT_NE(text.find("\n      1  in all\n"), std::string::npos);
    const std::string json = PageIssues::json(lines);
    const std::string first = "{\"issues\":[{\"name\":\"broken-pages\",\"label\":\"Broken pages (4xx, 5xx, "
                              "failed)\",\"filter\":\"is:broken\","
                              "\"count\":1},";
    EXPECT_EQ(json.substr(0, first.size()), first);
    // Lines with a count of 0 still appear, as this title-length filter shows.
    EXPECT_NE(json.find("\"filter\":\"title-length:>70\""), std::string::npos);
    // The last line has count 0, then comes the total, then a trailing newline.
    const std::string last = "\"count\":0}],\"total\":1}\n";
    EXPECT_EQ(json.substr(json.size() - last.size()), last);
}

} // namespace
