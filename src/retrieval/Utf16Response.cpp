#include "retrieval/Utf16Response.h"

#include "foundation/TextEncoding.h"
#include "retrieval/ContentType.h"

#include <cstring>

namespace {

// Where the body starts (after the empty line ending the head), or 0 when
// the head is not complete.
size_t bodyOffset(const char* bytes, size_t length)
{
    if (length < 5 || std::memcmp(bytes, "HTTP/", 5) != 0)
        return 0;
    for (size_t i = 0; i + 1 < length; i++) {
        if (bytes[i] != '\n')
            continue;
        if (bytes[i + 1] == '\n')
            return i + 2;
        if (i + 2 < length && bytes[i + 1] == '\r' && bytes[i + 2] == '\n')
            return i + 3;
    }
    return 0;
}

// The UTF-16 converter the body is in, and the length of its byte-order
// mark; empty when it is not UTF-16.
std::string utf16Charset(const char* bytes, size_t length, size_t body, size_t& markLength)
{
    markLength = 0;
    const auto* b = reinterpret_cast<const unsigned char*>(bytes + body);
    if (length - body >= 2 && b[0] == 0xFF && b[1] == 0xFE) {
        markLength = 2;
        return "UTF-16LE";
    }
    if (length - body >= 2 && b[0] == 0xFE && b[1] == 0xFF) {
        markLength = 2;
        return "UTF-16BE";
    }
    const std::string declared = canonicalCharset(headCharset(bytes, body));
    return isUtf16Charset(declared) ? declared : std::string();
}

} // namespace

bool hasUtf16Body(const char* bytes, size_t length)
{
    const size_t body = bodyOffset(bytes, length);
    size_t markLength = 0;
    return body > 0 && !utf16Charset(bytes, length, body, markLength).empty();
}

std::string utf16BodyAsUtf8(const char* bytes, size_t length)
{
    const size_t body = bodyOffset(bytes, length);
    size_t markLength = 0;
    const std::string charset = body > 0 ? utf16Charset(bytes, length, body, markLength) : std::string();
    // Any other response is text up to its first zero byte.
    std::string out(bytes, strnlen(bytes, charset.empty() ? length : body));
    if (charset.empty())
        return out;
    out += "\xEF\xBB\xBF";
    appendAsUtf8(out, bytes + body + markLength, length - body - markLength, charset);
    return out;
}
