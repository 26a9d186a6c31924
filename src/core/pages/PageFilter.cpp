/*
 * Parses the Pages view's filter text into terms and tests rows against them. A row matches only
 * when every term holds, and a word starting with '-' inverts its term. parse splits the text into
 * words, and addWord turns each word into a term. A known name before ':' picks a field and its
 * reader; any other word becomes a text searched in the address and the title. The first
 * unreadable word stops parsing, keeps its message in m_error and leaves the filter with no terms;
 * matches then refuses every row while ok() reports the problem.
 */
#include "core/pages/PageFilter.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>

namespace {

std::string lowered(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Without a lowered copy of the haystack: a keystroke in the filter box
// tests every row, and copying each address and title cost most of it.
bool containsFolded(const std::string& haystack, const std::string& loweredNeedle)
{
    // The needle must be lowered already; each haystack character is lowered only for the
    // comparison. An empty needle is found at the start, so it matches every row.
    const auto same = [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; };
    return std::search(haystack.begin(), haystack.end(), loweredNeedle.begin(), loweredNeedle.end(), same)
        != haystack.end();
}

// The filter's words: runs of non-space, a double-quoted part keeping its
// spaces. Returns false on a quote left open.
bool splitWords(std::string_view text, std::vector<std::string>& words)
{
    std::string word;
    bool quoted = false;
    bool any = false;
    // A quote toggles the quoted state and is left out of the word: a "b c"d gives the words a and
    // b cd, and "" alone gives an empty word.
    for (char c : text) {
        if (c == '"') {
            quoted = !quoted;
            any = true;
        } else if (!quoted && std::isspace(static_cast<unsigned char>(c))) {
            if (any)
                words.push_back(word);
            word.clear();
            any = false;
        } else {
            word.push_back(c);
            any = true;
        }
    }
    if (any)
        words.push_back(word);
    return !quoted;
}

// The words is: accepts, listed in this order in the error message; isHolds tests each of them.
const std::string_view kIsWords[]
    = { "broken", "redirect", "external", "internal", "html", "untitled", "duplicate-title", "noindex",
          "nofollow", "canonical-differs", "mixed-content", "orphan", "broken-target" };

// A size's multiplier from its unit; 0 for an unknown unit.
std::int64_t unitFactor(std::string_view unit)
{
    const std::string u = lowered(unit);
    // No unit means bytes. Units are read without regard to case and count in powers of 1024.
    if (u.empty() || u == "b")
        return 1;
    if (u == "kb" || u == "k")
        return 1024;
    if (u == "mb" || u == "m")
        return 1024 * 1024;
    if (u == "gb" || u == "g")
        return std::int64_t(1024) * 1024 * 1024;
    return 0;
}

// The end of the message for a known name with a value it cannot read.
std::string whatIsNeeded(const std::string& name)
{
    if (name == "status")
        return "a code (404), a class (4xx) or a comparison (>=400)";
    if (name == "type")
        return "a media type or part of one (html, image)";
    if (name == "size")
        return "a size or a comparison (>1MB, <=20KB)";
    if (name == "is") {
        std::string words;
        for (std::string_view word : kIsWords)
            words += (words.empty() ? "" : ", ") + std::string(word);
        return "one of " + words;
    }
    return "a number or a comparison (>500, <=3)";
}

} // namespace

PageFilter PageFilter::parse(std::string_view text)
{
    PageFilter filter;
    std::vector<std::string> words;
    if (!splitWords(text, words)) {
        filter.m_error = "A quote is not closed.";
    } else {
        for (std::string& word : words)
            if (!filter.addWord(std::move(word)))
                break;
    }
    if (!filter.ok())
        filter.m_terms.clear();
    return filter;
}

bool PageFilter::addWord(std::string word)
{
    Term term;
    // A lone "-" is kept as a text term rather than a negation.
    if (word.size() > 1 && word[0] == '-') {
        term.negated = true;
        word.erase(0, 1);
    }
    const size_t colon = word.find(':');
    const std::string name = colon == std::string::npos ? std::string() : lowered(word.substr(0, colon));
    const std::string_view value
        = colon == std::string::npos ? std::string_view() : std::string_view(word).substr(colon + 1);
    bool good = true;
    if (name == "status") {
        good = readStatusTerm(term, value);
    } else if (name == "type") {
        term.field = Field::Type;
        term.text = lowered(value);
        good = !term.text.empty();
    } else if (name == "is") {
        good = readIsTerm(term, value);
    } else if (name == "time" || name == "depth" || name == "size" || name == "in" || name == "out"
        || name == "redirects" || name == "title-length") {
        term.field = name == "time" ? Field::Time
            : name == "depth"       ? Field::Depth
            : name == "size"        ? Field::Size
            : name == "in"          ? Field::LinksIn
            : name == "out"         ? Field::LinksOut
            : name == "redirects"   ? Field::Redirects
                                    : Field::TitleLength;
        good = readNumberTerm(term, value);
    } else {
        term.text = lowered(word);
    }
    if (!good) {
        // The message quotes the word without its '-'. Only known names reach it, and time, depth,
        // in, out, redirects and title-length share the last text of whatIsNeeded.
        m_error = "Cannot use \"" + word + "\": " + name + ": needs " + whatIsNeeded(name) + ".";
        return false;
    }
    m_terms.push_back(std::move(term));
    return true;
}

// "N", "=N", ">N", ">=N", "<N", "<=N"; sizes may end in a unit.
bool PageFilter::readNumberTerm(Term& term, std::string_view value)
{
    // Two-character operators come first: tried in the other order, ">=5" would match ">" and
    // leave "=5", which from_chars cannot read. Without an operator, the term keeps the compare it
    // already has.
    static const std::pair<std::string_view, Compare> kOperators[]
        = { { ">=", Compare::GreaterOrEqual }, { "<=", Compare::LessOrEqual }, { ">", Compare::Greater },
              { "<", Compare::Less }, { "=", Compare::Equal } };
    for (const auto& [text, compare] : kOperators) {
        if (value.substr(0, text.size()) == text) {
            term.compare = compare;
            value.remove_prefix(text.size());
            break;
        }
    }
    double number = 0;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), number);
    // Refused: no digits, a leading '+' or space, infinity, NaN, or a negative number such as
    // "-3".
    if (error != std::errc() || end == value.data() || !std::isfinite(number) || number < 0)
        return false;
    const std::string_view unit = value.substr(static_cast<size_t>(end - value.data()));
    // Only sizes take a unit. Any other field with text after the number, such as "time:5s", is
    // refused through a factor of 0.
    const std::int64_t factor = term.field == Field::Size ? unitFactor(unit) : (unit.empty() ? 1 : 0);
    // The 9e18 cap keeps the rounded result inside the int64 range.
    if (factor == 0 || number * static_cast<double>(factor) > 9e18)
        return false;
    // Fractions are allowed before rounding: "size:>1.5KB" becomes 1536 bytes, and "depth:2.6"
    // becomes 3.
    term.number = static_cast<std::int64_t>(std::llround(number * static_cast<double>(factor)));
    return true;
}

// A status code, a class such as "4xx", or a comparison.
bool PageFilter::readStatusTerm(Term& term, std::string_view value)
{
    // "4xx" or "4XX" gives a class term with number 4. The first character must be 1 to 5; "6xx"
    // goes on to readNumberTerm and fails there.
    if (value.size() == 3 && value[0] >= '1' && value[0] <= '5' && std::tolower(value[1]) == 'x'
        && std::tolower(value[2]) == 'x') {
        term.field = Field::StatusClass;
        term.number = value[0] - '0';
        return true;
    }
    term.field = Field::Status;
    return readNumberTerm(term, value);
}

bool PageFilter::readIsTerm(Term& term, std::string_view value)
{
    term.field = Field::Is;
    term.text = lowered(value);
    // Only the words in kIsWords pass, so isHolds never sees any other.
    return std::find(std::begin(kIsWords), std::end(kIsWords), term.text) != std::end(kIsWords);
}

bool PageFilter::matches(const PageRow& row) const
{
    if (!ok())
        return false;
    // A negated comparison holds for rows whose value is unknown, since termHolds returns false
    // for them and the negation turns that into true.
    return std::all_of(m_terms.begin(), m_terms.end(),
        [&row](const Term& term) { return termHolds(term, row) != term.negated; });
}

bool PageFilter::termHolds(const Term& term, const PageRow& row)
{
    std::int64_t value = -1;
    switch (term.field) {
    case Field::Text:
        return containsFolded(row.address, term.text) || containsFolded(row.title, term.text);
    case Field::Type:
        return containsFolded(row.mediaType, term.text);
    case Field::Is:
        return isHolds(term.text, row);
    case Field::StatusClass:
        // A row with status 0 gives class 0 and so matches no class from 1 to 5.
        return row.status / 100 == term.number;
    case Field::Status:
        // A status of 0 or below counts as unknown and so fails every comparison.
        value = row.status > 0 ? row.status : -1;
        break;
    case Field::Time:
        value = row.timeMs;
        break;
    case Field::Depth:
        value = row.depth;
        break;
    case Field::Size:
        value = row.size;
        break;
    case Field::LinksIn:
        value = row.linksIn;
        break;
    case Field::LinksOut:
        value = row.linksOut;
        break;
    case Field::Redirects:
        value = row.redirects;
        break;
    case Field::TitleLength:
        // An untitled row has no title length, so "title-length:<5" leaves it out.
        value = row.hasTitle ? row.titleLength() : -1;
        break;
    }
    if (value < 0)
        return false; // an unknown value satisfies no comparison
    switch (term.compare) {
    case Compare::Equal:
        return value == term.number;
    case Compare::Less:
        return value < term.number;
    case Compare::LessOrEqual:
        return value <= term.number;
    case Compare::Greater:
        return value > term.number;
    case Compare::GreaterOrEqual:
        return value >= term.number;
    }
    return false;
}

bool PageFilter::isHolds(const std::string& word, const PageRow& row)
{
    if (word == "broken")
        return row.isBroken();
    if (word == "redirect")
        return row.isRedirect();
    if (word == "external")
        return row.external;
    if (word == "internal")
        return !row.external;
    if (word == "html")
        return row.isHtml();
    if (word == "untitled")
        return !row.hasTitle;
    if (word == "duplicate-title")
        return row.duplicateTitle;
    if (word == "noindex")
        return row.noindex;
    if (word == "nofollow")
        return row.nofollow;
    if (word == "canonical-differs")
        return row.canonicalDiffers();
    if (word == "mixed-content")
        return row.mixedContent;
    if (word == "orphan")
        return row.isOrphan();
    return row.brokenTarget; // "broken-target", the last word readIsTerm lets through
}
