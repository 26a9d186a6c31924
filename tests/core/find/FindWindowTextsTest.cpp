/*
 * Checks the Find window's status and report strings. An empty tally gives the plain complete
 * status and an empty note. A nonempty tally is capitalised, ends with a full stop and is appended
 * after "Search complete. ". The criteria line adds the quoted search text only when there is
 * text.
 */
#include "core/find/FindWindowTexts.h"

#include <gtest/gtest.h>

namespace {

TEST(FindWindowTextsTest, TheCompleteStatusNamesBodiesThatCouldNotBeSearched)
{
    EXPECT_EQ(FindWindowTexts::completeStatus(""), "Search complete");
    EXPECT_EQ(FindWindowTexts::unreadNote(""), "");
    const std::string tally = "the body of 1 of 4 pages could not be searched: 1 gone";
    EXPECT_EQ(FindWindowTexts::unreadNote(tally), "The body of 1 of 4 pages could not be searched: 1 gone.");
    EXPECT_EQ(FindWindowTexts::completeStatus(tally),
        "Search complete. The body of 1 of 4 pages could not be searched: 1 gone.");
}

TEST(FindWindowTextsTest, TheReportNamesWhatWasSearchedFor)
{
    EXPECT_EQ(FindWindowTexts::criteriaLine("All pages", ""), "All pages");
    EXPECT_EQ(FindWindowTexts::criteriaLine("HTML pages", "roses"), "HTML pages containing \"roses\"");
}

} // namespace
