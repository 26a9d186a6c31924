// The search text histories of the Find window and the wizard.
#include "core/find/FindTextHistory.h"

#include "platform/Registry.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Texts = std::vector<std::string>;

// Each test gets its own temporary folder and configuration file, so no history carries over from
// one test to the next.
class FindTextHistoryTest : public ::testing::Test {
protected:
    TempDir m_dir { "tw-findtext" };
    Registry m_store { m_dir.file("trellisway.conf") };
};

// Remembering text that matches an entry without regard to case moves that entry to the front with
// the newer spelling, so there is no duplicate.
TEST_F(FindTextHistoryTest, SameTextInOtherCaseLeavesOneEntryWithTheLaterSpelling)
{
    FindTextHistory history(m_store, FindTextHistory::kFindWindow);
    history.remember("garden");
    history.remember("roses");
    history.remember("GARDEN");
    EXPECT_EQ(history.entries(), (Texts { "GARDEN", "roses" }));
}

// At most eight entries are kept under numbered keys 0 to 7, with key 0 the newest. The ninth
// search pushes out the oldest, and no key 8 is ever written.
TEST_F(FindTextHistoryTest, NineSearchesKeepTheLastEightMostRecentFirst)
{
    FindTextHistory history(m_store, FindTextHistory::kFindWindow);
    for (int i = 1; i <= 9; ++i)
        history.remember("text" + std::to_string(i));
    EXPECT_EQ(history.entries(),
        (Texts { "text9", "text8", "text7", "text6", "text5", "text4", "text3", "text2" }));
    std::string value;
    EXPECT_EQ(m_store.getString("Software\\Corvenhall\\Trellisway\\FindText", "FindText0", value), 0);
    EXPECT_EQ(value, "text9");
    EXPECT_EQ(m_store.getString("Software\\Corvenhall\\Trellisway\\FindText", "FindText7", value), 0);
    EXPECT_EQ(value, "text2");
    EXPECT_NE(m_store.getString("Software\\Corvenhall\\Trellisway\\FindText", "FindText8", value), 0);
}

// Empty text is returned as it is and not stored. Longer text is cut to kMaxText characters, and
// the cut text is what is returned and stored.
TEST_F(FindTextHistoryTest, EmptyTextChangesNothingAndLongTextIsCut)
{
    FindTextHistory history(m_store, FindTextHistory::kFindWindow);
    EXPECT_EQ(history.remember(""), "");
    EXPECT_TRUE(history.entries().empty());
    const std::string cut = history.remember(std::string(300, 'x'));
    EXPECT_EQ(cut.size(), static_cast<size_t>(FindTextHistory::kMaxText));
    EXPECT_EQ(history.entries(), Texts { cut });
}

// The wizard writes under its own key and value names, so the window's history is unaffected, and
// the same case-insensitive merging applies.
TEST_F(FindTextHistoryTest, WizardHistoryIsKeptApartFromTheWindows)
{
    FindTextHistory window(m_store, FindTextHistory::kFindWindow);
    FindTextHistory wizard(m_store, FindTextHistory::kFindWizard);
    window.remember("window text");
    wizard.remember("Wizard");
    wizard.remember("wizard");
    EXPECT_EQ(window.entries(), Texts { "window text" });
    EXPECT_EQ(wizard.entries(), Texts { "wizard" });
    std::string value;
    EXPECT_EQ(
        m_store.getString("Software\\Corvenhall\\Trellisway\\FindWizardText", "FindWizardText0", value), 0);
}

} // namespace
