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
    if (static_cast<size_t>(end - line) < nameLength || strncasecmp(line, kName, nameLength) != 0)
        return false;
    const char* p = line + nameLength;
    while (p < end && isBlank(*p))
        ++p;
    const char* stop = p;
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
    return strncasecmp(body, "<!doctype html", 14) == 0 || strncasecmp(body, "<html", 5) == 0;
}
