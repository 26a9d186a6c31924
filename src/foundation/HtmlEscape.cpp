/*
 * Escapes text and URLs for HTML output. Both paths end in appendMarkupEscaped, which replaces the
 * four markup characters. Plain text first goes through DisplayText, and a URL is first
 * percent-encoded byte by byte.
 */
#include "foundation/HtmlEscape.h"

#include "foundation/DisplayText.h"

#include <cstring>

namespace {

void appendMarkupEscaped(std::string& out, const std::string& text)
{
    for (char c : text) {
        switch (c) {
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
            out += c;
        }
    }
}

} // namespace

void appendHtmlEscaped(std::string& out, const char* text)
{
    std::string shown;
    // DisplayText runs before escaping, so any '&' or '<' it leaves in `shown` is still escaped.
    DisplayText::append(shown, text, std::strlen(text), DisplayText::Breaks::Keep);
    appendMarkupEscaped(out, shown);
}

void appendHtmlEscapedUrl(std::string& out, const char* url)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string encoded;
    for (const char* at = url; *at; ++at) {
        const auto byte = static_cast<unsigned char>(*at);
        // Blank (0x20), control bytes and every byte from 0x7F up become %XX, e.g. 0xC3 gives
        // "%C3"; '%' itself passes through unchanged.
        if (byte <= 0x20 || byte >= 0x7F) {
            encoded += '%';
            encoded += hex[byte >> 4];
            encoded += hex[byte & 0x0F];
        } else {
            encoded += *at;
        }
    }
    appendMarkupEscaped(out, encoded);
}
