#pragma once

#include "foundation/Str.h"

struct RatingSystem;
class WebPage;

// The five switches of the ratings settings, named by their stored values.
struct RatingSwitches {
    bool ratingsOn = false; // "RatingsOn"
    bool markPages = false; // "MarkPages"
    bool blockUnrated = false; // "BlockUnrated": unrated pages count as violating
    bool blockViolated = false; // "BlockViolated"
    bool passwordOverride = false; // "PasswordOverride"

    friend bool operator==(const RatingSwitches&, const RatingSwitches&) = default;
};

// What an evaluation of a page's label text gives.
struct RatingResult {
    int rated = 0; // 1: the labels were evaluated
    // 1: every category found is within its limit; 0: one exceeds it (or
    // nothing was evaluated); -1: no limited category occurs in the labels.
    int verdict = 0;
};

namespace LabelEvaluation {

// Compares the label text (parenthesised groups of transmit names and
// numbers, separated by tabs) with the limits: each limited category's
// transmit name is looked for in each group as a whole word, ignoring case,
// and the number after it is its value (0 when none follows). One value
// above its category's level anywhere makes the page violate.
RatingResult evaluate(const RatingSystem& limits, const Str& labels);

// Whether the page counts as violating: rated with a failing verdict, or
// unrated while unrated pages count as violating. A rated page whose labels
// named no limited category does not violate.
bool violates(int rated, int verdict, const RatingSwitches& switches);
bool violates(const WebPage& page, const RatingSwitches& switches);

// Whether the views show the page as violating.
bool isMarked(const WebPage& page, const RatingSwitches& switches);

} // namespace LabelEvaluation
