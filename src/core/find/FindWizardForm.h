#pragma once

#include "core/find/FindForm.h"

#include <string>

class FindCriteria;

// The Find Wizard's pages as plain values: which page follows which (the
// answers recorded on Next decide it), and the criteria its controls give
// on Finish. The type list, the numbers, the content rows, the ratings and
// the reference are those of the Find window's pages (FindForm); the wizard
// adds its own text boxes for pages and links and the Yes/No questions.
class FindWizardForm {
public:
    // The pages in the order they are added.
    enum Step {
        kWelcome = 1,
        kType,
        kPageText,
        kPageWhere,
        kLinkText,
        kLinkWhere,
        kLimit,
        kSizeAndLinks,
        kContent,
        kConnections,
        kRatings,
        kReference,
        kFinished,
    };
    static constexpr int kFinish = -1; // what Next on the last page leads to

    explicit FindWizardForm(const std::vector<FindForm::FileType>& fileTypes = {});

    // The page Next leads to from `step` with the current answers; pure.
    int nextStep(int step) const;
    // What Next records when it leaves `step`.
    void leaveStep(int step);
    // The page Back leads to from `step`; 0 on the first page.
    int backStep(int step) const;

    // The criteria of Finish.
    void fillCriteria(FindCriteria& criteria) const;

    // The controls shared with the Find window (type, limit, numbers,
    // content, ratings, reference).
    FindForm form;
    // Every question starts at No, the answer that does not narrow the
    // search. Page text (step 3) and where to look (step 4).
    bool pageTextYes = false;
    std::string pageText;
    bool pageAll = false;
    bool pageWhole = false;
    bool pageCase = false;
    bool pageUrl = false;
    bool pageTitle = true;
    bool pageBody = false;
    // Link text (step 5) and where to look (step 6).
    bool linkTextYes = false;
    std::string linkText;
    bool linkAll = false;
    bool linkWhole = false;
    bool linkCase = false;
    bool linkUrl = false;
    bool linkTitle = true;
    // The other questions (steps 8, 10, 11, 12).
    bool sizeYes = false;
    bool connectionsYes = false;
    bool ratingsYes = false;
    bool referenceYes = false;

    // Recorded by Next.
    bool pagesMode = true;
    bool textWanted = true;
    bool contentWanted = true;
    bool connectionsWanted = true;
    bool ratingsWanted = false;
    bool referenceWanted = true;

private:
    void fillPageCriteria(FindCriteria& criteria) const;
    void fillLinkCriteria(FindCriteria& criteria) const;
};
