#include "TerminalText.h"

namespace TerminalText {

char printable(unsigned char byte)
{
    if (byte == '\t' || byte == '\n' || byte == '\r')
        return ' ';
    if (byte < 0x20 || byte == 0x7f)
        return '?';
    return static_cast<char>(byte);
}

std::string clean(const char* text)
{
    std::string out;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p)
        out += printable(*p);
    return out;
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
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p)
        std::fputc(printable(*p), out);
}

} // namespace TerminalText
