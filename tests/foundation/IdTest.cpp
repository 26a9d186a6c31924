/*
 * Tests for Id: generate takes the next value of the shared counter _lastId, which the tests reset
 * first. They cover ordering and null checks, matching against ints and text, and decimal
 * formatting into a Str.
 */
#include "foundation/Id.h"
#include "foundation/Str.h"

#include <gtest/gtest.h>

namespace {

TEST(IdTest, GenerateCountsFromOne)
{
    // _lastId is static and shared by every Id, so it is reset to make the first generated value
    // 1.
    Id::_lastId = 0;
    Id first, second;
    EXPECT_TRUE(first.isNull());
    first.generate();
    second.generate();
    EXPECT_EQ(int(first), 1);
    EXPECT_EQ(int(second), 2);
    EXPECT_EQ(Id::_lastId, 2);
    EXPECT_EQ(first.isBefore(second), 1);
    EXPECT_EQ(second.isBefore(first), 0);
    EXPECT_EQ(second.isAfter(first), 1);
    EXPECT_EQ(first.isAfter(first), 0);
    EXPECT_EQ(first.isNull(), 0);

    Id copy(second), assigned;
    assigned = first;
    EXPECT_EQ(copy.match(second), 1);
    EXPECT_EQ(assigned.match(second), 0);
    EXPECT_EQ(assigned.match(1), 1);
}

TEST(IdTest, MatchesText)
{
    struct Case {
        int value;
        const char* text;
        int expected;
    } cases[] = {
        { 2, "2", 1 },
        { 2, "3", 0 },
        { 12, "  12ab", 1 },
        { -7, "-7", 1 },
        { 0, "", 1 },
        { 0, "abc", 1 },
        { 5, "", 0 },
    };
    // The cases match text read as a leading integer after spaces: "  12ab" matches 12, and text
    // with no digits, like a null pointer, matches 0.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.value << " vs '" << c.text << "'");
        Id id(c.value);
        EXPECT_EQ(id.match(c.text), c.expected);
        EXPECT_EQ(id.match(Str(c.text)), c.expected);
    }
    EXPECT_EQ(Id().match(static_cast<const char*>(nullptr)), 1);
}

TEST(IdTest, FormatsDecimal)
{
    const int values[] = { 0, 42, -42, 2147483647 };
    for (int v : values) {
        // out starts non-empty to show that format replaces its contents.
        Str out("old");
        Id(v).format(out);
        EXPECT_EQ(std::string(out), std::to_string(v));
    }
}

} // namespace
