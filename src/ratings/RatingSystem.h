#pragma once

#include "foundation/Str.h"

#include <string>
#include <vector>

// One named level of a category: the number a page label carries for it,
// with the name and description the supervisor sees.
struct RatingLabel {
    Str name;
    Str description;
    int value = 0;
};

// A rating category (violence, language, ...). `transmitName` is the short
// name under which page labels carry the category's value. In the current
// limits, `level` is the highest value allowed.
struct RatingCategory {
    Str transmitName;
    Str name;
    int level = 0;
    int min = 0;
    int max = 0;
    std::vector<RatingLabel> labels; // in file order

    // The label whose value is `value`; null when no label has it.
    const RatingLabel* labelWithValue(int value) const;
};

// A rating system as its rating-system file describes it. The same type
// holds the current limits: one category per limited category, with its
// transmit name, name and level. Copies are deep.
struct RatingSystem {
    Str picsVersion;
    Str ratingSystem; // the system's address
    Str ratingService; // the rating service's web page
    Str name;
    Str description;
    std::vector<RatingCategory> categories; // in file order

    void clear() { *this = RatingSystem(); }
    bool empty() const { return name.len() == 0 && categories.empty(); }
    // The category named `name` (exact comparison); null when none is.
    const RatingCategory* categoryNamed(const Str& name) const;
    RatingCategory* categoryNamed(const Str& name);

    // Fills the system from a rating-system text (see RatingFileParser). The
    // caller clears first.
    void parse(const char* text, size_t length);
    // Reads and parses the file at `path` (used as given). A file that
    // cannot be read, or one larger than kMaxFileBytes, leaves the system as
    // it was and gives false.
    bool loadFile(const std::string& path);

    static constexpr size_t kMaxFileBytes = 1 << 20;
};
