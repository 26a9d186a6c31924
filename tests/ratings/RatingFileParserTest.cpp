/*
 * Tests for the rating-file reader. Each test hands text to RatingSystem::parse as a pointer and a
 * length, then compares the system fields, categories and labels with what is expected. The table
 * tests fix how names, transmit names, ranges and label values are read, including odd keywords,
 * case and deep nesting. The cut-text test checks that every prefix of a sample yields part of
 * what the whole yields. The last test loads a file kept in the source tree.
 */
#include "ratings/RatingSystem.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The text is passed by pointer and size, not as a C string, so the parser has to keep to the
// given length; TextCutAtEveryOffset relies on this with buffers that have no terminator.
RatingSystem parsed(const std::string& text)
{
    RatingSystem system;
    system.parse(text.data(), text.size());
    return system;
}

// One system with one category (range 0 to 4) and two labels. The description contains parentheses
// inside quotes, which must not open or close a list. TextCutAtEveryOffset uses this text as the
// reference for every prefix.
const std::string kSample = "((PICS-version 1.1)\n"
                            "(rating-system \"http://r.example/sys\")\n"
                            "(rating-service \"http://r.example/\")\n"
                            "(name \"Sample Ratings\")\n"
                            "(description \"For tests (only)\")\n"
                            "(category (transmit-as \"v\") (name \"Violence\") (min 0) (max 4)\n"
                            "(label (name \"None\") (description \"No harm\") (value 0))\n"
                            "(label (name \"Some\") (description \"A little\") (value 1))))";

TEST(RatingFileParser, ReadsTheSystemItsCategoriesAndLabels)
{
    RatingSystem system = parsed(kSample);
    EXPECT_EQ(system.picsVersion, "1.1");
    EXPECT_EQ(system.ratingSystem, "http://r.example/sys");
    EXPECT_EQ(system.ratingService, "http://r.example/");
    EXPECT_EQ(system.name, "Sample Ratings");
    EXPECT_EQ(system.description, "For tests (only)");
    ASSERT_EQ(system.categories.size(), 1u);
    const RatingCategory& violence = system.categories[0];
    EXPECT_EQ(violence.transmitName, "v");
    EXPECT_EQ(violence.name, "Violence");
    EXPECT_EQ(violence.min, 0);
    EXPECT_EQ(violence.max, 4);
    // Parsing is expected to leave level at 0; limits are applied elsewhere.
    EXPECT_EQ(violence.level, 0);
    ASSERT_EQ(violence.labels.size(), 2u);
    EXPECT_EQ(violence.labels[0].name, "None");
    EXPECT_EQ(violence.labels[0].description, "No harm");
    EXPECT_EQ(violence.labels[0].value, 0);
    EXPECT_EQ(violence.labels[1].name, "Some");
    EXPECT_EQ(violence.labels[1].value, 1);
}

// One category per text: what its name, transmit name, range and label
// values come out as.
struct CategoryCase {
    const char* text;
    const char* name;
    const char* transmit;
    int min;
    int max;
    // Values of the category's labels in file order; empty when no label was read.
    std::vector<int> labelValues;
};

TEST(RatingFileParser, CategoryTable)
{
    // Rows in order: a category without a name takes its description as the name ("Fights"); an
    // explicit name wins over the description; an unquoted name of two words is kept whole, and
    // spaces around numbers are allowed; min -1 reads as negative while max "x" reads as 0.
    const CategoryCase cases[] = {
        { "((category (transmit-as \"v\") (description \"Fights\")))", "Fights", "v", 0, 0, {} },
        { "((category (transmit-as \"v\") (name \"Violence\") (description \"Fights\")))", "Violence", "v", 0,
            0, {} },
        { "((category (name Rough Play) (min  2 ) (max 5)))", "Rough Play", "", 2, 5, {} },
        { "((category (name \"a\") (min -1) (max x)))", "a", "", -1, 0, {} },
        // Any keyword before a nested list opens a category or a label.
        { "((whatever (name \"w\") (anything (value 3)) (other (value 7))))", "w", "", 0, 0, { 3, 7 } },
        // Values nested below labels are read but change nothing.
        { "((category (name \"n\") (label (name \"x\") (extra (deep (value 9))) (value 2))))", "n", "", 0, 0,
            { 2 } },
        // An empty keyword is ignored.
        { "((category ( name \"x\") (name \"y\")))", "y", "", 0, 0, {} },
        // Keywords are compared with their case.
        { "((category (Name \"x\") (MIN 3)))", "", "", 0, 0, {} },
        // A label value given twice keeps the last; a label without one is 0.
        { "((category (name \"n\") (label (value 1) (value 2)) (label (name \"z\"))))", "n", "", 0, 0,
            { 2, 0 } },
    };
    for (const CategoryCase& c : cases) {
        SCOPED_TRACE(c.text);
        RatingSystem system = parsed(c.text);
        // ASSERT rather than EXPECT, because categories[0] is indexed on the next line.
        ASSERT_EQ(system.categories.size(), 1u);
        const RatingCategory& category = system.categories[0];
        EXPECT_EQ(category.name, c.name);
        EXPECT_EQ(category.transmitName, c.transmit);
        EXPECT_EQ(category.min, c.min);
        EXPECT_EQ(category.max, c.max);
        std::vector<int> values;
        for (const RatingLabel& label : category.labels)
            values.push_back(label.value);
        EXPECT_EQ(values, c.labelValues);
    }
}

TEST(RatingFileParser, DeepConstructsDoNotDisturbLaterCategories)
{
    // In the first category a value sits three lists below the label. Only the label's own value
    // (4) counts, and the parser must climb back to the right depth so that the second category
    // keeps its name and transmit name.
    RatingSystem system = parsed("((category (name \"a\") (label (x (y (z (value 1)))) (value 4)))\n"
                                 "(category (name \"b\") (transmit-as \"b\")))");
    ASSERT_EQ(system.categories.size(), 2u);
    EXPECT_EQ(system.categories[0].labels.at(0).value, 4);
    EXPECT_EQ(system.categories[1].name, "b");
    EXPECT_EQ(system.categories[1].transmitName, "b");
}

TEST(RatingFileParser, UnmatchedClosingParenthesesAreIgnored)
{
    // Three closing parentheses come before any opening one; they are expected to be skipped, not
    // to end the parse, so the name and category after them are still read.
    RatingSystem system = parsed(")))((name \"n\") (category (name \"c\")))");
    EXPECT_EQ(system.name, "n");
    ASSERT_EQ(system.categories.size(), 1u);
    EXPECT_EQ(system.categories[0].name, "c");
}

// Every prefix of the sample parses without reading past its end, and what
// it gives is part of what the whole text gives: unfinished items and lists
// are dropped, never half-filled.
TEST(RatingFileParser, TextCutAtEveryOffset)
{
    const RatingSystem whole = parsed(kSample);
    // n runs from 0 (empty input) up to the full size inclusive, so the complete text is also
    // checked as a prefix of itself.
    for (size_t n = 0; n <= kSample.size(); ++n) {
        SCOPED_TRACE(n);
        // A copy of exactly n bytes, so a read past the end is caught by the
        // address sanitizer.
        std::vector<char> cut(kSample.begin(), kSample.begin() + static_cast<long>(n));
        RatingSystem part;
        part.parse(cut.data(), cut.size());
        // Each string field must be empty or equal to the whole result, so a quoted string cut in
        // the middle never shows up truncated.
        const std::pair<const Str&, const Str&> fields[] = { { part.picsVersion, whole.picsVersion },
            { part.ratingSystem, whole.ratingSystem }, { part.ratingService, whole.ratingService },
            { part.name, whole.name }, { part.description, whole.description } };
        for (const auto& [got, full] : fields)
            EXPECT_TRUE(got.len() == 0 || got == full) << got;
        // There may be fewer categories but never more, and each one present must already have
        // every label, so a category appears only once it is complete.
        ASSERT_LE(part.categories.size(), whole.categories.size());
        for (size_t i = 0; i < part.categories.size(); ++i) {
            EXPECT_EQ(part.categories[i].name, whole.categories[i].name);
            EXPECT_EQ(part.categories[i].labels.size(), whole.categories[i].labels.size());
        }
    }
}

TEST(RatingFileParser, ShippedSampleFile)
{
    RatingSystem system;
    // The file is expected to hold four categories, each with a one-character transmit name and
    // exactly one label per value from min to max. This is checked both by count and by
    // labelWithValue lookup.
    ASSERT_TRUE(system.loadFile(TW_SOURCE_DIR "/data/ratings/BRAMBLEDON.RAT"));
    EXPECT_EQ(system.name, "Brambledon Family Ratings");
    ASSERT_EQ(system.categories.size(), 4u);
    for (const RatingCategory& category : system.categories) {
        SCOPED_TRACE(static_cast<const char*>(category.name));
        EXPECT_EQ(category.transmitName.len(), 1);
        EXPECT_EQ(static_cast<int>(category.labels.size()), category.max - category.min + 1);
        for (int value = category.min; value <= category.max; ++value)
            EXPECT_NE(category.labelWithValue(value), nullptr);
    }
    // A file that does not exist makes loadFile return false.
    EXPECT_FALSE(RatingSystem().loadFile(TW_SOURCE_DIR "/data/ratings/missing.rat"));
}

} // namespace
