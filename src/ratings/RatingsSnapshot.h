#pragma once

#include "ratings/LabelEvaluation.h"
#include "ratings/RatingSystem.h"

#include <memory>

class WebPage;

// What evaluation and marking read: the switches and the current limits,
// published as one immutable value. Parse threads evaluate pages while the
// settings dialogs may replace the limits on the user-interface thread, so
// a reader takes the whole snapshot at once and keeps it while it works.
struct RatingsSnapshot {
    RatingSwitches switches;
    RatingSystem limits;

    // The snapshot in force; a default one (ratings off) until the first
    // publish().
    static std::shared_ptr<const RatingsSnapshot> current();
    static void publish(std::shared_ptr<const RatingsSnapshot> snapshot);

    // The crawl engine's rating hook: evaluates the labels with the limits
    // in force when ratings are on; otherwise both results stay as they were
    // (0). Safe on any thread.
    static void ratePage(const Str& labels, int& rated, int& verdict);
    // The views' test: whether a finished page is shown as violating.
    static bool markedPage(const WebPage& page);
};
