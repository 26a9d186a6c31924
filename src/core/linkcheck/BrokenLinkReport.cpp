/*
 * Gathers the broken targets of a finished crawl and writes them as text, CSV or JSON. `collect`
 * visits every page. A failed page with no referrers becomes a target without links. Each link and
 * resource of a completed page found broken is filed by `Grouping` under its target's key.
 * `Grouping` merges links per key and finally sorts targets and links, so output order is fixed.
 * The JSON written here is the form `BrokenLinkBaseline` reads back.
 */
#include "core/linkcheck/BrokenLinkReport.h"

#include "core/tree/PageState.h"
#include "foundation/DataEscape.h"
#include "foundation/DisplayText.h"
#include "site/LinkChecker.h"
#include "site/SiteExplorer.h"
#include "site/WebLink.h"
#include "site/WebPage.h"

#include <algorithm>
#include <tuple>
#include <unordered_map>

namespace {

std::string plain(const Str& text)
{
    // The copy takes `len()` bytes, so it does not stop at a zero byte.
    return std::string(static_cast<const char*>(text), static_cast<size_t>(text.len()));
}

// `m_index` maps a target key to its position in `m_targets`. The status given with the first link
// for a key is kept; later statuses for that key are ignored.
class Grouping {
public:
    BrokenTarget& target(const std::string& key, const std::string& status)
    {
        auto found = m_index.find(key);
        if (found != m_index.end())
            return m_targets[found->second];
        // `m_targets.size()` before the push is the new target's position.
        m_index.emplace(key, m_targets.size());
        m_targets.push_back({ key, status, {} });
        return m_targets.back();
    }
    // The targets by address and each one's links by page, name and address, so that
    // the report does not depend on the order in which pages finished.
    std::vector<BrokenTarget> take()
    {
        for (BrokenTarget& target : m_targets) {
            std::sort(target.links.begin(), target.links.end(), [](const BrokenLink& a, const BrokenLink& b) {
                // Ties by page and name fall back to the link's address, so two links in one page
                // with the same name still have a fixed order.
                return std::tie(a.from, a.name, a.address) < std::tie(b.from, b.name, b.address);
            });
        }
        std::sort(m_targets.begin(), m_targets.end(),
            [](const BrokenTarget& a, const BrokenTarget& b) { return a.target < b.target; });
        // Moves the targets out, leaving the grouping spent; `collect` calls this once, at its
        // end.
        return std::move(m_targets);
    }

private:
    std::vector<BrokenTarget> m_targets;
    std::unordered_map<std::string, size_t> m_index;
};

// A page robots.txt kept the crawl from: not broken, only not visited.
bool excludedByRobots(const WebPage& page)
{
    // Either text marks a page the crawl did not visit, which is not reported as broken.
    return page.text.cmp(SiteExplorer::kExcludedText) == 0
        || page.text.cmp(SiteExplorer::kUnreachableText) == 0;
}

// A failed page that no link names broken: a start page.
bool unlinkedFailure(const WebPage& page)
{
    return page.state == WebPage::kError && page.referrers.len() == 0 && !excludedByRobots(page);
}

// Whether the link is broken, and why: what its check found, else (before
// any check) the failure of the page of the crawl it leads to.
bool brokenLink(const SiteExplorer& explorer, const WebLink& link, std::string& status)
{
    // Once a check has left text on the link, that result decides. `checkBroken` may say not
    // broken even though the text is set.
    if (link.checkText().len() > 0) {
        status = plain(link.checkText());
        return link.checkBroken();
    }
    // Only page links are looked up among the crawl's pages. Any other link without check text
    // counts as not broken.
    const WebPage* target = link.isPageLink() ? explorer.findPage(link.url, 1, 0) : nullptr;
    if (!target || target->state != WebPage::kError || excludedByRobots(*target))
        return false;
    status = PageState::reason(*target);
    return true;
}

void csvField(std::string& out, const std::string& text)
{
    appendCsvField(out, text.data(), text.size());
}

void csvRow(std::string& out, const BrokenTarget& target, const BrokenLink* link)
{
    csvField(out, target.target);
    out += ',';
    csvField(out, target.status);
    out += ',';
    csvField(out, link ? link->from : std::string());
    out += ',';
    csvField(out, link ? link->name : std::string());
    // Rows end in CRLF as RFC 4180 asks.
    out += "\r\n";
}

void jsonMember(std::string& out, const char* name, const std::string& text)
{
    // The member name is appended unescaped; only fixed names are passed in.
    out.append(1, '"').append(name).append("\":");
    appendJsonString(out, text.data(), text.size());
}

void jsonTarget(std::string& out, const BrokenTarget& target)
{
    out += '{';
    jsonMember(out, "target", target.target);
    out += ',';
    jsonMember(out, "status", target.status);
    out += ",\"links\":[";
    for (size_t i = 0; i < target.links.size(); ++i) {
        out += i > 0 ? ",{" : "{";
        jsonMember(out, "from", target.links[i].from);
        out += ',';
        jsonMember(out, "name", target.links[i].name);
        out += '}';
    }
    out += "]}";
}

void textField(std::string& out, const std::string& text)
{
    DisplayText::append(out, text.data(), text.size(), DisplayText::Breaks::Space);
}

} // namespace

std::vector<BrokenTarget> BrokenLinkReport::collect(const SiteExplorer& explorer)
{
    Grouping grouping;
    for (int i = 0; i < explorer.pages.len(); ++i) {
        const WebPage* page = explorer.pageAt(i);
        // A failed start page is added before the state check below, since failed pages have no
        // links of their own to report.
        if (unlinkedFailure(*page)) {
            Str address;
            page->url.getURLString(address, 0);
            grouping.target(plain(address), PageState::reason(*page));
        }
        // Only completed pages have links worth checking; pages in any other state are skipped.
        if (page->state != WebPage::kDone)
            continue;
        Str from;
        page->url.getURLString(from, 0);
        const auto take = [&](const WebLink& link) {
            std::string status;
            if (!brokenLink(explorer, link, status))
                return;
            Str address;
            link.url.getURLString(address, 1);
            // Links are grouped by `LinkChecker::key` of the URL, while each link keeps its own
            // address string for display and line lookup.
            grouping.target(LinkChecker::key(link.url), status)
                .links.push_back({ plain(from), plain(link.name), plain(address) });
        };
        for (int k = 0; k < page->links.len(); ++k)
            take(*static_cast<const WebLink*>(page->links.get(k)));
        for (const WebLink& resource : page->resources)
            take(resource);
    }
    return grouping.take();
}

std::string BrokenLinkReport::text(const std::vector<BrokenTarget>& targets)
{
    std::string out;
    for (const BrokenTarget& target : targets) {
        textField(out, target.status);
        out += '\t';
        textField(out, target.target);
        out += '\n';
        for (const BrokenLink& link : target.links) {
            out += '\t';
            textField(out, link.from);
            out += '\t';
            textField(out, link.name);
            out += '\n';
        }
    }
    return out;
}

std::string BrokenLinkReport::csv(const std::vector<BrokenTarget>& targets)
{
    // The text starts with the UTF-8 byte order mark, then the header row.
    std::string out = "\xEF\xBB\xBFtarget,status,linked from,link name\r\n";
    for (const BrokenTarget& target : targets) {
        if (target.links.empty())
            csvRow(out, target, nullptr);
        for (const BrokenLink& link : target.links)
            csvRow(out, target, &link);
    }
    return out;
}

std::string BrokenLinkReport::json(const std::vector<BrokenTarget>& targets)
{
    std::string out = "{\"broken\":[";
    for (size_t i = 0; i < targets.size(); ++i) {
        // Each target goes on its own line, and the closing brackets go on a last line.
        out += i > 0 ? ",\n" : "\n";
        jsonTarget(out, targets[i]);
    }
    out += "\n]}\n";
    return out;
}
