#pragma once

// Str: the single text type of Trellisway. A growable, NUL-terminated byte
// string (single-byte characters, never an embedded NUL) with value
// semantics, plus the searching, splitting, trimming, quoting, line and codec
// operations the scanner, the URL parser, the rating parser and Find use.
//
// Conventions shared by every operation:
// - Positions are 0-based; a range is an offset and a count.
// - Out-of-range positions make editing operations do nothing (or produce an
//   empty result); searches report absence as -1.
// - Text searches take (start, exact, word): `exact` non-zero compares bytes
//   exactly, zero folds ASCII letters to lower case; `word` non-zero requires
//   a word separator (or the string's edge) on both sides of the match. The
//   separators are space, tab, LF, CR and , . ? ! : ; "
// - Every operation is safe when its argument is this string itself or points
//   into its text (s = s, s.cat(s), s.insert(s, 1), ...).

#include <cstdarg>
#include <iosfwd>

template <class T> class ObjList;

class Str {
public:
    // Construction, assignment and conversion.
    Str();
    Str(const char* s); // null gives an empty string
    Str(const Str& s);
    Str(Str&& s) noexcept;
    ~Str();

    void clear(); // frees the buffer; length and capacity become 0

    Str& cpy(const char* s);
    Str& cpy(const Str& s);
    Str& operator=(const char* s);
    Str& operator=(const Str& s);
    Str& operator=(Str&& s) noexcept;
    Str& operator=(char c); // the one character c; '\0' gives an empty string
    Str& operator=(int n); // decimal text of n

    // Leading decimal integer by the rules of atoi (leading white space,
    // optional sign, digits up to the first non-digit; 0 when there is none).
    // Values beyond the int range saturate at INT_MAX / INT_MIN.
    operator int() const;

    // The text; never null (an empty string yields a shared static "").
    operator const char*() const { return buf(); }

    int len() const { return m_len; }

    // Character i sign-extended; the caller keeps i within 0..len()-1.
    int operator[](int i) const { return static_cast<signed char>(buf()[i]); }

    // Overwrites character pos when 0 <= pos < len(); otherwise nothing.
    // Writing '\0' cuts the string at pos.
    void setchar(int pos, int c);

    Str& cat(const char* s);
    Str& cat(const Str& s);

    Str& upper(); // ASCII letters only
    Str& lower();

    // Comparison: 0 equal, negative when this string sorts first, positive
    // when it sorts after (all of these return exactly -1, 0 or 1). Bytes
    // compare as unsigned values; the i-forms fold ASCII letters to lower case;
    // the n-forms compare at most the first n characters.
    int cmp(const Str& s) const;
    int cmp(const char* s) const;
    int icmp(const Str& s) const;
    int icmp(const char* s) const;
    int ncmp(const Str& s, int n) const;
    int ncmp(const char* s, int n) const;
    int nicmp(const Str& s, int n) const;
    int nicmp(const char* s, int n) const;

    friend bool operator==(const Str& a, const Str& b) { return a.cmp(b) == 0; }
    friend bool operator==(const Str& a, const char* b) { return a.cmp(b) == 0; }
    // Writes the text (both conversions would otherwise make << ambiguous).
    friend std::ostream& operator<<(std::ostream& os, const Str& s);

    // Searching; each returns the index of the match's first character or -1.
    // An empty pattern never matches. find starts at `start` (a negative start
    // counts as 0); findr's `start` is the highest position at which a match
    // may begin, a negative or too large one meaning "from the end".
    int find(const char* pat, int start = 0, int exact = 1, int word = 0) const;
    int find(const Str& pat, int start = 0, int exact = 1, int word = 0) const;
    int find(char c, int start = 0, int exact = 1) const;
    int findr(const char* pat, int start = -1, int exact = 1, int word = 0) const;
    int findr(const Str& pat, int start = -1, int exact = 1, int word = 0) const;
    int findr(char c, int start = -1, int exact = 1) const;

    // Extraction and editing. A range (off, n) is valid when n >= 1, off >= 0
    // and off + n <= len().
    // substr: out is cleared, then receives the range when it is valid.
    void substr(int off, int n, Str& out) const;
    void substr(int off, Str& out) const; // the rest from off
    // extract: as substr; with remove non-zero a valid range is also cut out.
    void extract(int off, int n, Str& out, int remove);
    void extract(int off, Str& out, int remove);
    void collapse(int off, int n); // removes a valid range, else nothing
    // 0 clears; 0 < n < len() cuts to n characters; anything else: no change.
    void truncate(int n);
    // Inserts s before character pos (pos == len() appends); nothing when s
    // is empty or pos is outside 0..len().
    void insert(const char* s, int pos);
    void insert(const Str& s, int pos);
    // Replaces every occurrence of `from` (exact case) by `to`, searching
    // again at the start of each inserted text, so a replacement's result is
    // itself subject to replacement ("ab" -> "a" turns "abbb" into "a"). When
    // `to` contains `from` that rule would never end; the search then resumes
    // after the inserted text instead.
    void substitute(const Str& from, const Str& to);
    // substitute(from[i], to[i]) for each i in order, when both lists have the
    // same count; otherwise nothing.
    void substitute(const ObjList<Str>& from, const ObjList<Str>& to);
    // Trims white space (space, tab, LF, CR), removes one matching pair of
    // enclosing ' or " quotes and the white space inside them, then turns any
    // tab, LF or CR left inside into a space.
    Str& strip();
    // An empty string becomes ""; a text containing space, tab, ", ' or LF is
    // wrapped in double quotes, or in single quotes when it contains a ".
    Str& quote();
    // Replaces the text by the printf-formatted text, cut at 1023 characters.
    // Returns the number of characters formatted (at most 1023), or -1 when
    // the format fails (the string is then empty).
    int printf(const char* format, ...) __attribute__((format(printf, 2, 3)));

    // Lines end at CR, LF or CR LF. An empty string has 1 line; a line end as
    // the last character counts the empty line after it.
    int getnumlines() const;
    // Line n (0-based) without its line end; empty when n is out of range.
    void getline(int n, Str& out) const;

    // Codecs, in place. Base64 uses the alphabet
    // "ABCDEFGHIJKLNMOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/"
    // (N before M), so it interoperates only with itself.
    void encode64();
    // Returns 0 on success and 1 when the length is not a multiple of four;
    // on failure the string is unchanged. Characters outside the alphabet
    // (including '=') count as 0; the result ends at its first zero byte.
    int decode64();
    // Replaces HTML character references (&name; from the built-in table and
    // decimal &#n;) by their byte. A reference may be at most 32 characters
    // long; a reference without a value, or whose byte would be 0, stays text.
    void decodeISO();

private:
    // Shared texts keep their characters in the same allocation as their
    // bookkeeping and lend them to a Str that is only ever read.
    friend class SharedText;

    void init();
    const char* buf() const { return m_buf ? m_buf : s_empty; }
    void append(const char* s);
    void append(const char* s, int n);
    void realloc(int need);
    bool owns(const char* p) const { return m_buf && p >= m_buf && p < m_buf + m_cap; }

    static const char s_empty[1];

    int m_len; // characters before the terminating NUL
    int m_cap; // bytes in m_buf, a multiple of 8; 0 when m_buf is null
    char* m_buf; // owned, NUL-terminated, or null
};
