/*
 * Tests one page or link against a FindCriteria record. The type, text and number steps apply to
 * every candidate; the content and rating steps apply to pages only. Each step reads the
 * candidate's own strings or the PageFacts gathered for the page being visited. The criteria are
 * held by reference, so the FindCriteria must outlive the test and any change to it shows in later
 * calls.
 */
#include "find/CandidateTest.h"

#include "find/SearchWords.h"
#include "site/WebLink.h"
#include "url/URL.h"

#include <algorithm>

namespace {

// Effective link types of the type list's entries 3 to 12, in list order.
const int kTypeOfEntry[] = { WebLink::kFtp, WebLink::kHttp, WebLink::kImage, WebLink::kImageMap,
    WebLink::kNews, WebLink::kMail, WebLink::kGopher, WebLink::kFrame, WebLink::kApplet, WebLink::kObject };

// Effective link types of the fixed content entries, in the order of
// FindCriteria::fixedContentNames.
const int kTypeOfContent[] = { WebLink::kFtp, WebLink::kImage, WebLink::kImageMap, WebLink::kNews,
    WebLink::kMail, WebLink::kGopher, WebLink::kFrame, WebLink::kApplet, WebLink::kObject };

// Exact Str comparison against the nine fixed names. -1 means the name has to be looked up in the
// page's type names.
int fixedContentIndex(const Str& name)
{
    const auto& names = FindCriteria::fixedContentNames();
    for (size_t i = 0; i < names.size(); ++i) {
        if (name == names[i])
            return static_cast<int>(i);
    }
    return -1;
}

} // namespace

// Sets bit i for each fixed entry whose type matches. A type outside kTypeOfContent, such as
// kHttp, sets no bit.
void PageFacts::noteLinkType(int effectiveType)
{
    for (int i = 0; i < 9; ++i) {
        if (kTypeOfContent[i] == effectiveType)
            presentTypes |= 1u << i;
    }
}

CandidateTest::CandidateTest(const FindCriteria& criteria, bool blockUnrated)
    : m_criteria(criteria)
    , m_blockUnrated(blockUnrated)
{
    // An empty word list gets one empty word, so the text step still runs. findWord counts an
    // empty word as found in any place that is examined.
    splitSearchWords(criteria.text, m_words);
    if (m_words.empty())
        m_words.push_back(Str());
}

// Only entries in force with a name outside the fixed list need the per-link type names gathered.
bool CandidateTest::needsTypeNames() const
{
    return std::any_of(m_criteria.content.begin(), m_criteria.content.end(), [](const ContentEntry& entry) {
        return entry.state != ContentEntry::kRegardless && fixedContentIndex(entry.name) < 0;
    });
}

// The cheap steps come first. A link passes once these succeed, because content and ratings
// describe pages only.
bool CandidateTest::passes(const Candidate& candidate, const PageFacts& facts) const
{
    if (!typeMatches(candidate, facts) || !textMatches(candidate) || !numbersMatch(facts))
        return false;
    if (!candidate.isPage)
        return true;
    return contentMatches(facts) && ratingsMatch(facts);
}

bool CandidateTest::typeMatches(const Candidate& candidate, const PageFacts& facts) const
{
    const int index = m_criteria.typeIndex;
    // A negative index, All pages or All links lets every candidate through this step.
    if (index < 0 || index == FindCriteria::kAllPages || index == FindCriteria::kAllLinks)
        return true;
    if (index == FindCriteria::kInvalidPages)
        return facts.invalid == 1;
    // Entries 3 to 12 map onto kTypeOfEntry. For example, kImages (5) gives entry 2, which is
    // WebLink::kImage. From kFirstFileType on, the type name is compared with typeText.
    if (index < FindCriteria::kFirstFileType)
        return candidate.type == kTypeOfEntry[index - FindCriteria::kFtpLinks];
    return candidate.typeName.cmp(m_criteria.typeText) == 0;
}

int CandidateTest::findWord(const Str& word, const Str* places[3]) const
{
    // Places are tried in the order address, name, body. Only places switched on in the criteria
    // are examined.
    const int flags[3] = { m_criteria.inUrl, m_criteria.inTitle, m_criteria.inBody };
    int result = -1;
    for (int i = 0; i < 3; ++i) {
        if (!flags[i])
            continue;
        // Returns at the first examined place that holds the word. A result of 0 means at least
        // one place was examined and none held it.
        if (word.len() == 0 || findIn(i, *places[i], word) >= 0)
            return 1;
        result = 0;
    }
    return result;
}

int CandidateTest::findIn(int place, const Str& text, const Str& word) const
{
    if (place == kBodyPlace)
        return findInBody(text, word, m_criteria.matchCase, m_criteria.wholeWord);
    return text.find(word, 0, m_criteria.matchCase, m_criteria.wholeWord);
}

bool CandidateTest::textMatches(const Candidate& candidate) const
{
    Str address;
    // The address is built only when it will be searched. Otherwise it stays empty and unused.
    if (m_criteria.inUrl)
        candidate.url.getURLString(address, 0);
    const Str* places[3] = { &address, &candidate.name, &candidate.body };
    for (const Str& word : m_words) {
        int found = findWord(word, places);
        // When no place is switched on, findWord returns -1 and every candidate passes the text
        // step.
        if (found < 0)
            return true;
        if (m_criteria.allWords && found == 0)
            return false;
        if (!m_criteria.allWords && found == 1)
            return true;
    }
    // This is reached only when no word decided earlier. With allWords, every word was found; in
    // any-word mode, none was.
    return m_criteria.allWords != 0;
}

bool CandidateTest::numbersMatch(const PageFacts& facts) const
{
    const FindCriteria& c = m_criteria;
    // Size is compared in thousands of bytes, e.g. 2500 bytes becomes 2. A size of 0 or less fails
    // whenever a size criterion is set, so a link, whose facts are all 0, always fails it.
    if (c.sizeValue != -1
        && (facts.size <= 0 || !FindCriteria::compare(facts.size / 1000, c.sizeOp, c.sizeValue)))
        return false;
    const struct {
        int value, op, actual;
    } counts[] = {
        { c.linksValue, c.linksOp, facts.anchorLinks },
        { c.childrenValue, c.childrenOp, facts.children },
        { c.parentsValue, c.parentsOp, facts.parents },
        { c.externalValue, c.externalOp, facts.externalLinks },
    };
    // A value of -1 means that count has no criterion.
    return std::all_of(std::begin(counts), std::end(counts), [](const auto& count) {
        return count.value == -1 || FindCriteria::compare(count.actual, count.op, count.value);
    });
}

bool CandidateTest::contentMatches(const PageFacts& facts) const
{
    for (const ContentEntry& entry : m_criteria.content) {
        if (entry.state == ContentEntry::kRegardless)
            continue;
        bool present;
        int fixed = fixedContentIndex(entry.name);
        // Fixed names use the bit mask from noteLinkType. Any other name is searched in typeNames,
        // which is filled only when needsTypeNames is true.
        if (fixed >= 0)
            present = (facts.presentTypes >> fixed) & 1u;
        else
            present = std::any_of(facts.typeNames.begin(), facts.typeNames.end(),
                [&](const Str& name) { return name.cmp(entry.name) == 0; });
        // Include needs the type present and Exclude needs it absent. The first entry that
        // disagrees rejects the page.
        if (present != (entry.state == ContentEntry::kInclude))
            return false;
    }
    return true;
}

bool CandidateTest::ratingsMatch(const PageFacts& facts) const
{
    // The rated check demands the exact value of ratedWanted.
    if (m_criteria.ratedCheck && facts.rated != m_criteria.ratedWanted)
        return false;
    if (!m_criteria.violateCheck)
        return true;
    // A page counts as violating when it violates its rating, or when it is unrated and
    // blockUnrated is on.
    const int violates = facts.violates == 1 || (facts.rated == 0 && m_blockUnrated) ? 1 : 0;
    return violates == (m_criteria.violateWanted ? 1 : 0);
}
