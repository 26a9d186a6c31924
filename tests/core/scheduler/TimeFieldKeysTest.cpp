/*
 * Tests TimeFieldKeys, which decides whether a key typed into an hour or minute field holding some
 * text is accepted, and reads a field's number. In every case no non-digit key is accepted.
 * Worked: an hour holding "1" takes 0 to 2 (making 10 to 12) and one holding "2" takes nothing
 * more; a minute holding "5" takes any digit, and one holding "6" takes none.
 */
#include "core/scheduler/TimeFieldKeys.h"

#include <gtest/gtest.h>

#include <string>

// The digits each field takes next, for every number it may hold.
TEST(TimeFieldKeysTest, DigitsTakenNextDependOnTheNumberHeld)
{
    struct Case {
        const char* held;
        const char* hourTakes;
        const char* minuteTakes;
    } cases[] = {
        { "", "123456789", "0123456789" },
        { "0", "123456789", "0123456789" },
        { "1", "012", "0123456789" },
        { "2", "", "0123456789" },
        { "5", "", "0123456789" },
        { "6", "", "" },
        { "9", "", "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("holding \"") + c.held + "\"");
        std::string hour;
        std::string minute;
        // Digits followed by a letter, a space and punctuation and control keys; the accepted keys
        // are collected in this order and compared as strings.
        for (char key : std::string("0123456789a :-+\x7f")) {
            if (TimeFieldKeys::hourTakes(c.held, key))
                hour += key;
            if (TimeFieldKeys::minuteTakes(c.held, key))
                minute += key;
        }
        EXPECT_EQ(hour, c.hourTakes);
        EXPECT_EQ(minute, c.minuteTakes);
    }
}

TEST(TimeFieldKeysTest, AnEmptyFieldReadsZero)
{
    // An empty field reads as 0, which is how the scheduler test's empty hour comes out as 12 AM.
    EXPECT_EQ(TimeFieldKeys::value(""), 0);
    EXPECT_EQ(TimeFieldKeys::value("07"), 7);
    EXPECT_EQ(TimeFieldKeys::value("12"), 12);
}
