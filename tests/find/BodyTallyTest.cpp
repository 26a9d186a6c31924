/*
 * Checks the tally of page bodies that a search wanted: each wanted() counts a page, each
 * missed(reason) counts a page that could not be searched, and summary() groups reasons in the
 * order first met, as "2 down; 1 404"; noneRead holds only when every wanted page was missed.
 */
#include "find/BodyTally.h"

#include <gtest/gtest.h>

namespace {

TEST(BodyTally, SummaryCountsPagesByReasonInTheOrderMet)
{
    BodyTally read;
    read.wanted();
    EXPECT_EQ(read.summary(), "");
    EXPECT_FALSE(read.noneRead());

    BodyTally one;
    one.wanted();
    one.missed("gone");
    EXPECT_EQ(one.summary(), "the body of 1 of 1 page could not be searched: 1 gone");
    EXPECT_TRUE(one.noneRead());

    BodyTally mixed;
    for (const char* reason : { "down", "404", "down", "" }) {
        mixed.wanted();
        if (*reason)
            mixed.missed(reason);
    }
    EXPECT_EQ(mixed.summary(), "the body of 3 of 4 pages could not be searched: 2 down; 1 404");
    EXPECT_FALSE(mixed.noneRead());
    EXPECT_FALSE(BodyTally().noneRead()) << "no body wanted is not a failure";
}

} // namespace
