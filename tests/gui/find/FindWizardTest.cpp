// The Find Wizard on QWizard: the pages Next and Back reach, the wizard's
// text history, and Finish opening a Find window that searches at once.
#include "FindWindowFixture.h"

#include "core/find/FindTextHistory.h"
#include "find/FindCriteria.h"
#include "gui/find/FindCriteriaPages.h"
#include "gui/find/FindWizard.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QRadioButton>

namespace {

using W = FindWizardForm;

// Adds nothing to FindWindowFixture; the tests use its m_app, m_dialogs and m_window as they
// stand.
class FindWizardTest : public FindWindowFixture { };

// Picks the row whose item data equals `type` and emits activated itself, because setCurrentIndex
// does not emit activated, the signal a user's pick sends. If no row holds `type`, findData gives
// -1 and the box is left with no current item.
void choose(QComboBox* box, int type)
{
    const int row = box->findData(type);
    box->setCurrentIndex(row);
    emit box->activated(row);
}

// Answers the current page's question.
void answer(FindWizard& wizard, const char* choice)
{
    // The match is on the whole caption, mnemonic '&' included, so "&Yes" clicks only the Yes
    // button. A choice no button carries clicks nothing.
    for (QRadioButton* radio : wizard.currentPage()->findChildren<QRadioButton*>()) {
        if (radio->text() == choice)
            radio->click();
    }
}

// Presses Next while the wizard is on `expected` pages in turn.
void nextThrough(FindWizard& wizard, const std::vector<int>& expected)
{
    // A failed ASSERT_EQ here leaves only this helper, not the calling test, so the test goes on
    // from the page where the walk stopped.
    for (int step : expected) {
        ASSERT_EQ(wizard.currentId(), step);
        wizard.next();
    }
}

// Two branches are walked. Images with Yes goes through the link pages to Finished. All pages with
// two Yes answers goes through the page text pages and five more. Back must retrace each path page
// by page, so Back follows the answers given and not one fixed order.
TEST_F(FindWizardTest, NextAndBackFollowTheAnswers)
{
    FindWizard wizard(*m_app);
    wizard.show();
    EXPECT_EQ(wizard.currentId(), W::kWelcome);
    wizard.next();
    choose(wizard.typeBox(), FindCriteria::kImages);
    nextThrough(wizard, { W::kType });
    // Next from the type page lands on the link text page for images, so this Yes answers that
    // page's question.
    answer(wizard, "&Yes");
    nextThrough(wizard, { W::kLinkText, W::kLinkWhere, W::kLimit });
    EXPECT_EQ(wizard.currentId(), W::kFinished);
    wizard.back();
    EXPECT_EQ(wizard.currentId(), W::kLimit);
    wizard.back();
    wizard.back();
    EXPECT_EQ(wizard.currentId(), W::kLinkText);
    // Back from the link text page returns to the type page, where the type is changed to all
    // pages.
    wizard.back();
    choose(wizard.typeBox(), FindCriteria::kAllPages);
    nextThrough(wizard, { W::kType });
    answer(wizard, "&Yes");
    nextThrough(wizard, { W::kPageText, W::kPageWhere, W::kLimit });
    // Next from the limit page reached the size and links page, so this Yes is that page's answer.
    // It opens the five pages checked next.
    answer(wizard, "&Yes");
    nextThrough(wizard, { W::kSizeAndLinks, W::kContent, W::kConnections, W::kRatings, W::kReference });
    EXPECT_EQ(wizard.currentId(), W::kFinished);
    for (int step : { W::kReference, W::kRatings, W::kConnections, W::kContent, W::kSizeAndLinks, W::kLimit,
             W::kPageWhere, W::kPageText, W::kType, W::kWelcome }) {
        wizard.back();
        EXPECT_EQ(wizard.currentId(), step);
    }
}

// The same search is finished twice, with "Roses" and then "roses". The wizard's history is
// expected to hold only "roses", the later of two texts that differ only in case. The Find
// window's history, seeded with its own entry, must stay as it was.
TEST_F(FindWizardTest, FinishGivesTheCriteriaAndTheHistoryKeepsOneSpellingOfAText)
{
    FindTextHistory(m_app->store(), FindTextHistory::kFindWindow).remember("window text");
    for (const char* text : { "Roses", "roses" }) {
        FindWizard wizard(*m_app);
        wizard.show();
        wizard.next();
        wizard.next(); // all pages
        // Yes on the page text page, which the default type reaches; the text is typed after the
        // answer.
        answer(wizard, "&Yes");
        wizard.pageTextBox()->setEditText(text);
        nextThrough(wizard, { W::kPageText, W::kPageWhere, W::kLimit });
        answer(wizard, "&Yes");
        nextThrough(wizard, { W::kSizeAndLinks, W::kContent, W::kConnections, W::kRatings, W::kReference });
        ASSERT_EQ(wizard.currentId(), W::kFinished);
        // Finish is clicked as a button, so the wizard's own finish path runs rather than a direct
        // accept.
        wizard.button(QWizard::FinishButton)->click();
        EXPECT_EQ(wizard.result(), QDialog::Accepted);
        // criteria().text is compared as a C string, so EXPECT_STREQ compares contents rather than
        // pointers.
        EXPECT_STREQ(wizard.criteria().text, text);
        EXPECT_EQ(wizard.criteria().inTitle, 1);
        // The criteria carry exactly as many content entries as the form holds.
        EXPECT_EQ(wizard.criteria().content.size(), wizard.form().form.content.size());
    }
    EXPECT_EQ(FindTextHistory(m_app->store(), FindTextHistory::kFindWizard).entries(),
        std::vector<std::string> { "roses" });
    EXPECT_EQ(FindTextHistory(m_app->store(), FindTextHistory::kFindWindow).entries(),
        std::vector<std::string> { "window text" });
}

TEST_F(FindWizardTest, CancelKeepsTheHistoryOfTheNextPressesMade)
{
    FindWizard wizard(*m_app);
    wizard.show();
    wizard.next();
    wizard.next();
    answer(wizard, "&Yes");
    wizard.pageTextBox()->setEditText("tulips");
    // One Next after typing the text is enough for it to enter the wizard's history.
    wizard.next();
    // reject() stands in for Cancel. The history recorded by the earlier Next must survive it, and
    // no Find window may open.
    wizard.reject();
    EXPECT_EQ(wizard.result(), QDialog::Rejected);
    EXPECT_EQ(FindTextHistory(m_app->store(), FindTextHistory::kFindWizard).entries(),
        std::vector<std::string> { "tulips" });
    EXPECT_TRUE(FindWindow::openWindows().empty());
}

// Each Yes/No stands beside its question and starts at No; captions show no
// literal "&".
TEST_F(FindWizardTest, QuestionsStandBesideTheirAnswersAndStartAtNo)
{
    FindWizard wizard(*m_app);
    int questions = 0;
    for (int id : wizard.pageIds()) {
        SCOPED_TRACE(id);
        QWizardPage* page = wizard.page(id);
        for (QLabel* label : page->findChildren<QLabel*>()) {
            // Qt underlines a label's '&' as a mnemonic only when the label has a buddy; without
            // one the '&' is drawn as it stands.
            if (label->text().contains('&')) {
                EXPECT_NE(label->buddy(), nullptr) << "a literal '&': " << label->text().toStdString();
            }
            EXPECT_FALSE(label->text().contains("of of")) << label->text().toStdString();
        }
        // Only buttons captioned "&Yes" count as questions, and each must start unchecked, leaving
        // its No selected.
        for (QRadioButton* radio : page->findChildren<QRadioButton*>()) {
            if (radio->text() != "&Yes")
                continue;
            ++questions;
            EXPECT_FALSE(radio->isChecked()) << "a question starts at No";
            bool beside = false;
            // Looks through every horizontal layout on the page for the row holding this button,
            // then for a label in that row ending in '?'. itemAt(i)->widget() is null for spacers
            // and nested layouts, and qobject_cast turns that null into a null label.
            for (QHBoxLayout* row : page->findChildren<QHBoxLayout*>()) {
                if (row->indexOf(radio) < 0)
                    continue;
                for (int i = 0; i < row->count(); ++i) {
                    auto* label = qobject_cast<QLabel*>(row->itemAt(i)->widget());
                    beside = beside || (label && label->text().endsWith('?'));
                }
            }
            EXPECT_TRUE(beside) << "the question is beside its answer";
        }
    }
    // Six Yes buttons across all the wizard's pages, counted without showing the wizard.
    EXPECT_EQ(questions, 6);
}

TEST_F(FindWizardTest, FinishOpensAFindWindowThatSearchesAtOnce)
{
    // The search needs the example site served by the fixture; without nginx the test is skipped.
    if (!exploreExampleSite())
        GTEST_SKIP() << "nginx is not available";
    FindWizard wizard(*m_app);
    wizard.show();
    wizard.next();
    choose(wizard.typeBox(), FindCriteria::kImages);
    wizard.next();
    // No text: straight to the last page.
    answer(wizard, "N&o");
    // Clicking N&o on the link text page clears linkTextYes, so Next goes straight to Finished.
    EXPECT_FALSE(wizard.form().linkTextYes);
    wizard.next();
    ASSERT_EQ(wizard.currentId(), W::kFinished);
    wizard.button(QWizard::FinishButton)->click();
    ASSERT_EQ(wizard.result(), QDialog::Accepted);
    // The window is opened with the wizard's criteria and its contentWanted, and is expected to
    // start searching as it opens.
    FindWindow* window = FindWindow::open(
        *m_app, m_dialogs, m_window.get(), &wizard.criteria(), wizard.form().contentWanted);
    // Either state passes, because the search may already have ended before this check runs.
    EXPECT_TRUE(window->searching() || window->resultListShown());
    // Waits up to 30 seconds until no search runs and nothing is pending, so the count and title
    // below are final.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window->searching() && window->pendingCount() == 0; }, 30000));
    // The title repeats the type and the same count as the result list, 4.
    EXPECT_EQ(window->results()->rows().count(), 4);
    EXPECT_EQ(window->pages()->typeBox()->currentText(), "Images");
    EXPECT_EQ(window->windowTitle(), "Find: Images - [4 item(s) found]");
    window->close();
}

} // namespace
