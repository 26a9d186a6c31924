/*
 * Parses a whole response held in one Str, using fixed offsets and plain searches. statusDigits
 * checks the "HTTP/" start and reads the code at fixed positions, and the status parsers and
 * classifyResponse build on it. Every lookup empties its output before it can fail.
 * classifyResponse looks at the status code first and only then at an HTML title on the first
 * line.
 */
#include "retrieval/ResponseHelpers.h"

#include <algorithm>
#include <cstring>

namespace {

// Upper bounds on what getHeader and extractRealm accept; longer values count as failures.
const int maxHeaderValue = 512;
const int maxRealm = 128;

// The status code digits of an HTTP response, or -1 when they are missing.
int statusDigits(const Str& text)
{
    // Twelve characters are needed to reach the end of the code, which sits at positions 9 to 11.
    if (!isHttpResponse(text) || text.len() < 12)
        return -1;
    Str digits;
    text.substr(9, 3, digits);
    return static_cast<int>(digits);
}

struct ErrorTitle {
    const char* title;
    const char* message;
};

const ErrorTitle errorTitles[] = {
    { "Not Found", "Page Not Found" },
    { "Forbidden", "Access Forbidden" },
    { "Unauthorized", "Unauthorized Access" },
    { "404 Not Found", "Page Not Found" },
    { "403 Forbidden", "Access Forbidden" },
    { "401 Unauthorized", "Unauthorized Access" },
    { "File Not Found", "Page Not Found" },
};

} // namespace

int isHttpResponse(const Str& text)
{
    return text.ncmp("HTTP/", 5) == 0 && text.len() >= 5 ? 1 : 0;
}

int parseStatusCode(const Str& text)
{
    int code = statusDigits(text);
    return code < 0 ? 0 : code;
}

int parseStatusCodeRaw(const char* bytes, int length)
{
    if (!bytes || length < 5 || std::memcmp(bytes, "HTTP/", 5) != 0)
        return 0;
    // The buffer is zero-filled and one byte longer than the 13 copied, so the Str built from it
    // always ends; 13 bytes cover "HTTP/1.1 200 " up to the space after the code.
    char head[14] = {};
    std::memcpy(head, bytes, length < 13 ? length : 13);
    return parseStatusCode(Str(head));
}

int getHeader(const char* name, const Str& response, Str& out)
{
    out.clear();
    if (!isHttpResponse(response) || !name || !*name)
        return 1;
    int at = response.find(name, 0, 0, 0);
    if (at < 0)
        return 1;
    // Two characters past the name are skipped for the ": " separator; with "Server: x\r\n" the
    // value starts at x and ends before the CR.
    int start = at + static_cast<int>(std::strlen(name)) + 2;
    if (start >= response.len())
        return 1;
    int lineFeed = response.find('\n', start, 1);
    if (lineFeed < 0)
        return 1;
    int end = lineFeed;
    if (end > start && response[end - 1] == '\r')
        --end;
    int length = end - start;
    if (length < 1 || length > maxHeaderValue)
        return 1;
    response.substr(start, length, out);
    return 0;
}

int extractRealm(const Str& response, Str& out)
{
    out.clear();
    static const char marker[] = "WWW-authenticate: basic realm=\"";
    int at = response.find(marker, 0, 0, 0);
    if (at < 0)
        return 1;
    int start = at + static_cast<int>(sizeof marker - 1);
    int quote = response.find('"', start, 1);
    if (quote < 0)
        return 1;
    int length = quote - start;
    if (length < 1 || length > maxRealm)
        return 1;
    response.substr(start, length, out);
    return 0;
}

int responseBodyStart(const Str& response)
{
    if (!isHttpResponse(response)) {
        int firstTag = response.find('<', 0, 1);
        return firstTag < 0 ? 0 : firstTag;
    }
    const char* text = response;
    for (int i = 0; i < response.len(); ++i) {
        if (text[i] != '\n')
            continue;
        // In "HTTP/1.1 200 OK\r\n\r\nbody" the line feed at 16 is followed by CR LF, so 19 is
        // returned, where "body" begins.
        if (text[i + 1] == '\n')
            return i + 2;
        if (text[i + 1] == '\r' && text[i + 2] == '\n')
            return i + 3;
    }
    return response.len();
}

int classifyResponse(const Str& response, Str& outText, int& outCode)
{
    outCode = 0;
    int lineFeed = response.find('\n', 0, 1);
    int code = statusDigits(response);
    // A 4xx or 5xx status decides at once: the status line, or its first 12 characters when there
    // is no line feed, becomes the text.
    if (code >= 400 && code <= 599) {
        if (lineFeed >= 0)
            response.substr(0, lineFeed, outText);
        else
            response.substr(0, 12, outText);
        outText.strip();
        outCode = code;
        return 1;
    }
    // Other codes are still reported, but the title on the first line may yet mark the page as an
    // error.
    if (code >= 100 && code <= 999)
        outCode = code;

    int firstLineEnd = lineFeed < 0 ? response.len() : lineFeed;
    if (firstLineEnd <= 3)
        return 0;
    // Only a title that ends on the first line, within its first 255
    // characters, names an error: the rest of the body is not searched.
    const int titleLimit = std::min(firstLineEnd, 255);
    static constexpr int titleCloseLength = 8; // "</TITLE>"
    Str head;
    // Taking titleLimit - 1 plus the tag length keeps whole a closing tag that starts before
    // titleLimit.
    response.substr(0, std::min(response.len(), titleLimit - 1 + titleCloseLength), head);
    int titleEnd = head.find("</TITLE>", 0, 1, 0);
    if (titleEnd <= 3 || titleEnd >= titleLimit)
        return 0;
    // The title is the text after the last '>' before the closing tag: "<TITLE>404 Not
    // Found</TITLE>" gives "404 Not Found", which maps to "Page Not Found".
    int open = response.findr('>', titleEnd - 1, 1);
    int start = open < 0 ? 0 : open + 1;
    Str title;
    response.substr(start, titleEnd - start, title);
    for (const ErrorTitle& entry : errorTitles) {
        if (title.icmp(entry.title) == 0) {
            outText = entry.message;
            return 1;
        }
    }
    return 0;
}
