#include "foundation/HtmlEscape.h"

void appendHtmlEscaped(std::string& out, const char* text)
{
    for (const char* at = text; *at; ++at) {
        switch (*at) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += *at;
        }
    }
}
