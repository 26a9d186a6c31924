#pragma once

class SiteExplorer;

// The finished pages of the explorer in `pages` order, one line each on
// standard output, tab-separated: state ("done" or "error"), level, size,
// while ratings are on the rating state ("unrated", "within", "violates" or
// "unmatched"), title or error text, address. With `withLinks` each page line is followed
// by one line per link: a tab, then type, address with fragment and name.
// Texts are printed through TerminalText. Shared by crawl and map.
void printPages(const SiteExplorer& explorer, bool withLinks);
