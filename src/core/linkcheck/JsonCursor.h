#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// A reader that walks a JSON text (RFC 8259) token by token, for readers
// that know the shape they expect and skip what they do not know. The first
// problem stops it: every later step fails, and problem() says what was
// expected at which byte. Nesting is bounded (kMaxDepth) and a string grows
// at most to the length of the text, so any input is read in linear time.
class JsonCursor {
public:
    static constexpr int kMaxDepth = 64;

    explicit JsonCursor(std::string_view text)
        : m_text(text)
    {
    }

    // Consumes `c` (after white space) when it comes next; else false, and
    // with `required` a problem ("expected ...").
    bool take(char c, bool required = true);
    // True when the next character (after white space) is `c`.
    bool next(char c);
    // A string with its escapes decoded; \u escapes and surrogate pairs as
    // UTF-8, a lone surrogate as U+FFFD.
    bool readString(std::string& out);
    // Any one value, also a nested one up to kMaxDepth.
    bool skipValue(int depth = 0);
    // Only white space is left.
    bool atEnd();

    bool failed() const { return !m_problem.empty(); }
    // "at byte 17: expected ':'"; empty while nothing went wrong.
    const std::string& problem() const { return m_problem; }
    bool fail(const std::string& what);

private:
    void skipSpace();
    bool readEscape(std::string& out);
    bool readHex4(unsigned& value);
    bool skipLiteral();
    static void appendUtf8(std::string& out, unsigned code);

    std::string_view m_text;
    size_t m_at = 0;
    std::string m_problem;
};
