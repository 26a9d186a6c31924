/*
 * Counts, for a set of page rows, how many pages show each kind of issue, and writes those counts
 * as plain text or JSON. Each issue kind is a name, a label and a Pages view filter built from the
 * thresholds. summarize parses each filter once and counts the rows it matches, so a count is
 * exactly the rows that filter lists. markDuplicateTitles sets each row's duplicateTitle from
 * counts over the whole set, so it needs every row at once.
 */
#include "core/pages/PageIssues.h"

#include "core/pages/PageFilter.h"
#include "foundation/DataEscape.h"

#include <algorithm>
#include <cstdio>
#include <unordered_map>

namespace {

// Failed pages, pages with an error status and non-HTML pages are left out of duplicate titles
// even when they carry a title.
bool titleCounts(const PageRow& row)
{
    return row.hasTitle && !row.isBroken() && row.isHtml();
}

// Writes a byte count in the largest whole unit of 1024, the way the filter reads sizes: 1048576
// gives "1MB", 2048 gives "2KB", and 1536 stays "1536".
std::string sizeText(std::int64_t bytes)
{
    if (bytes % (1024 * 1024) == 0)
        return std::to_string(bytes / (1024 * 1024)) + "MB";
    if (bytes % 1024 == 0)
        return std::to_string(bytes / 1024) + "KB";
    return std::to_string(bytes);
}

// Each threshold goes into both the label and the filter text, so the two always name the same
// number.
std::vector<IssueLine> issueKinds(const IssueThresholds& limits)
{
    const std::string slow = std::to_string(limits.slowMs);
    const std::string large = sizeText(limits.largeBytes);
    const std::string deep = std::to_string(limits.deepLinks);
    const std::string longTitle = std::to_string(limits.longTitle);
    return {
        { "broken-pages", "Broken pages (4xx, 5xx, failed)", "is:broken" },
        { "broken-links", "Broken link targets", "is:broken-target" },
        { "redirects", "Redirects", "is:redirect" },
        { "redirect-chains", "Redirect chains (more than one hop)", "redirects:>1" },
        { "untitled", "Pages without a title", "is:html is:untitled -is:broken" },
        { "duplicate-titles", "Duplicate titles", "is:duplicate-title" },
        { "long-titles", "Titles longer than " + longTitle + " characters", "title-length:>" + longTitle },
        { "slow", "Pages slower than " + slow + " ms", "time:>" + slow },
        { "large", "Pages larger than " + large, "size:>" + large },
        { "deep", "Pages deeper than " + deep + " links", "depth:>" + deep },
        { "noindex", "Pages marked noindex", "is:noindex" },
        { "canonical", "Canonical address differs", "is:canonical-differs" },
        { "mixed-content", "Mixed content (https linking http)", "is:mixed-content" },
    };
}

void appendJson(std::string& out, const std::string& text)
{
    appendJsonString(out, text.data(), text.size());
}

} // namespace

void PageIssues::markDuplicateTitles(std::vector<PageRow>& rows)
{
    // The first pass counts each title and the second marks a row only when its title occurs more
    // than once, so every member of a group is marked, the first one included.
    std::unordered_map<std::string, int> seen;
    for (const PageRow& row : rows)
        if (titleCounts(row))
            ++seen[row.title];
    for (PageRow& row : rows)
        row.duplicateTitle = titleCounts(row) && seen[row.title] > 1;
}

std::vector<IssueLine> PageIssues::summarize(const std::vector<PageRow>& rows, const IssueThresholds& limits)
{
    std::vector<IssueLine> lines = issueKinds(limits);
    // Orphans are known only when the crawl started from a sitemap.
    if (std::any_of(rows.begin(), rows.end(), [](const PageRow& row) { return row.listed; }))
        lines.push_back({ "orphans", "Not linked from any page", "is:orphan" });
    // A bool match adds 0 or 1, so a line counts each matching row once; total then counts a page
    // once for every line it appears on.
    for (IssueLine& line : lines) {
        const PageFilter filter = PageFilter::parse(line.filter);
        for (const PageRow& row : rows)
            line.count += filter.matches(row);
    }
    return lines;
}

int PageIssues::total(const std::vector<IssueLine>& lines)
{
    int sum = 0;
    for (const IssueLine& line : lines)
        sum += line.count;
    return sum;
}

std::string PageIssues::text(const std::vector<IssueLine>& lines)
{
    std::string out;
    char count[32];
    for (const IssueLine& line : lines) {
        // Counts are right-aligned in seven columns, so 12 prints as five spaces, then 12, then
        // two spaces before the label.
        std::snprintf(count, sizeof count, "%7d  ", line.count);
        out += count + line.label + "\n";
    }
    std::snprintf(count, sizeof count, "%7d  ", total(lines));
    out += count + std::string("in all\n");
    return out;
}

std::string PageIssues::json(const std::vector<IssueLine>& lines)
{
    std::string out = "{\"issues\":[";
    for (size_t i = 0; i < lines.size(); ++i) {
        out += i ? ",{\"name\":" : "{\"name\":";
        appendJson(out, lines[i].name);
        out += ",\"label\":";
        appendJson(out, lines[i].label);
        out += ",\"filter\":";
        appendJson(out, lines[i].filter);
        out += ",\"count\":" + std::to_string(lines[i].count) + "}";
    }
    out += "],\"total\":" + std::to_string(total(lines)) + "}\n";
    return out;
}
