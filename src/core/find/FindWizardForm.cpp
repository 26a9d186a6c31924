/*
 * Drives the Find Wizard's page order and turns its answers into FindCriteria. nextStep reads the
 * live Yes answers and the form's type. backStep reads only what leaveStep recorded, so leaveStep
 * must run on every Next for Back to retrace the path taken. fillCriteria resets the criteria,
 * sets the type, then fills either page or link criteria; the link path switches every page-only
 * test off.
 */
#include "core/find/FindWizardForm.h"

#include "find/FindCriteria.h"

namespace {

// Texts handed to the criteria are cut to this many characters.
const size_t kMaxText = 255;

// Passes a box's number (-1 for "All") and its operator to one of FindCriteria's two-int setters.
// A default Comparison gives (-1, 0).
void setComparison(
    const FindForm::Comparison& box, void (FindCriteria::*set)(int, int), FindCriteria& criteria)
{
    (criteria.*set)(FindForm::numberOf(box.value), box.op);
}

} // namespace

FindWizardForm::FindWizardForm(const std::vector<FindForm::FileType>& fileTypes)
    : form(fileTypes)
{
}

// For example, a link type with link text Yes goes Type, Link text, Link where, Limit, then
// Finished, because leaving Type recorded pagesMode false.
int FindWizardForm::nextStep(int step) const
{
    switch (step) {
    case kType:
        return form.pageType() ? kPageText : kLinkText;
    case kPageText:
        return pageTextYes ? kPageWhere : kSizeAndLinks;
    case kPageWhere:
    case kLinkWhere:
        return kLimit;
    case kLinkText:
        return linkTextYes ? kLinkWhere : kFinished;
    case kLimit:
        return pagesMode ? kSizeAndLinks : kFinished;
    case kSizeAndLinks:
        return sizeYes ? kContent : kConnections;
    case kFinished:
        return kFinish;
    default:
        // Welcome, Content, Connections, Ratings and Reference simply go to the next number, with
        // Reference reaching Finished. A number outside Welcome to Finished ends the wizard.
        return step >= kWelcome && step < kFinished ? step + 1 : kFinish;
    }
}

void FindWizardForm::leaveStep(int step)
{
    switch (step) {
    case kType:
        pagesMode = form.pageType();
        break;
    case kPageText:
        textWanted = pageTextYes;
        break;
    case kLinkText:
        textWanted = linkTextYes;
        break;
    case kSizeAndLinks:
        contentWanted = sizeYes;
        break;
    case kConnections:
        connectionsWanted = connectionsYes;
        break;
    case kRatings:
        ratingsWanted = ratingsYes;
        break;
    case kReference:
        referenceWanted = referenceYes;
        break;
    default:
        break;
    }
}

// Mirrors nextStep through the recorded flags. For example, in link mode without link text, Back
// from Finished returns to Link text.
int FindWizardForm::backStep(int step) const
{
    switch (step) {
    case kWelcome:
        return 0;
    case kLinkText:
        return kType;
    case kLimit:
        return pagesMode ? kPageWhere : kLinkWhere;
    case kSizeAndLinks:
        // Text asked for means the path went through Limit. Otherwise Back returns to whichever
        // text question was answered No.
        if (textWanted)
            return kLimit;
        return pagesMode ? kPageText : kLinkText;
    case kConnections:
        return contentWanted ? kContent : kSizeAndLinks;
    case kFinished:
        if (pagesMode)
            return kReference;
        return textWanted ? kLimit : kLinkText;
    default:
        return step - 1;
    }
}

void FindWizardForm::fillCriteria(FindCriteria& criteria) const
{
    criteria.reset();
    criteria.setTypeIndex(form.typeIndex);
    // The Find window finds a file type by its name.
    criteria.setTypeText(form.typeText().substr(0, kMaxText).c_str());
    if (pagesMode)
        fillPageCriteria(criteria);
    else
        fillLinkCriteria(criteria);
}

void FindWizardForm::fillPageCriteria(FindCriteria& criteria) const
{
    const Str text(pageText.substr(0, kMaxText).c_str());
    if (textWanted) {
        criteria.setText(text, pageUrl, pageTitle, pageBody, pageWhole, pageCase, form.noDuplicates, pageAll);
        // A limit of "All" gives -1.
        criteria.setMaxResults(FindForm::numberOf(form.limit));
    } else {
        // Without text, the text is still stored, but every where/how flag is 0 and no limit is
        // set.
        criteria.setText(text, 0, 0, 0, 0, 0, 0, 0);
    }
    if (contentWanted) {
        setComparison(form.size, &FindCriteria::setSize, criteria);
        setComparison(form.links, &FindCriteria::setLinks, criteria);
        std::vector<ContentEntry> entries;
        for (const FindForm::ContentRow& row : form.content)
            entries.push_back({ row.name.c_str(), row.state });
        criteria.readContentList(&entries);
    } else {
        criteria.setSize(-1, 0);
        criteria.setLinks(-1, 0);
        criteria.readContentList(nullptr);
    }
    // Without connections, each box is replaced by a default Comparison, giving (-1, 0), the same
    // as "All".
    const bool connections = connectionsWanted;
    setComparison(connections ? form.children : FindForm::Comparison(), &FindCriteria::setChildren, criteria);
    setComparison(connections ? form.parents : FindForm::Comparison(), &FindCriteria::setParents, criteria);
    setComparison(connections ? form.external : FindForm::Comparison(), &FindCriteria::setExternal, criteria);
    // Ratings and the reference are only set when asked for; otherwise they stay as reset() left
    // them.
    if (ratingsWanted)
        criteria.setRatings(form.rated, form.ratedYes, form.violate, form.violateYes);
    if (referenceWanted)
        criteria.setReferenceUrl(form.referenceUrl.c_str());
}

void FindWizardForm::fillLinkCriteria(FindCriteria& criteria) const
{
    const Str text(linkText.substr(0, kMaxText).c_str());
    if (textWanted) {
        criteria.setText(text, linkUrl, linkTitle, 0, linkWhole, linkCase, form.noDuplicates, linkAll);
        criteria.setMaxResults(FindForm::numberOf(form.limit));
    } else {
        criteria.setText(text, 0, 0, 0, 0, 0, 0, 0);
    }
    // Links take no size, content or connection tests, so each is set to -1 with operator 0
    // whatever the form holds.
    criteria.setSize(-1, 0);
    criteria.setLinks(-1, 0);
    criteria.readContentList(nullptr);
    criteria.setChildren(-1, 0);
    criteria.setParents(-1, 0);
    criteria.setExternal(-1, 0);
}
