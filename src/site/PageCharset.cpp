/*
 * Works out which character set a response's body is written in, and rewrites the response as
 * UTF-8. detectCharset tries four sources in order: a byte-order mark, the Content-Type header, a
 * meta declaration near the start of the body, then whether the body is valid UTF-8. pageAsUtf8
 * runs that detection, converts the head as UTF-8 and the body from the charset it found, and
 * drops the mark. pageTextUtf8 and pageBodyUtf8 build on pageAsUtf8.
 */
#include "site/PageCharset.h"

#include "foundation/ObjList.h"
#include "foundation/TextEncoding.h"
#include "retrieval/ContentType.h"
#include "retrieval/ResponseHelpers.h"
#include "site/HtmlScanner.h"

#include <cstring>
#include <strings.h>

namespace {

// How far into the body a meta element declaring the charset is looked for.
constexpr int kMetaWindow = 1024;

int bodyStart(const Str& response)
{
    // Without an HTTP head, the whole response is the page.
    return isHttpResponse(response) ? responseBodyStart(response) : 0;
}

// The charset a byte-order mark at `body` names, and the mark's length.
std::string byteOrderMark(const char* body, int left, int& length)
{
    const auto* b = reinterpret_cast<const unsigned char*>(body);
    // The length is reset first, so a caller reads 0 when no mark fits, as on a body shorter than
    // any mark.
    length = 0;
    if (left >= 3 && b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF) {
        length = 3;
        return "UTF-8";
    }
    if (left >= 2 && b[0] == 0xFF && b[1] == 0xFE) {
        length = 2;
        return "UTF-16LE";
    }
    if (left >= 2 && b[0] == 0xFE && b[1] == 0xFF) {
        length = 2;
        return "UTF-16BE";
    }
    return std::string();
}

// The charset named by "charset=" in a meta element's content value.
std::string charsetInContent(const Str& content)
{
    const int at = content.find("charset", 0, 0, 0);
    if (at < 0)
        return std::string();
    // This skips the seven letters of "charset", so "text/html; charset = 'utf-8'" yields utf-8,
    // while no '=' after it yields nothing.
    const char* p = static_cast<const char*>(content) + at + 7;
    while (*p == ' ' || *p == '\t')
        p++;
    if (*p != '=')
        return std::string();
    p++;
    while (*p == ' ' || *p == '\t' || *p == '"' || *p == '\'')
        p++;
    const char* stop = p;
    while (*stop && *stop != ';' && *stop != ' ' && *stop != '\t' && *stop != '"' && *stop != '\'')
        stop++;
    return std::string(p, static_cast<size_t>(stop - p));
}

// The charset label of the first meta element that declares one.
std::string metaCharset(const char* body, int length)
{
    // The copy ends the text after at most kMetaWindow bytes, so the scanner never sees a tag past
    // the window.
    const std::string window(body, static_cast<size_t>(length < kMetaWindow ? length : kMetaWindow));
    const Str text(window.c_str());
    HtmlToken token;
    ObjList<Str> names;
    ObjList<Str> values;
    Str value;
    for (int at = HtmlScanner::nextTag(text, 0, token); at >= 0;
         at = HtmlScanner::nextTag(text, token.tagEnd + 1, token)) {
        if (token.code != HtmlScanner::kMeta || token.isEndTag || !token.hasAttributes)
            continue;
        names.clear();
        values.clear();
        HtmlScanner::parseAttributes(text, token.attrStart, token.attrEnd, names, values);
        // A charset attribute wins over http-equiv in the same element; an http-equiv content that
        // names no charset lets later meta elements be tried.
        if (HtmlScanner::getAttribute(names, values, "charset", value))
            return std::string(value);
        if (HtmlScanner::getAttribute(names, values, "http-equiv", value) && value.icmp("content-type") == 0
            && HtmlScanner::getAttribute(names, values, "content", value)) {
            const std::string label = charsetInContent(value);
            if (!label.empty())
                return label;
        }
    }
    return std::string();
}

// A declaration inside the page that names UTF-16 cannot be right, since it
// was read as ASCII; browsers take UTF-8 then.
std::string declaredInPage(const char* body, int length)
{
    const std::string charset = canonicalCharset(metaCharset(body, length));
    return isUtf16Charset(charset) ? std::string("UTF-8") : charset;
}

// pageCharset, told when the caller has found the whole response valid
// UTF-8 already (`validWhole` 1), so the body need not be checked again.
std::string detectCharset(const Str& response, int validWhole)
{
    const int start = bodyStart(response);
    const char* body = static_cast<const char*>(response) + start;
    const int length = response.len() - start;
    int markLength = 0;
    std::string charset = byteOrderMark(body, length, markLength);
    if (charset.empty())
        charset = canonicalCharset(responseCharset(response));
    if (charset.empty())
        charset = declaredInPage(body, length);
    if (charset.empty()) {
        // pageCharset passes -1, so the body alone is checked; a body that is valid while its head
        // is not still counts as UTF-8.
        const bool valid = validWhole == 1 || isValidUtf8(body, static_cast<size_t>(length));
        charset = valid ? "UTF-8" : "WINDOWS-1252";
    }
    return charset;
}

} // namespace

std::string pageCharset(const Str& response)
{
    return detectCharset(response, -1);
}

bool pageAsUtf8(const Str& response, Str& out)
{
    const int start = bodyStart(response);
    const char* text = response;
    const char* body = text + start;
    const int length = response.len() - start;
    int markLength = 0;
    // Only the mark's length is used here; detectCharset finds the same mark again to get the
    // charset.
    byteOrderMark(body, length, markLength);
    const bool valid = isValidUtf8(text, static_cast<size_t>(response.len()));
    const std::string charset = detectCharset(response, valid ? 1 : 0);
    // No change is needed only when the whole response, head included, is valid UTF-8 and has no
    // mark to drop.
    if (charset == "UTF-8" && markLength == 0 && valid)
        return false;
    std::string converted;
    // This leaves a sixteenth of the body plus 64 bytes of room for growth: a 16,000-byte body
    // adds 1,000.
    converted.reserve(static_cast<size_t>(response.len()) + static_cast<size_t>(length) / 16 + 64);
    appendAsUtf8(converted, text, static_cast<size_t>(start), "UTF-8");
    appendAsUtf8(converted, body + markLength, static_cast<size_t>(length - markLength), charset);
    out = converted.c_str();
    return true;
}

Str pageTextUtf8(const Str& response)
{
    Str converted;
    return pageAsUtf8(response, converted) ? converted : response;
}

Str pageBodyUtf8(const Str& response)
{
    const Str text = pageTextUtf8(response);
    const int start = responseBodyStart(text);
    Str body;
    // A start of 0 takes the whole text as the body; a start at the very end leaves the body
    // empty.
    if (start == 0)
        body = text;
    else if (start < text.len())
        text.substr(start, body);
    return body;
}
