/*
 * Reduces an explorer to its finished pages, successful or failed, and to its broken links as
 * BrokenLinkReport collects them. A failed page's error is first tried as a response status line,
 * so that its row matches one that kept its facts.
 */
#include "core/compare/SiteSnapshot.h"

#include "core/linkcheck/BrokenLinkReport.h"
#include "core/pages/PageRows.h"
#include "core/tree/PageState.h"
#include "site/SiteExplorer.h"
#include "site/WebPage.h"

#include <cctype>

namespace {

bool isDigit(char c)
{
    return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

} // namespace

void SiteSnapshot::readStatusLine(PageRow& row)
{
    const std::string& text = row.reason;
    const size_t space = text.find(' ');
    // Requires "HTTP/", a space, and at least three characters after the space; e.g. "HTTP/1.1 404
    // Not Found" has its space at index 8.
    if (text.rfind("HTTP/", 0) != 0 || space == std::string::npos || text.size() < space + 4)
        return;
    if (!isDigit(text[space + 1]) || !isDigit(text[space + 2]) || !isDigit(text[space + 3]))
        return;
    // The code must end the text or be followed by a space, so "HTTP/1.1 4040" stays an error.
    if (text.size() > space + 4 && text[space + 4] != ' ')
        return;
    row.status = std::stoi(text.substr(space + 1, 3));
    row.failed = false;
    const size_t words = text.find_first_not_of(' ', space + 4);
    // Spaces after the code are skipped, so "Not Found" becomes the reason; "HTTP/1.1 404" alone
    // leaves the reason empty.
    row.reason = words == std::string::npos ? std::string() : text.substr(words);
}

SiteSnapshot SiteSnapshot::of(const SiteExplorer& explorer)
{
    SiteSnapshot snapshot;
    for (int i = 0; i < explorer.pages.len(); ++i) {
        const WebPage* page = explorer.pageAt(i);
        if (page->state != WebPage::kDone && page->state != WebPage::kError)
            continue;
        snapshot.pages.push_back(PageRows::rowOf(*page, PageRows::Extras()));
        PageRow& row = snapshot.pages.back();
        if (row.failed) {
            row.reason = static_cast<const char*>(page->text);
            readStatusLine(row);
            // A row that is still failed had no status line, so its reason falls back to
            // PageState's wording.
            if (row.failed)
                row.reason = PageState::reason(*page);
        }
    }
    for (const BrokenTarget& target : BrokenLinkReport::collect(explorer)) {
        for (const BrokenLink& link : target.links)
            snapshot.brokenLinks.push_back({ link.from, target.target, target.status });
    }
    return snapshot;
}
