#pragma once

#include "find/FindCriteria.h"
#include "foundation/Str.h"

#include <vector>

class URL;

// What a search learned of the page being visited. A link of that page is
// tested before the page's numbers are taken, so it sees them all as 0.
struct PageFacts {
    int size = 0;
    int anchorLinks = 0;
    int children = 0;
    int parents = 0;
    int externalLinks = 0;
    int invalid = 0;
    int rated = 0;
    int violates = 0;
    // The effective link types of the nine fixed content entries that the
    // page has a link of, one bit per entry of FindCriteria::fixedContentNames.
    unsigned presentTypes = 0;
    // The type names of the page's links, in link order (only when the
    // content test asks for names; see CandidateTest::needsTypeNames).
    std::vector<Str> typeNames;

    // Records the effective type of one link of the page.
    void noteLinkType(int effectiveType);
};

// One object offered to the test: a page or a link of a page.
struct Candidate {
    int type; // effective type; 10 for a page
    const Str& typeName;
    const URL& url;
    const Str& name;
    const Str& body; // empty for a link
    bool isPage;
};

// Decides whether a candidate meets the criteria: type, text, numbers, and
// for pages content and ratings, in that order; the first failing step
// rejects it.
class CandidateTest {
public:
    // `blockUnrated`: unrated pages count as violating the rating settings.
    CandidateTest(const FindCriteria& criteria, bool blockUnrated);

    bool passes(const Candidate& candidate, const PageFacts& facts) const;

    void setBlockUnrated(bool on) { m_blockUnrated = on; }

    const std::vector<Str>& words() const { return m_words; }
    // A content entry in force names a type other than the nine fixed ones.
    bool needsTypeNames() const;

private:
    bool typeMatches(const Candidate& candidate, const PageFacts& facts) const;
    bool textMatches(const Candidate& candidate) const;
    // 1 found, 0 not found, -1 no place examined.
    int findWord(const Str& word, const Str* places[3]) const;
    // Place 0 is the address, 1 the name, 2 the body, whose whole words may
    // also end at markup.
    static constexpr int kBodyPlace = 2;
    int findIn(int place, const Str& text, const Str& word) const;
    bool numbersMatch(const PageFacts& facts) const;
    bool contentMatches(const PageFacts& facts) const;
    bool ratingsMatch(const PageFacts& facts) const;

    const FindCriteria& m_criteria;
    bool m_blockUnrated;
    std::vector<Str> m_words;
};
