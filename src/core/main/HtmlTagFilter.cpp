/*
 * Removes HTML tags from source text by keeping only the text between the tags that
 * HtmlScanner::nextTag finds. The joined text then has its runs of blank lines collapsed and its
 * character references decoded.
 */
#include "core/main/HtmlTagFilter.h"

#include "foundation/CharacterReferences.h"
#include "site/HtmlScanner.h"

#include <string>
#include <string_view>

namespace {

bool isBlank(std::string_view line)
{
    return line.find_first_not_of(" \t\r\n") == std::string_view::npos;
}

// Runs of blank lines (spaces, tabs and line ends only) become the first of
// them: the markup removed between them said nothing.
std::string collapseBlankRuns(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    bool lastBlank = false;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        end = end == std::string::npos ? text.size() : end + 1;
        const std::string_view line(text.data() + start, end - start);
        const bool blank = isBlank(line);
        if (!blank || !lastBlank)
            out.append(line);
        // A run of blank lines keeps only its first: "a\n\n \n\nb" becomes "a\n\nb".
        lastBlank = blank && line.back() == '\n';
        start = end;
    }
    return out;
}

} // namespace

Str hideHtmlTags(const Str& text)
{
    std::string shown;
    const char* chars = static_cast<const char*>(text);
    int pieceStart = 0;
    HtmlToken token;
    for (int at = HtmlScanner::nextTag(text, 0, token); at >= 0;
         at = HtmlScanner::nextTag(text, pieceStart, token)) {
        const std::string_view piece(chars + pieceStart, token.tagStart - pieceStart);
        // Only a piece that is exactly "\r\n" is dropped; a lone "\n" stays and is left to
        // collapseBlankRuns.
        if (piece != "\r\n")
            shown.append(piece);
        pieceStart = token.tagEnd + 1;
        // Stops once a tag ends the text, so nextTag is never asked to search past the end.
        if (pieceStart >= text.len())
            break;
    }
    return decodeReferences(Str(collapseBlankRuns(shown).c_str()));
}
