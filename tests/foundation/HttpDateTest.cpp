// HTTP dates in the W3C form: the one form servers send today, and the
// others and near misses, which give no date.
#include "foundation/HttpDate.h"

#include <gtest/gtest.h>

namespace {

TEST(HttpDate, PreferredFormBecomesW3cDateAndNothingElseDoes)
{
    struct DateCase {
        const char* http;
        const char* w3c;
    } cases[] = {
        { "Sun, 06 Nov 1994 08:49:37 GMT", "1994-11-06T08:49:37+00:00" },
        { "Sat, 31 Dec 2022 23:59:60 GMT", "2022-12-31T23:59:60+00:00" },
        { "Sunday, 06-Nov-94 08:49:37 GMT", "" }, // RFC 850 form
        { "Sun Nov  6 08:49:37 1994", "" }, // asctime form
        { "Sun, 06 Nov 1994 08:49:37 UTC", "" },
        { "Sun, 06 Foo 1994 08:49:37 GMT", "" },
        { "Sun, 32 Nov 1994 08:49:37 GMT", "" },
        { "Sun, 06 Nov 1994 24:00:00 GMT", "" },
        { "Sun, 0x Nov 1994 08:49:37 GMT", "" },
        { "Sun, 06 Nov 1994 08:49:37 GMT ", "" },
        { "", "" },
        { ", ", "" },
    };
    for (const DateCase& c : cases)
        EXPECT_EQ(HttpDate::toW3c(c.http), c.w3c) << c.http;
}

} // namespace
