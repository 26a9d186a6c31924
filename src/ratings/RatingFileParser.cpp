#include "ratings/RatingFileParser.h"

#include <string>

namespace {

bool isLineBreakOrTab(char c)
{
    return c == '\n' || c == '\r' || c == '\t';
}

bool isBlank(char c)
{
    return c == ' ' || isLineBreakOrTab(c);
}

Str strOf(const std::string& text)
{
    return Str(text.c_str());
}

} // namespace

void RatingFileParser::parse(const char* text, size_t length)
{
    m_text = text;
    m_length = length;
    for (m_pos = 0; m_pos < m_length; ++m_pos) {
        const char c = at();
        if (c == '(') {
            ++m_depth;
        } else if (c == ')') {
            closeList();
        } else if (isLineBreakOrTab(c) || m_depth != m_level) {
            continue;
        } else if (!readItem()) {
            return;
        }
        if (m_depth > m_level)
            ++m_level;
    }
}

// A ')' that is not an item's own: it ends the category or label being
// built. One without an opening '(' is ignored, so the depth never drops
// below 0.
void RatingFileParser::closeList()
{
    if (m_depth == 0)
        return;
    if (m_level == 3) {
        m_system.categories.push_back(std::move(m_category));
        m_category = RatingCategory();
    } else if (m_level == 4) {
        m_category.labels.push_back(std::move(m_label));
        m_label = RatingLabel();
    }
    --m_level;
    --m_depth;
}

// An item at the current level: a keyword, then either a nested list (the
// '(' is taken and the level rises with it) or a value up to the item's
// ')'. Leaves m_pos on the last character taken.
bool RatingFileParser::readItem()
{
    Str keyword;
    if (!readKeyword(keyword))
        return false;
    while (!atEnd() && isBlank(at()))
        ++m_pos;
    if (atEnd())
        return false;
    bool quoted = false;
    if (at() == '"') {
        quoted = true;
        ++m_pos;
    } else if (at() == '(') {
        ++m_depth;
        return true;
    }
    Str value;
    if (!readValue(quoted, value))
        return false;
    --m_depth; // the item's ')'
    assign(keyword, value);
    return true;
}

// Everything up to a space; line breaks and tabs are skipped without ending
// the keyword. Leaves m_pos on the space.
bool RatingFileParser::readKeyword(Str& keyword)
{
    std::string text;
    for (; !atEnd() && at() != ' '; ++m_pos)
        if (!isLineBreakOrTab(at()))
            text.push_back(at());
    keyword = strOf(text);
    return !atEnd();
}

// A quoted value runs to the next '"' (parentheses and line breaks
// included) and the rest up to the item's ')' is skipped; an unquoted one
// runs to the ')'. Leaves m_pos on the ')'.
bool RatingFileParser::readValue(bool quoted, Str& value)
{
    std::string text;
    const char end = quoted ? '"' : ')';
    for (; !atEnd() && at() != end; ++m_pos)
        text.push_back(at());
    while (!atEnd() && at() != ')')
        ++m_pos;
    if (atEnd())
        return false;
    // A zero byte would end the text early in a Str; keep what precedes it.
    value = strOf(text);
    return true;
}

void RatingFileParser::assign(const Str& keyword, const Str& value)
{
    if (m_level == 2) {
        if (keyword == "PICS-version")
            m_system.picsVersion = value;
        else if (keyword == "rating-system")
            m_system.ratingSystem = value;
        else if (keyword == "rating-service")
            m_system.ratingService = value;
        else if (keyword == "name")
            m_system.name = value;
        else if (keyword == "description")
            m_system.description = value;
    } else if (m_level == 3) {
        if (keyword == "transmit-as")
            m_category.transmitName = value;
        else if (keyword == "name" || (keyword == "description" && m_category.name.len() == 0))
            m_category.name = value;
        else if (keyword == "min")
            m_category.min = static_cast<int>(value);
        else if (keyword == "max")
            m_category.max = static_cast<int>(value);
    } else if (m_level == 4) {
        if (keyword == "name")
            m_label.name = value;
        else if (keyword == "description")
            m_label.description = value;
        else if (keyword == "value")
            m_label.value = static_cast<int>(value);
    }
}
