#pragma once

#include "core/pages/PageRow.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The filter box of the Pages view. Words separated by spaces must all hold
// (a phrase with spaces goes in double quotes; a leading "-" negates a word):
//   text            the address or the title contains it, in any case
//   status:404      the status, or a class (status:4xx), or a comparison
//   type:image      the media type contains it (type:html, type:text/css)
//   time:>500       response time in ms; also depth, size, in, out,
//   size:>1MB       redirects and title-length, each with =, >, >=, <, <=
//                   (sizes take B, KB, MB or GB, counted in 1024s)
//   is:broken       also redirect, external, internal, html, untitled,
//                   duplicate-title, noindex, nofollow, canonical-differs,
//                   mixed-content, orphan, broken-target
// A word whose name before ":" is none of these is text, so an address can
// be typed as it is. A filter that cannot be read says why and matches no
// page rather than every page.
class PageFilter {
public:
    static PageFilter parse(std::string_view text);

    bool ok() const { return m_error.empty(); }
    // What is wrong with the filter, for the line under the box.
    const std::string& error() const { return m_error; }
    bool matchesAll() const { return ok() && m_terms.empty(); }
    bool matches(const PageRow& row) const;

private:
    enum class Field {
        Text,
        Status,
        StatusClass,
        Type,
        Time,
        Depth,
        Size,
        LinksIn,
        LinksOut,
        Redirects,
        TitleLength,
        Is
    };
    enum class Compare { Equal, Less, LessOrEqual, Greater, GreaterOrEqual };
    struct Term {
        Field field = Field::Text;
        bool negated = false;
        std::string text; // lower case: text, type, or the is: word
        Compare compare = Compare::Equal;
        std::int64_t number = 0;
    };

    bool addWord(std::string word);
    bool readNumberTerm(Term& term, std::string_view value);
    bool readStatusTerm(Term& term, std::string_view value);
    bool readIsTerm(Term& term, std::string_view value);
    static bool termHolds(const Term& term, const PageRow& row);
    static bool isHolds(const std::string& word, const PageRow& row);

    std::vector<Term> m_terms;
    std::string m_error;
};
