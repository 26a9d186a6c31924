#pragma once

#include "core/pages/PageRow.h"

#include <string>
#include <unordered_set>
#include <vector>

class SiteExplorer;
struct TreeItem;
class WebPage;

// The rows of the Pages view and the Issues summary from an exploration: one
// per finished page (done or failed), with its links counted, its depth (the
// shortest link distance from a page nothing links to, so a reopened map has
// depths too), the facts its exchange recorded (also those a map keeps
// beside it) and whether a link check found it broken. With a site chosen,
// only the pages of that site: those its start page reaches by links.
class PageRows {
public:
    struct Extras {
        std::unordered_set<std::string> brokenTargets; // from a link check
        // The start page of the site whose pages are listed; null lists
        // every page of the explorer.
        const WebPage* site = nullptr;
    };

    // `listed`, when given, receives the page of each row, in row order.
    static std::vector<PageRow> collect(
        const SiteExplorer& explorer, const Extras& extras, std::vector<const WebPage*>* listed = nullptr);
    static PageRow rowOf(const WebPage& page, const Extras& extras);
    // The page's links out (all, to its own host, to images) and the pages
    // linking in.
    static void countLinks(const WebPage& page, PageRow& row);
    // The address a row of the page carries.
    static std::string addressOf(const WebPage& page);
    // The addresses of the explored pages that link to `address`, in the
    // order they were found; empty when no such page is known.
    static std::vector<std::string> linkingTo(const SiteExplorer& explorer, const std::string& address);
    // The addresses a link check (or, before one, the crawl) found broken
    // that links lead to, for Extras::brokenTargets.
    static std::unordered_set<std::string> brokenTargets(const SiteExplorer& explorer);
    // The start page of the site of the selected tree item; null when the
    // root or nothing is selected (every site's pages are listed then).
    static const WebPage* siteOf(const TreeItem* root, const TreeItem* selected);
};
