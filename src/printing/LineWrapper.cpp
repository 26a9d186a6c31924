#include "printing/LineWrapper.h"

#include "printing/LineMeasurer.h"

#include <unordered_map>

namespace {

// The length in bytes of the UTF-8 character that starts at `at`.
size_t characterLength(const std::string& text, size_t at)
{
    size_t length = 1;
    while (at + length < text.size() && (static_cast<unsigned char>(text[at + length]) & 0xC0) == 0x80)
        ++length;
    return length;
}

// A word of more bytes than this is never measured whole: no line of a page
// holds that many characters, and a font's measure of a run of millions of
// them overflows its fixed-point sum into a width that seems to fit, which
// left such a word on one line cut at the page's edge.
constexpr size_t kLongWordBytes = 4096;

} // namespace

LineWrapper::LineWrapper(const LineMeasurer& measurer, int width)
    : m_measurer(measurer)
    , m_width(width)
    , m_spaceWidth(measurer.width(" "))
{
}

std::vector<std::string> LineWrapper::wrap(const std::string& text) const
{
    std::vector<std::string> lines { std::string() };
    int lineWidth = 0;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find(' ', at);
        if (end == std::string::npos)
            end = text.size();
        if (end > at)
            placeWord(text.substr(at, end - at), lines, lineWidth);
        at = end + 1;
    }
    return lines;
}

// Appends a word to the last line, or starts a new line with it when it
// does not fit after a blank.
void LineWrapper::placeWord(const std::string& word, std::vector<std::string>& lines, int& lineWidth) const
{
    if (word.size() > kLongWordBytes) {
        breakWord(word, lines, lineWidth);
        return;
    }
    const int wordWidth = m_measurer.width(word);
    std::string& line = lines.back();
    if (line.empty() && wordWidth <= m_width) {
        line = word;
        lineWidth = wordWidth;
    } else if (!line.empty() && lineWidth + m_spaceWidth + wordWidth <= m_width) {
        line += ' ';
        line += word;
        lineWidth += m_spaceWidth + wordWidth;
    } else if (wordWidth <= m_width) {
        lines.push_back(word);
        lineWidth = wordWidth;
    } else {
        breakWord(word, lines, lineWidth);
    }
}

// A word wider than a whole line: as many characters on each line as fit,
// at least one. Characters are measured one by one (each different one once),
// so a long run without blanks costs time in its length only.
void LineWrapper::breakWord(const std::string& word, std::vector<std::string>& lines, int& lineWidth) const
{
    if (!lines.back().empty())
        lines.emplace_back();
    lineWidth = 0;
    std::unordered_map<std::string, int> widths;
    size_t at = 0;
    while (at < word.size()) {
        const std::string character = word.substr(at, characterLength(word, at));
        auto known = widths.find(character);
        if (known == widths.end())
            known = widths.emplace(character, m_measurer.width(character)).first;
        const int characterWidth = known->second;
        if (!lines.back().empty() && lineWidth + characterWidth > m_width) {
            lines.emplace_back();
            lineWidth = 0;
        }
        lines.back() += character;
        lineWidth += characterWidth;
        at += character.size();
    }
}
