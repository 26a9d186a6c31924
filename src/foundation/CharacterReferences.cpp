#include "foundation/CharacterReferences.h"

#include "foundation/HexDigit.h"
#include "foundation/HtmlEntityTable.h"
#include "foundation/TextEncoding.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

// The longest name of the table, ';' included.
constexpr size_t kLongestName = 32;
// The longest name that works without ';'.
constexpr size_t kLongestLegacyName = 6;

bool isAsciiAlnum(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// The table's entry for exactly the `length` bytes at `name`, or null.
const HtmlEntity* lookupEntity(const char* name, size_t length)
{
    int lo = 0;
    int hi = kHtmlEntityCount - 1;
    while (lo <= hi) {
        const int mid = (lo + hi) / 2;
        const char* entry = kHtmlEntities[mid].name;
        int c = std::strncmp(name, entry, length);
        if (c == 0 && entry[length] != '\0')
            c = -1;
        if (c == 0)
            return &kHtmlEntities[mid];
        if (c < 0)
            hi = mid - 1;
        else
            lo = mid + 1;
    }
    return nullptr;
}

// A numeric reference at p ("&#" seen, `left` bytes from the '&'): its code
// point and how many bytes it takes, or 0 bytes when it is none. The ';' is
// optional, as in HTML; digits beyond the range keep the value out of range.
size_t numericReference(const char* p, size_t left, uint32_t& cp)
{
    size_t i = 2;
    const bool hex = i < left && (p[i] == 'x' || p[i] == 'X');
    if (hex)
        i++;
    const size_t digitsStart = i;
    uint32_t value = 0;
    for (; i < left; i++) {
        const int d = hex ? hexDigitValue(p[i]) : (p[i] >= '0' && p[i] <= '9' ? p[i] - '0' : -1);
        if (d < 0)
            break;
        value = value > 0x10FFFF ? value : value * (hex ? 16 : 10) + static_cast<uint32_t>(d);
    }
    if (i == digitsStart)
        return 0;
    if (i < left && p[i] == ';')
        i++;
    if (value >= 0x80 && value < 0xA0)
        value = windows1252CodePoint(static_cast<unsigned char>(value));
    cp = value;
    return i;
}

// A named reference at p ('&' seen, `left` bytes from it): its entry and how
// many bytes it takes, or null. A name with ';' is matched whole; otherwise
// the longest legacy name that starts the text.
const HtmlEntity* namedReference(const char* p, size_t left, ReferenceContext context, size_t& taken)
{
    size_t n = 1;
    while (n < left && n <= kLongestName && isAsciiAlnum(p[n]))
        n++;
    if (n < left && p[n] == ';') {
        if (const HtmlEntity* e = lookupEntity(p + 1, n)) {
            taken = n + 1;
            return e;
        }
    }
    for (size_t length = std::min(n - 1, kLongestLegacyName); length >= 2; length--) {
        const HtmlEntity* e = lookupEntity(p + 1, length);
        if (!e)
            continue;
        const size_t end = 1 + length;
        if (context == ReferenceContext::Attribute && end < left && (isAsciiAlnum(p[end]) || p[end] == '='))
            return nullptr;
        taken = end;
        return e;
    }
    return nullptr;
}

} // namespace

void appendDecodedReferences(
    const char* text, size_t length, std::string& out, ReferenceContext context, size_t limit)
{
    const size_t startSize = out.size();
    size_t i = 0;
    while (i < length && out.size() - startSize < limit) {
        const void* amp = std::memchr(text + i, '&', length - i);
        const size_t next = amp ? static_cast<size_t>(static_cast<const char*>(amp) - text) : length;
        const size_t room = limit - (out.size() - startSize);
        out.append(text + i, std::min(next - i, room));
        i = next;
        if (i >= length || out.size() - startSize >= limit)
            break;
        const char* p = text + i;
        const size_t left = length - i;
        size_t taken = 0;
        if (left > 2 && p[1] == '#') {
            uint32_t cp = 0;
            taken = numericReference(p, left, cp);
            if (taken > 0)
                appendUtf8(out, cp);
        } else if (const HtmlEntity* e = namedReference(p, left, context, taken)) {
            out.append(e->text);
        }
        if (taken == 0) {
            out.push_back('&');
            taken = 1;
        }
        i += taken;
    }
}

Str decodeReferences(const Str& text, ReferenceContext context)
{
    const char* p = text;
    if (!std::memchr(p, '&', static_cast<size_t>(text.len())))
        return text;
    std::string out;
    out.reserve(static_cast<size_t>(text.len()));
    appendDecodedReferences(p, static_cast<size_t>(text.len()), out, context);
    return Str(out.c_str());
}
