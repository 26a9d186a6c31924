/*
 * Reads JSON forward over a `string_view`, with `m_at` as the byte offset. `take` and `next` skip
 * whitespace before looking. The first `fail` records a problem with its offset, and after that
 * `next` and `atEnd` report false, so reading stops. `readString` decodes escapes into UTF-8.
 * `skipValue` walks over any value, up to a nesting limit, without keeping it.
 */
#include "core/linkcheck/JsonCursor.h"

#include <cstring>

bool JsonCursor::fail(const std::string& what)
{
    // Only the first problem is kept, such as "at byte 42: expected ':'"; later failures just
    // return false.
    if (m_problem.empty())
        m_problem = "at byte " + std::to_string(m_at) + ": " + what;
    return false;
}

void JsonCursor::skipSpace()
{
    // `strchr` also matches the terminator for '\0', so the explicit test keeps NUL bytes from
    // counting as whitespace.
    while (m_at < m_text.size() && std::strchr(" \t\r\n", m_text[m_at]) && m_text[m_at] != '\0')
        ++m_at;
}

bool JsonCursor::next(char c)
{
    skipSpace();
    // Once failed, the cursor matches nothing, so every caller's loop ends.
    return !failed() && m_at < m_text.size() && m_text[m_at] == c;
}

bool JsonCursor::take(char c, bool required)
{
    if (next(c)) {
        ++m_at;
        return true;
    }
    // When not required, a miss records nothing, which lets callers test for optional punctuation.
    return required ? fail(std::string("expected '") + c + "'") : false;
}

bool JsonCursor::atEnd()
{
    skipSpace();
    return !failed() && m_at == m_text.size();
}

void JsonCursor::appendUtf8(std::string& out, unsigned code)
{
    // Ranges select 1 to 4 bytes; for example, 0xE9 gives C3 A9.
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

bool JsonCursor::readHex4(unsigned& value)
{
    // Fewer than four bytes left is a problem before any digit is read.
    if (m_text.size() - m_at < 4)
        return fail("expected four hex digits");
    value = 0;
    for (int i = 0; i < 4; ++i) {
        const char c = m_text[m_at++];
        const int digit = c >= '0' && c <= '9' ? c - '0'
            : c >= 'a' && c <= 'f'             ? c - 'a' + 10
            : c >= 'A' && c <= 'F'             ? c - 'A' + 10
                                               : -1;
        if (digit < 0)
            return fail("expected a hex digit");
        // Four digits build the value, so "00e9" gives 233.
        value = value * 16 + static_cast<unsigned>(digit);
    }
    return true;
}

// After the backslash.
bool JsonCursor::readEscape(std::string& out)
{
    if (m_at >= m_text.size())
        return fail("unfinished escape");
    const char c = m_text[m_at++];
    static const char kFrom[] = "\"\\/bfnrt";
    static const char kTo[] = "\"\\/\b\f\n\r\t";
    // The same '\0' guard applies here. `kTo` holds the decoded character at the same index as its
    // letter in `kFrom`.
    if (const char* found = c != '\0' ? std::strchr(kFrom, c) : nullptr) {
        out += kTo[found - kFrom];
        return true;
    }
    if (c != 'u')
        return fail("unknown escape");
    unsigned code = 0;
    if (!readHex4(code))
        return false;
    if (code >= 0xD800 && code < 0xDC00 && m_text.substr(m_at, 2) == "\\u") {
        const size_t pairAt = m_at;
        m_at += 2;
        unsigned low = 0;
        if (!readHex4(low))
            return false;
        if (low >= 0xDC00 && low < 0xE000)
            code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
        else
            m_at = pairAt; // a lone high surrogate; the next escape stands alone
    }
    // Any surrogate left unpaired becomes U+FFFD.
    appendUtf8(out, code >= 0xD800 && code < 0xE000 ? 0xFFFD : code);
    return true;
}

bool JsonCursor::readString(std::string& out)
{
    out.clear();
    // `take` already recorded "expected '\"'", so this second `fail` only returns false.
    if (!take('"'))
        return fail("expected a string");
    while (m_at < m_text.size()) {
        const char c = m_text[m_at++];
        if (c == '"')
            return true;
        // Raw bytes below 0x20 must be escaped in JSON strings, so they are refused.
        if (static_cast<unsigned char>(c) < 0x20)
            return fail("control character in a string");
        if (c == '\\') {
            if (!readEscape(out))
                return false;
        } else {
            out += c;
        }
    }
    return fail("unfinished string");
}

bool JsonCursor::skipLiteral()
{
    const size_t start = m_at;
    // The scan collects characters that can occur in `true`, `false`, `null` or a number, then
    // judges the word as a whole.
    while (
        m_at < m_text.size() && m_text[m_at] != '\0' && std::strchr("+-.0123456789Eaeflnrstu", m_text[m_at]))
        ++m_at;
    const std::string_view word = m_text.substr(start, m_at - start);
    if (word.empty())
        return fail("expected a value");
    if (word == "true" || word == "false" || word == "null")
        return true;
    // A number is checked only for its characters, not for its form.
    return word.find_first_not_of("+-.0123456789Ee") == std::string_view::npos ? true
                                                                               : fail("expected a value");
}

bool JsonCursor::skipValue(int depth)
{
    // The limit bounds recursion; depth counts nested arrays and objects.
    if (depth >= kMaxDepth)
        return fail("nested too deeply");
    std::string ignored;
    if (next('"'))
        return readString(ignored);
    const bool object = next('{');
    if (!object && !next('['))
        return skipLiteral();
    const char close = object ? '}' : ']';
    // `next` only peeked, so the opening bracket is consumed here.
    ++m_at;
    if (take(close, false))
        return true;
    do {
        // Object members need a string name and a colon before the value; array elements are just
        // values.
        if (object && (!readString(ignored) || !take(':')))
            return false;
        if (!skipValue(depth + 1))
            return false;
    } while (take(',', false));
    return take(close);
}
