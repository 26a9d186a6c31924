/*
 * Finds, for each broken link, the line of its page's source that writes it. `stored` builds a
 * `Source` that tries the page cache and then a local `PageTextFetch` run over the given maps.
 * `fill` groups link pointers by linking page, so each page's response is fetched and scanned by
 * `LinkLines` once.
 */
#include "core/linkcheck/BrokenLinkLines.h"

#include "core/app/PageTextFetch.h"
#include "core/linkcheck/LinkLines.h"
#include "url/URL.h"

#include <map>
#include <utility>

BrokenLinkLines::Source BrokenLinkLines::stored(std::vector<std::string> maps)
{
    // The maps are moved into the lambda, so the returned `Source` owns its copy.
    return [maps = std::move(maps)](const std::string& address, Str& response) {
        URL url;
        url.setURL(Str(address.c_str()), URL::kPathAsWritten);
        PageTextFetch fetch(url, { nullptr, maps, false });
        // `runHere` is tried only when the cached response is missing; a page found by neither
        // yields false.
        if (!fetch.takeCached() && !fetch.runHere().found)
            return false;
        response = fetch.result().response;
        return true;
    };
}

void BrokenLinkLines::fill(std::vector<BrokenTarget>& targets, const Source& source)
{
    // Pages in address order, each one's source read and scanned once.
    std::map<std::string, std::vector<BrokenLink*>> byPage;
    for (BrokenTarget& target : targets) {
        for (BrokenLink& link : target.links)
            byPage[link.from].push_back(&link);
    }
    for (auto& [page, links] : byPage) {
        Str response;
        // A page with no stored response is skipped, and its links keep the line they already had.
        if (!source(page, response))
            continue;
        URL url;
        url.setURL(Str(page.c_str()), URL::kPathAsWritten);
        const LinkLines lines(response, url);
        for (BrokenLink* link : links)
            link->line = lines.lineOf(link->address);
    }
}
