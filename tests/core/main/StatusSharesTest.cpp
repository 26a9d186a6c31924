/*
 * Checks how StatusShares::titleWidth splits the status bar's room between the address and the
 * title: a text that fits keeps its width, a short one leaves the other the rest, and two long
 * ones get half each.
 */
#include "core/main/StatusShares.h"

#include <gtest/gtest.h>

namespace {

TEST(StatusShares, TitleWidthFromRoomAndNeeds)
{
    struct Case {
        int room;
        int address;
        int title;
        int expected;
        const char* why;
    };
    // With 600 of room, a 100-wide address leaves 600 - 100 = 500 for a 900-wide title; room at or
    // below zero gives 0.
    const Case cases[] = {
        { 600, 200, 300, 300, "both fit" },
        { 600, 100, 900, 500, "a short address leaves the title the rest" },
        { 600, 900, 200, 200, "a short title keeps its width" },
        { 600, 900, 800, 300, "two long texts get half each" },
        { 600, 300, 300, 300, "exactly full" },
        { 0, 100, 100, 0, "no room" },
        { -5, 100, 100, 0, "negative room is no room" },
        { 600, 0, 900, 600, "no address" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(StatusShares::titleWidth(c.room, c.address, c.title), c.expected) << c.why;
}

} // namespace
