/*
 * Tests page margins kept in the settings and their fitness for the page, plus the fallback of a
 * print kind. PageMargins is read and written through a Registry file, falling back to the
 * defaults field by field. problem() rejects margins that leave too little paper.
 * PrintRequest::offeredOrFirst swaps a kind the window does not offer for that window's first
 * kind.
 */
#include "printing/PageMargins.h"
#include "printing/PrintRequest.h"

#include "platform/Registry.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace {

TEST(PageMarginsTest, KeptInTheSettingsWithDefaultsForWhatIsMissingOrAbsurd)
{
    TempDir home("tw-page-margins");
    const std::string file = home.file("trellisway.conf");
    {
        // The test relies on this store having saved to the file by the end of its scope, so the
        // second Registry reads only what is on disk.
        Registry store(file);
        // Nothing is stored yet, so all four margins take the default of 500.
        EXPECT_EQ(PageMargins::load(store), (PageMargins { 500, 500, 500, 500 }));
        PageMargins { 250, 1000, 0, 750 }.save(store);
    }
    Registry store(file);
    EXPECT_EQ(PageMargins::load(store), (PageMargins { 250, 1000, 0, 750 }));
    // 4000000000 is beyond an int, so top falls back to 500. The non-numeric left does too, while
    // right and bottom keep their saved 0 and 750.
    store.setDword(PageMargins::kRegistryKey, "MarginTop", 4000000000u);
    store.setString(PageMargins::kRegistryKey, "MarginLeft", "wide");
    EXPECT_EQ(PageMargins::load(store), (PageMargins { 500, 500, 0, 750 }));
}

TEST(PageMarginsTest, MarginsMustLeaveRoomForALine)
{
    struct Case {
        PageMargins margins;
        bool usable;
    } cases[] = {
        { {}, true },
        { { 3750, 500, 3750, 500 }, true }, // one inch left of 8.5
        { { 3751, 500, 3750, 500 }, false },
        { { 500, 5000, 500, 4500 }, true }, // 1.5 inches left of 11
        { { 500, 5000, 500, 4501 }, false },
        { { -1, 500, 500, 500 }, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.margins.left) + "/" + std::to_string(c.margins.bottom));
        // problem returns an empty text when the margins are usable. Here 8500 − 3750 − 3750 =
        // 1000 across and 11000 − 5000 − 4500 = 1500 down are the smallest that pass.
        EXPECT_EQ(c.margins.problem(8500, 11000).empty(), c.usable);
    }
}

TEST(PrintRequestTest, AKindTheWindowDoesNotOfferBecomesItsFirst)
{
    // The expected results show that the first kind is kFindResults when the argument is true and
    // kPageContents when it is false. An offered kind such as kPageSource is kept.
    EXPECT_EQ(
        (PrintRequest { PrintKind::kEntireTree, true }.offeredOrFirst(true).kind), PrintKind::kFindResults);
    EXPECT_EQ((PrintRequest { PrintKind::kFindResults, false }.offeredOrFirst(false).kind),
        PrintKind::kPageContents);
    EXPECT_EQ(
        (PrintRequest { PrintKind::kPageSource, false }.offeredOrFirst(false).kind), PrintKind::kPageSource);
}

} // namespace
