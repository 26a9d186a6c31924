/*
 * Strips tags from text: the pieces between the tags HtmlScanner finds are joined, any piece that
 * is just "\r\n" is dropped, and character references are decoded afterwards.
 */
#include "shell/HtmlTagFilter.h"

#include "foundation/CharacterReferences.h"
#include "site/HtmlScanner.h"

#include <string>

Str hideHtmlTags(const Str& text)
{
    std::string shown;
    const char* chars = static_cast<const char*>(text);
    int pieceStart = 0;
    HtmlToken token;
    for (int at = HtmlScanner::nextTag(text, 0, token); at >= 0;
         at = HtmlScanner::nextTag(text, pieceStart, token)) {
        const std::string_view piece(chars + pieceStart, token.tagStart - pieceStart);
        if (piece != "\r\n")
            shown.append(piece);
        pieceStart = token.tagEnd + 1;
        // Stops before asking for a tag past the end of the text.
        if (pieceStart >= text.len())
            break;
    }
    return decodeReferences(Str(shown.c_str()));
}
