// The Find Wizard's route through its pages and the criteria of Finish.
#include "core/find/FindWizardForm.h"

#include "find/FindCriteria.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using W = FindWizardForm;
using Path = std::vector<int>;

// Sets both text answers at once, because which text page Next shows depends on whether the chosen
// type is a page or a link type.
struct Answers {
    const char* what;
    int type;
    bool textYes;
    bool sizeYes;
    Path path; // the pages Next passes through, from the welcome page
};

// Walks Next from the welcome page to Finish, recording each page's answers.
Path walk(W& wizard, const Answers& answers)
{
    wizard.form.chooseType(answers.type);
    wizard.pageTextYes = wizard.linkTextYes = answers.textYes;
    wizard.sizeYes = answers.sizeYes;
    Path path { W::kWelcome };
    // The cap of 20 pages ends a walk that never reaches kFinish, so a looping route fails the
    // test instead of hanging it.
    for (int step = W::kWelcome; path.size() < 20;) {
        const int next = wizard.nextStep(step);
        // leaveStep runs for every page, the last one included, after nextStep has chosen where to
        // go, as pressing Next would.
        wizard.leaveStep(step);
        if (next == W::kFinish)
            break;
        path.push_back(next);
        step = next;
    }
    return path;
}

// Page types always pass the page text question. Yes adds the where and limit pages, and a Yes to
// size adds the content page. Link types ask only about text, and when the answer is No they skip
// the limit page and every page question, even with size answered Yes.
const Answers kPaths[] = {
    { "pages, text, size", FindCriteria::kAllPages, true, true,
        { W::kWelcome, W::kType, W::kPageText, W::kPageWhere, W::kLimit, W::kSizeAndLinks, W::kContent,
            W::kConnections, W::kRatings, W::kReference, W::kFinished } },
    { "pages, text, no size", FindCriteria::kInvalidPages, true, false,
        { W::kWelcome, W::kType, W::kPageText, W::kPageWhere, W::kLimit, W::kSizeAndLinks, W::kConnections,
            W::kRatings, W::kReference, W::kFinished } },
    { "pages, no text, size", FindCriteria::kAllPages, false, true,
        { W::kWelcome, W::kType, W::kPageText, W::kSizeAndLinks, W::kContent, W::kConnections, W::kRatings,
            W::kReference, W::kFinished } },
    { "pages, no text, no size", FindCriteria::kAllPages, false, false,
        { W::kWelcome, W::kType, W::kPageText, W::kSizeAndLinks, W::kConnections, W::kRatings, W::kReference,
            W::kFinished } },
    { "links, text", FindCriteria::kImages, true, true,
        { W::kWelcome, W::kType, W::kLinkText, W::kLinkWhere, W::kLimit, W::kFinished } },
    { "links, no text", FindCriteria::kAllLinks, false, true,
        { W::kWelcome, W::kType, W::kLinkText, W::kFinished } },
};

TEST(FindWizardFormTest, NextFollowsTheAnswersOnEveryPath)
{
    for (const Answers& answers : kPaths) {
        W wizard;
        EXPECT_EQ(walk(wizard, answers), answers.path) << answers.what;
    }
}

TEST(FindWizardFormTest, BackFromEveryPageReturnsToThePageBeforeIt)
{
    for (const Answers& answers : kPaths) {
        W wizard;
        const Path path = walk(wizard, answers);
        // The welcome page has nothing before it, so back gives 0.
        EXPECT_EQ(wizard.backStep(W::kWelcome), 0);
        for (size_t i = 1; i < path.size(); ++i)
            EXPECT_EQ(wizard.backStep(path[i]), path[i - 1]) << answers.what << " page " << path[i];
    }
}

// Without text no place is searched and there is no limit. The single content entry lets every
// image through with state 2.
TEST(FindWizardFormTest, ImagesWithoutTextFindEveryImageWithoutLimit)
{
    W wizard;
    walk(wizard, { "", FindCriteria::kImages, false, true, {} });
    FindCriteria criteria;
    wizard.fillCriteria(criteria);
    EXPECT_EQ(criteria.typeIndex, FindCriteria::kImages);
    EXPECT_STREQ(criteria.typeText, "Images");
    EXPECT_EQ(criteria.inUrl + criteria.inTitle + criteria.inBody, 0);
    EXPECT_EQ(criteria.maxResults, -1);
    ASSERT_EQ(criteria.content.size(), 1u);
    EXPECT_STREQ(criteria.content[0].name, "Images");
    EXPECT_EQ(criteria.content[0].state, 2);
    EXPECT_EQ(criteria.sizeValue, -1);
    EXPECT_EQ(criteria.childrenValue, -1);
}

// Every question starts at No: the wizard's defaults do not narrow the
// search.
TEST(FindWizardFormTest, EveryQuestionStartsAtTheAnswerThatDoesNotNarrow)
{
    const W wizard;
    for (bool W::*yes : { &W::pageTextYes, &W::linkTextYes, &W::sizeYes, &W::connectionsYes, &W::ratingsYes,
             &W::referenceYes })
        EXPECT_FALSE(wizard.*yes);
}

// Only the URL box is set for the page text, yet the title stays on from the form's default.
// pageAll becomes allWords.
TEST(FindWizardFormTest, PageSearchTakesEveryAnsweredPage)
{
    W wizard;
    wizard.pageText = "roses";
    wizard.pageUrl = true;
    wizard.pageAll = true;
    wizard.form.limit = "10";
    wizard.form.noDuplicates = true;
    wizard.form.size = { "5", FindCriteria::kGreater };
    wizard.form.content[1].state = 1;
    wizard.form.children = { "1", FindCriteria::kGreaterOrEqual };
    wizard.form.rated = true;
    wizard.form.referenceUrl = "http://example.org/";
    wizard.ratingsYes = wizard.connectionsYes = wizard.referenceYes = true;
    walk(wizard, kPaths[0]);
    FindCriteria criteria;
    wizard.fillCriteria(criteria);
    EXPECT_STREQ(criteria.text, "roses");
    EXPECT_EQ(criteria.inUrl, 1);
    EXPECT_EQ(criteria.inTitle, 1);
    EXPECT_EQ(criteria.allWords, 1);
    EXPECT_EQ(criteria.noDuplicates, 1);
    EXPECT_EQ(criteria.maxResults, 10);
    EXPECT_EQ(criteria.sizeValue, 5);
    EXPECT_EQ(criteria.sizeOp, FindCriteria::kGreater);
    // The wizard's form has no file types, so the content list is only its nine built-in rows.
    ASSERT_EQ(criteria.content.size(), 9u);
    EXPECT_EQ(criteria.content[1].state, 1);
    EXPECT_EQ(criteria.childrenValue, 1);
    EXPECT_EQ(criteria.ratedCheck, 1);
    EXPECT_STREQ(criteria.referenceUrl, "http://example.org/");

    // Answering No keeps the controls' values out of the criteria.
    wizard.sizeYes = wizard.connectionsYes = wizard.ratingsYes = wizard.referenceYes = false;
    // The No walk skips the limit page, so the limit of "10" set earlier is ignored as well.
    walk(wizard, { "", FindCriteria::kAllPages, false, false, {} });
    wizard.fillCriteria(criteria);
    EXPECT_EQ(criteria.inTitle, 0);
    EXPECT_EQ(criteria.maxResults, -1);
    EXPECT_EQ(criteria.sizeValue, -1);
    EXPECT_EQ(criteria.content.size(), 1u);
    EXPECT_EQ(criteria.childrenValue, -1);
    EXPECT_EQ(criteria.ratedCheck, 0);
    EXPECT_EQ(criteria.referenceUrl.len(), 0);
}

// A link type takes linkText and linkUrl and ignores the page text and the size box, since the
// walk never passes the page questions.
TEST(FindWizardFormTest, LinkSearchUsesTheLinkTextAndNoPageCriteria)
{
    W wizard;
    wizard.linkText = "logo";
    wizard.linkUrl = true;
    wizard.pageText = "not this";
    wizard.form.size = { "5", 0 };
    walk(wizard, kPaths[4]);
    FindCriteria criteria;
    wizard.fillCriteria(criteria);
    EXPECT_STREQ(criteria.text, "logo");
    EXPECT_EQ(criteria.inUrl, 1);
    EXPECT_EQ(criteria.inBody, 0);
    EXPECT_EQ(criteria.sizeValue, -1);
    EXPECT_EQ(criteria.content.size(), 1u);
}

} // namespace
