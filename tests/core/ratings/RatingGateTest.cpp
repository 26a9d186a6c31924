/*
 * Tests the password gate that decides whether a rated page may open and that guards changes to
 * the ratings settings. Every dialog answer is taken from the queues of ScriptedPrompts, which
 * also records each prompt, message and refusal. The fixture loads RatingsSettings from a config
 * file in a fresh temporary directory and wires settings, store and prompts into one RatingGate.
 * The forms built in the tests use that same gate. The tests cover which pages are blocked under
 * each switch set, the override and new-password dialogs, failed saves, the Ratings page and
 * configuration sheet, and how a rating category maps onto a slider.
 */
#include "ScriptedPrompts.h"

#include "core/ratings/RatingConfigForm.h"
#include "core/ratings/RatingGate.h"
#include "core/ratings/RatingsPageForm.h"
#include "platform/Registry.h"
#include "ratings/RatingsSettings.h"
#include "site/WebPage.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

// The wrong-password message the tests expect, in the "title: text" form ScriptedPrompts records
// it in; whole message lists are compared against it, so any change to the wording makes those
// checks fail.
const std::string kWrong = "Trellisway - Wrong Password!: You have entered the wrong password!\n\nRemember, "
                           "passwords are case sensitive.";

class RatingGateTest : public testing::Test {
protected:
    TempDir dir { "tw-gate" };
    // The config file sits inside dir, so each test starts from an empty store that no other test
    // has written.
    Registry store { dir.file("trellisway.conf") };
    RatingsSettings settings;
    ScriptedPrompts prompts;
    // Members are built in declaration order, so settings, store and prompts exist before the gate
    // takes references to them; declaring the gate above them would hand it members not yet
    // constructed.
    RatingGate gate { settings, store, prompts };

    void SetUp() override
    {
        // The iteration count is set before load, so the value is in place before the stored
        // settings are read and passwords are set or checked.
        settings.iterations = 1000;
        settings.load(store);
    }

    void setPassword(const std::string& text)
    {
        // A mutable copy, because settings.setPassword takes the text by non-const reference; 0 is
        // the success result the assertion requires.
        std::string password = text;
        ASSERT_EQ(settings.setPassword(store, password), 0);
    }

    // Replaces the whole switch set, which undoes any single flag an earlier step changed; only
    // the last field follows the argument, and WhichPagesAreBlocked relies on this set leaving
    // unrated pages open.
    void blockViolating(bool override) { settings.switches = { true, true, false, true, override }; }
};

void makeViolating(WebPage& page)
{
    // Rated with verdict 0 is the page the tests treat as over the limits; verdict 1 opens, and so
    // does -1, even when unrated pages are blocked.
    page.rated = 1;
    page.ratingVerdict = 0;
}

TEST_F(RatingGateTest, OverrideWithScriptedPasswords)
{
    setPassword("Open Sesame");
    blockViolating(true);
    WebPage page;
    makeViolating(page);
    struct Case {
        const char* name;
        std::optional<std::string> entered;
        bool opens;
        bool wrongMessage;
    };
    const Case cases[] = {
        { "right", "Open Sesame", true, false },
        { "wrong case", "open sesame", false, true },
        { "empty", "", false, false },
        { "cancelled", std::nullopt, false, false },
    };
    // Each case queues exactly one answer: the right text opens the page, a change of case is
    // refused with the message, and an empty entry or a Cancel is refused with no message.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Messages are cleared per case, but asked keeps growing, so only its last entry belongs
        // to the current case.
        prompts.messages.clear();
        prompts.passwords = { c.entered };
        EXPECT_EQ(gate.mayOpen(&page), c.opens);
        ASSERT_EQ(prompts.asked.back(), RatingsPrompts::Purpose::kOverride);
        EXPECT_EQ(prompts.messages,
            c.wrongMessage ? std::vector<std::string> { kWrong } : std::vector<std::string>());
    }
}

TEST_F(RatingGateTest, WhichPagesAreBlocked)
{
    setPassword("pw");
    WebPage within;
    within.rated = 1;
    within.ratingVerdict = 1;
    WebPage noCategory;
    noCategory.rated = 1;
    noCategory.ratingVerdict = -1;
    WebPage unrated;
    WebPage violating;
    makeViolating(violating);

    // Without override the block notice is shown and nothing is asked.
    blockViolating(false);
    // Without override the gate shows the block notice and asks nothing, so blockedNotices becomes
    // 1 and asked stays empty.
    EXPECT_FALSE(gate.mayOpen(&violating));
    EXPECT_EQ(prompts.blockedNotices, 1);
    EXPECT_TRUE(prompts.asked.empty());
    EXPECT_TRUE(gate.mayOpen(&within));
    EXPECT_TRUE(gate.mayOpen(&noCategory));
    EXPECT_TRUE(gate.mayOpen(&unrated));
    // A null page is let through.
    EXPECT_TRUE(gate.mayOpen(nullptr));
    settings.switches.blockUnrated = true;
    // Unrated means a default WebPage; a page that was rated but matched no category (-1) still
    // opens.
    EXPECT_FALSE(gate.mayOpen(&unrated));
    EXPECT_TRUE(gate.mayOpen(&noCategory));

    // Blocking off, or ratings off: marked pages open freely.
    settings.switches.blockViolated = false;
    EXPECT_TRUE(gate.mayOpen(&violating));
    // Blocking is switched back on before ratings are turned off, so ratings-off alone is what
    // lets the page open.
    blockViolating(false);
    settings.switches.ratingsOn = false;
    EXPECT_TRUE(gate.mayOpen(&violating));
    // Two notices: one for the violating page at the start and one for the unrated page once
    // unrated pages were blocked.
    EXPECT_EQ(prompts.blockedNotices, 2);
}

TEST_F(RatingGateTest, NewPasswordDialogRules)
{
    // The dialog tries each pair until one is accepted: empty, mismatched and 255-character pairs
    // are refused in turn, and "Abc" is stored.
    prompts.newPasswords = { { "", "" }, { "abc", "abd" }, { std::string(255, 'x'), std::string(255, 'x') },
        { "Abc", "Abc" } };
    EXPECT_TRUE(gate.setNewPassword());
    EXPECT_EQ(prompts.refusals,
        (std::vector<std::string> { "Trellisway - Error: You did not enter a password!",
            "Trellisway - Error: The new password and confirmed password do not match.",
            "Trellisway - Error: The password is too long: at most 254 characters." }));
    std::string entered = "Abc";
    EXPECT_TRUE(settings.checkPassword(entered));
    // Cancel stores nothing.
    prompts.newPasswords.clear();
    // With no pairs left, ScriptedPrompts answers as Cancel, and setNewPassword reports that
    // nothing was set.
    EXPECT_FALSE(gate.setNewPassword());
}

TEST_F(RatingGateTest, NewPasswordThatCannotBeSavedIsReportedAndNotTaken)
{
    // "plain" is a regular file, so the store path beneath it cannot be created and every save
    // through unwritable fails.
    std::ofstream(dir.file("plain")) << "x";
    Registry unwritable(dir.file("plain") + "/trellisway.conf");
    RatingGate stuck(settings, unwritable, prompts);
    prompts.newPasswords = { { "abc", "abc" } };
    EXPECT_FALSE(stuck.setNewPassword());
    ASSERT_EQ(prompts.refusals.size(), 1u);
    EXPECT_NE(prompts.refusals[0].find("could not be saved"), std::string::npos);
    // A password that could not be saved is not kept in memory either.
    EXPECT_FALSE(settings.hasPassword());
}

// The Ratings page: which boxes ask for the password, and what a failed
// gate leaves.
TEST_F(RatingGateTest, RatingsPageBoxesPassTheGate)
{
    RatingsPageForm form(settings, gate);
    // The freshly loaded settings already carry a rating system, so its name is shown and Enable
    // can be ticked; the enforcement boxes wait for a password.
    EXPECT_EQ(form.systemLine(), "Brambledon Family Ratings");
    EXPECT_TRUE(form.enableAvailable());
    EXPECT_FALSE(form.enforcementAvailable());

    // No password yet: the first protected change creates one.
    prompts.newPasswords = { { "Secret", "Secret" } };
    // toggle returns the box's resulting state; the first protected change with no password opens
    // the new-password dialog once.
    EXPECT_TRUE(form.toggle(RatingsPageForm::kEnable, true));
    EXPECT_EQ(prompts.newPasswordDialogs, 1);
    EXPECT_TRUE(settings.hasPassword());
    EXPECT_TRUE(form.enforcementAvailable());

    // Mark and override need no password.
    EXPECT_TRUE(form.toggle(RatingsPageForm::kMark, true));
    EXPECT_TRUE(form.toggle(RatingsPageForm::kOverride, true));
    EXPECT_TRUE(prompts.asked.empty());

    // The password was given in this visit: block and unrated ask no more.
    EXPECT_TRUE(form.toggle(RatingsPageForm::kBlock, true));
    EXPECT_TRUE(form.toggle(RatingsPageForm::kUnrated, true));
    EXPECT_TRUE(prompts.asked.empty());

    // Nothing is in force before Apply.
    EXPECT_FALSE(settings.switches.ratingsOn);
    ASSERT_TRUE(form.apply(store));
    EXPECT_EQ(settings.switches, (RatingSwitches { true, true, true, true, true }));
    RatingsSettings again;
    // A second Registry on the same file reads what is on disk, showing that apply stored the
    // switches and did not only keep them in memory.
    Registry reread(store.file());
    again.loadSwitches(reread);
    EXPECT_EQ(again.switches, settings.switches);

    // The next visit asks once more, once: cancel and a wrong password keep
    // the box, the right one lets every box change.
    form.open();
    // Three answers for three prompts: Cancel leaves the box ticked without a message, the wrong
    // case leaves it ticked with the message, and the right text clears it.
    prompts.passwords = { std::nullopt, "secret", "Secret" };
    EXPECT_TRUE(form.toggle(RatingsPageForm::kBlock, false));
    EXPECT_TRUE(prompts.messages.empty());
    EXPECT_TRUE(form.toggle(RatingsPageForm::kBlock, false));
    EXPECT_EQ(prompts.messages, std::vector<std::string> { kWrong });
    EXPECT_FALSE(form.toggle(RatingsPageForm::kBlock, false));
    // No fourth prompt is needed once the password has been given in this visit; asked stays at 3.
    EXPECT_FALSE(form.toggle(RatingsPageForm::kUnrated, false));
    EXPECT_TRUE(form.mayChangeSettings());
    EXPECT_EQ(prompts.asked.size(), 3u);
}

TEST_F(RatingGateTest, RatingsPageWithoutRatingSystem)
{
    settings.system.clear();
    settings.switches.ratingsOn = true;
    // Building the form with no system clears ratingsOn in the settings themselves, not only in
    // the box.
    RatingsPageForm form(settings, gate);
    EXPECT_EQ(form.systemLine(), "<none>");
    EXPECT_FALSE(form.enableAvailable());
    EXPECT_FALSE(form.box(RatingsPageForm::kEnable));
    EXPECT_FALSE(settings.switches.ratingsOn);
    EXPECT_FALSE(form.toggle(RatingsPageForm::kEnable, true));
    EXPECT_EQ(prompts.newPasswordDialogs, 0);
}

TEST_F(RatingGateTest, ChangePasswordAsksForTheOldOneFirst)
{
    setPassword("old");
    RatingsPageForm form(settings, gate);
    prompts.passwords = { "wrong" };
    prompts.newPasswords = { { "new", "new" } };
    // A wrong old password ends the change before the new-password dialog opens, so the queued
    // pair is still there for the second attempt.
    EXPECT_FALSE(form.changePassword());
    EXPECT_EQ(prompts.newPasswordDialogs, 0);
    prompts.passwords = { "old" };
    EXPECT_TRUE(form.changePassword());
    std::string entered = "new";
    EXPECT_TRUE(settings.checkPassword(entered));
}

TEST_F(RatingGateTest, ApplyThatCannotSaveShowsAnError)
{
    std::ofstream(dir.file("plain")) << "x";
    Registry unwritable(dir.file("plain") + "/trellisway.conf");
    RatingGate stuck(settings, unwritable, prompts);
    RatingsPageForm form(settings, stuck);
    // Apply reports a failed save through showMessage, not as a refusal.
    EXPECT_FALSE(form.apply(unwritable));
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_NE(prompts.messages[0].find("could not be saved"), std::string::npos);
}

struct SliderCase {
    const char* name;
    int min;
    int max;
    int labels;
    int level;
    RatingSlider expected;
};

TEST(RatingSlider, RangeAndStart)
{
    // With one label the range is 0..1, with three it is 0..2, and with none it is 0..0, where a
    // level of 5 is pulled to 0; a level outside min..max is clamped, so 9 in 0..3 gives 3.
    const SliderCase cases[] = {
        { "min and max", 1, 4, 0, 2, { 1, 4, 2 } },
        { "level above the range", 0, 3, 4, 9, { 0, 3, 3 } },
        { "level below the range", 2, 3, 0, 0, { 2, 3, 2 } },
        { "by labels", 0, 0, 3, 1, { 0, 2, 1 } },
        { "one label", 0, 0, 1, 0, { 0, 1, 0 } },
        { "no labels", 0, 0, 0, 5, { 0, 0, 0 } },
    };
    for (const SliderCase& c : cases) {
        SCOPED_TRACE(c.name);
        RatingCategory category;
        category.min = c.min;
        category.max = c.max;
        // Only the number of labels matters here, so default labels are enough.
        category.labels.resize(static_cast<size_t>(c.labels));
        RatingSlider slider = RatingSlider::of(category, c.level);
        EXPECT_EQ(slider.min, c.expected.min);
        EXPECT_EQ(slider.max, c.expected.max);
        EXPECT_EQ(slider.position, c.expected.position);
    }
}

// The label shown is the one whose value is the position, whatever the
// labels' order; positions without a label show none.
TEST(RatingSlider, LabelByValue)
{
    RatingCategory category;
    category.min = 1;
    category.max = 5;
    // The labels are added out of value order (5, 1, 3), so a lookup by index would give wrong
    // answers.
    for (int value : { 5, 1, 3 }) {
        RatingLabel label;
        label.value = value;
        label.name = Str() = value;
        category.labels.push_back(label);
    }
    // Positions 0 to 6 cover below the minimum, the gaps between labels, and above the maximum.
    for (int position = 0; position <= 6; ++position) {
        const RatingLabel* label = RatingSlider::labelAt(category, position);
        if (position == 1 || position == 3 || position == 5)
            EXPECT_EQ(label ? label->value : -1, position);
        else
            EXPECT_EQ(label, nullptr) << position;
    }
    EXPECT_EQ(RatingSlider::labelAt(RatingCategory(), 0), nullptr);
}

TEST_F(RatingGateTest, ConfigurationSheetLimitsAndSystem)
{
    // After the erase the limits hold three categories, and the form's row 1 is the category left
    // without a limit.
    settings.limits.categories.erase(settings.limits.categories.begin() + 1); // "Wording" has no limit
    RatingConfigForm form(settings, gate);
    // A category with no limit shows level 0.
    EXPECT_EQ(form.levelOf(1), 0);
    form.setLevel(0, 2);
    form.setLevel(1, 3);
    EXPECT_EQ(settings.limits.categories.size(), 3u); // nothing in force before Apply
    ASSERT_TRUE(form.applySettings(store));
    EXPECT_EQ(settings.limits.categoryNamed("Conflict")->level, 2);
    EXPECT_EQ(settings.limits.categoryNamed("Wording")->level, 3);

    // The same file again changes nothing; another one is loaded with its
    // own limits.
    form.chooseDefault();
    ASSERT_TRUE(form.applySystems(store));
    EXPECT_EQ(settings.limits.categoryNamed("Wording")->level, 3);
    const std::string other = dir.file("other.rat");
    // A minimal rating file with one category ranging from 1 to 2.
    std::ofstream(other) << "((name \"Other\") (category (transmit-as \"q\") (name \"Q\") (min 1) (max 2)))";
    form.chooseFile(other);
    ASSERT_TRUE(form.applySystems(store));
    EXPECT_EQ(settings.ratingsFile, other.c_str());
    EXPECT_EQ(settings.system.name, "Other");
    ASSERT_EQ(settings.limits.categories.size(), 1u);
    // The new system's single limit starts at 1, equal to the min given in the file.
    EXPECT_EQ(settings.limits.categories[0].level, 1);
}

} // namespace
