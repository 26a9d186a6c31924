#pragma once

#include "ratings/RatingSystem.h"

#include <cstddef>

// Reads the parenthesised rating-system syntax by position: it tracks the
// parenthesis depth and takes the values of known keywords by the nesting
// level they appear at (2: the system's own attributes, 3: a category's,
// 4: a label's). Any keyword followed by a nested list opens a category at
// the top level and a label inside a category. Unknown keywords and
// malformed items are skipped; the parse never fails. The text need not
// end with a zero byte: reading stops at its end, and an item cut off
// there is dropped.
class RatingFileParser {
public:
    explicit RatingFileParser(RatingSystem& system)
        : m_system(system)
    {
    }

    void parse(const char* text, size_t length);

private:
    bool atEnd() const { return m_pos >= m_length; }
    char at() const { return m_text[m_pos]; }
    void closeList();
    bool readItem(); // false when the text ended inside the item
    bool readKeyword(Str& keyword);
    bool readValue(bool quoted, Str& value);
    void assign(const Str& keyword, const Str& value);

    RatingSystem& m_system;
    const char* m_text = nullptr;
    size_t m_length = 0;
    size_t m_pos = 0;
    int m_depth = 0;
    int m_level = 2;
    RatingCategory m_category;
    RatingLabel m_label;
};
