/*
 * Wraps DisplayText::clean with line breaks turned into spaces, then either quotes the result for
 * messages or writes its bytes with fwrite, adding no newline.
 */
#include "TerminalText.h"

#include "foundation/DisplayText.h"

namespace TerminalText {

std::string clean(const char* text)
{
    return DisplayText::clean(text, DisplayText::Breaks::Space);
}

std::string quoted(const char* text)
{
    std::string out = "'";
    out += clean(text);
    out += '\'';
    return out;
}

void print(FILE* out, const char* text)
{
    const std::string shown = clean(text);
    std::fwrite(shown.data(), 1, shown.size(), out);
}

} // namespace TerminalText
