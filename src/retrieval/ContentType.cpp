/*
 * Reads what a response's head says about its kind: the media type and charset of its first
 * Content-Type header, and whether it is HTML. Both searches start after the status line's line
 * feed and stop at the body start from responseBodyStart. Each checks the following lines for a
 * "content-type:" prefix, case ignored, and the first match decides. isHtmlResponse looks at the
 * body's opening only when the head names no media type.
 */
#include "retrieval/ContentType.h"

#include "retrieval/ResponseHelpers.h"

#include <cstring>
#include <string>
#include <strings.h>

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

bool isSpace(char c)
{
    return isBlank(c) || c == '\r' || c == '\n' || c == '\f';
}

char lowered(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// The value of the header line at `line` (within the head's `end`) when it
// is a Content-Type line, up to its first ';' and without surrounding blanks,
// lowered and cut to kMaxMediaType characters. False for any other line.
bool mediaTypeOfLine(const char* line, const char* end, Str& out)
{
    static const char kName[] = "content-type:";
    const size_t nameLength = sizeof kName - 1;
    // The length check keeps strncasecmp inside the head. A name with a blank before its colon
    // does not match.
    if (static_cast<size_t>(end - line) < nameLength || strncasecmp(line, kName, nameLength) != 0)
        return false;
    const char* p = line + nameLength;
    while (p < end && isBlank(*p))
        ++p;
    const char* stop = p;
    // Parameters are dropped at ';'. For example, "Content-Type:  Text/HTML ; charset=utf-8\r\n"
    // yields "text/html".
    while (stop < end && *stop != ';' && *stop != '\r' && *stop != '\n')
        ++stop;
    while (stop > p && isBlank(stop[-1]))
        --stop;
    std::string value;
    for (; p < stop && value.size() < static_cast<size_t>(kMaxMediaType); ++p)
        value += lowered(*p);
    out = value.c_str();
    return true;
}

// The value of parameter `charset` in the Content-Type value [p, end).
std::string charsetParameter(const char* p, const char* end)
{
    static const char kName[] = "charset=";
    const size_t nameLength = sizeof kName - 1;
    while (p < end) {
        const char* semi = static_cast<const char*>(std::memchr(p, ';', static_cast<size_t>(end - p)));
        if (!semi)
            return std::string();
        p = semi + 1;
        while (p < end && isBlank(*p))
            ++p;
        // Requiring at least one byte after "charset=" makes the read of *v below stay inside [p,
        // end).
        if (static_cast<size_t>(end - p) <= nameLength || strncasecmp(p, kName, nameLength) != 0)
            continue;
        const char* v = p + nameLength;
        const bool quoted = *v == '"';
        if (quoted)
            ++v;
        const char* stop = v;
        // An unquoted value ends at a blank and a quoted one at its closing quote. So
        // `charset="UTF-8"` gives UTF-8, and a quoted value may keep inner blanks.
        while (stop < end && *stop != ';' && *stop != '"' && *stop != '\r' && !(!quoted && isBlank(*stop)))
            ++stop;
        return std::string(v, static_cast<size_t>(stop - v));
    }
    return std::string();
}

} // namespace

int responseMediaType(const Str& response, Str& out)
{
    out = "";
    if (!isHttpResponse(response))
        return 1;
    const char* text = response;
    const char* end = text + responseBodyStart(response);
    // Header lines start after a line feed; the status line is not one.
    const char* line = static_cast<const char*>(std::memchr(text, '\n', static_cast<size_t>(end - text)));
    // The pre-increment steps past the line feed to the next line's first byte, and the loop ends
    // once that passes the head.
    while (line && ++line < end) {
        if (mediaTypeOfLine(line, end, out))
            return out.len() > 0 ? 0 : 1;
        line = static_cast<const char*>(std::memchr(line, '\n', static_cast<size_t>(end - line)));
    }
    return 1;
}

bool isHtmlMediaType(const Str& mediaType)
{
    return mediaType.cmp("text/html") == 0 || mediaType.cmp("application/xhtml+xml") == 0;
}

bool isHtmlResponse(const Str& response)
{
    Str mediaType;
    if (responseMediaType(response, mediaType) == 0)
        return isHtmlMediaType(mediaType);
    const char* body = static_cast<const char*>(response) + responseBodyStart(response);
    while (isSpace(*body))
        ++body;
    // 14 and 5 are the lengths of the two prefixes.
    return strncasecmp(body, "<!doctype html", 14) == 0 || strncasecmp(body, "<html", 5) == 0;
}

std::string headCharset(const char* head, size_t length)
{
    static const char kName[] = "content-type:";
    const size_t nameLength = sizeof kName - 1;
    const char* end = head + length;
    const char* line = static_cast<const char*>(std::memchr(head, '\n', length));
    while (line && ++line < end) {
        const char* lineEnd
            = static_cast<const char*>(std::memchr(line, '\n', static_cast<size_t>(end - line)));
        const char* stop = lineEnd ? lineEnd : end;
        // A line without a charset still ends the search, with an empty result.
        if (static_cast<size_t>(stop - line) >= nameLength && strncasecmp(line, kName, nameLength) == 0)
            return charsetParameter(line + nameLength, stop);
        line = lineEnd;
    }
    return std::string();
}

std::string responseCharset(const Str& response)
{
    if (!isHttpResponse(response))
        return std::string();
    // The head's length is the body's start offset, so the blank line that ends the head is
    // included.
    return headCharset(response, static_cast<size_t>(responseBodyStart(response)));
}
