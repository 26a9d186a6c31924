#pragma once

#include "core/pages/PageRow.h"

#include <string>
#include <unordered_set>
#include <vector>

class SiteExplorer;
class WebPage;

// The rows of the Pages view and the Issues summary from an exploration: one
// per finished page (done or failed), with its links counted, its depth (the
// shortest link distance from a page nothing links to, so a reopened map has
// depths too), the facts its exchange recorded (also those a map keeps
// beside it) and whether a link check found it broken.
class PageRows {
public:
    struct Extras {
        std::unordered_set<std::string> brokenTargets; // from a link check
    };

    static std::vector<PageRow> collect(const SiteExplorer& explorer, const Extras& extras);
    static PageRow rowOf(const WebPage& page, const Extras& extras);
    // The address a row of the page carries.
    static std::string addressOf(const WebPage& page);
    // The addresses of the explored pages that link to `address`, in the
    // order they were found; empty when no such page is known.
    static std::vector<std::string> linkingTo(const SiteExplorer& explorer, const std::string& address);
};
