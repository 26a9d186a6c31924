/*
 * Writes one tab-separated line per explored page, optionally followed by its link lines, and
 * passes every text field through TerminalText so page content cannot put control characters on
 * the terminal. Whether the ratings column appears is decided once per listing from the current
 * ratings snapshot.
 */
#include "PageListing.h"

#include "TerminalText.h"

#include "ratings/RatingsSnapshot.h"
#include "site/SiteExplorer.h"
#include "site/WebLink.h"
#include "site/WebPage.h"
#include "url/URL.h"

#include <cstdio>

namespace {

void printField(FILE* out, const char* text)
{
    TerminalText::print(out, text);
}

// The rating state of a finished page, for the column shown while ratings
// are on.
const char* ratingState(const WebPage& page)
{
    if (page.rated == 0)
        return "unrated";
    // Verdict 1 means within, 0 means violates and any other value means unmatched, the same
    // mapping the ratings command prints.
    return page.ratingVerdict == 1 ? "within" : page.ratingVerdict == 0 ? "violates" : "unmatched";
}

} // namespace

void printPages(const SiteExplorer& explorer, bool withLinks)
{
    // This is read once before the loop, so every line of one listing has the same number of
    // columns.
    const bool ratingsOn = RatingsSnapshot::current()->switches.ratingsOn;
    for (int i = 0; i < explorer.pages.len(); ++i) {
        const WebPage* page = explorer.pageAt(i);
        Str address;
        page->url.getURLString(address, 0);
        std::printf(
            "%s\t%d\t%d\t", page->state == WebPage::kDone ? "done" : "error", page->level, page->size);
        if (ratingsOn)
            std::printf("%s\t", ratingState(*page));
        printField(stdout, page->text);
        std::fputc('\t', stdout);
        printField(stdout, address);
        std::fputc('\n', stdout);
        if (!withLinks)
            continue;
        for (int k = 0; k < page->links.len(); ++k) {
            const WebLink* link = static_cast<const WebLink*>(page->links.get(k));
            Str type;
            Str target;
            link->typeName(type);
            link->url.getURLString(target, 1);
            std::fputc('\t', stdout);
            printField(stdout, type);
            std::fputc('\t', stdout);
            printField(stdout, target);
            std::fputc('\t', stdout);
            printField(stdout, link->name.c_str());
            std::fputc('\n', stdout);
        }
    }
}
