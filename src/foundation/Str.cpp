/*
 * Implements Str, a heap-backed byte string that always keeps a NUL after its text and whose
 * length ends at the first zero byte, together with comparison, search, editing, line access, a
 * Base64 codec and a character-reference decoder. All growth goes through realloc and append,
 * which keep room for the terminating NUL. Operations that build a new text (substr, getline,
 * extract, the codecs) assemble it in a local Str and move it into place, so an argument may alias
 * the string itself. Comparisons share compareText, and the pattern searches that are not plain
 * exact ones share matchesAt.
 */
#include "foundation/Str.h"

#include "foundation/ObjList.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ostream>
#include <utility>

const char Str::s_empty[1] = { 0 };

namespace {

// ASCII-only folding: 'Q' (81) becomes 'q' (113), and bytes above 127 are returned unchanged.
int foldChar(int c)
{
    return (c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c;
}

// A nonzero exact compares raw bytes. Otherwise both bytes are folded, after being cast to
// unsigned char so that high bytes never land in the A-Z range.
bool sameChar(char a, char b, int exact)
{
    if (a == b)
        return true;
    return !exact && foldChar(static_cast<unsigned char>(a)) == foldChar(static_cast<unsigned char>(b));
}

// Only these bound a whole-word match. '-' or '/' count as part of a word, so in "a-b" there is no
// word "a".
bool isWordSeparator(char c)
{
    switch (c) {
    case ' ':
    case '\t':
    case '\n':
    case '\r':
    case ',':
    case '.':
    case '?':
    case '!':
    case ':':
    case ';':
    case '"':
        return true;
    default:
        return false;
    }
}

// Whether the m characters of pat stand at position p of text (of length
// len) under the case rule, and, for a whole-word search, are bounded by word
// separators or the ends of the text.
bool matchesAt(const char* text, int len, int p, const char* pat, int m, int exact, int word)
{
    if (word && p > 0 && !isWordSeparator(text[p - 1]))
        return false;
    for (int i = 0; i < m; i++) {
        if (!sameChar(text[p + i], pat[i], exact))
            return false;
    }
    // The end of the text counts as a right boundary, just as position 0 counts as a left one.
    return !(word && p + m < len && !isWordSeparator(text[p + m]));
}

// Vertical tab and form feed are not stripped.
bool isStripSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

int sign(int v)
{
    return v < 0 ? -1 : (v > 0 ? 1 : 0);
}

// Compares at most n characters (n < 0: no limit) as unsigned bytes,
// optionally folding ASCII letters; returns -1, 0 or 1.
int compareText(const char* a, const char* b, int n, bool fold)
{
    // A null b compares as the empty text, while a must point at a NUL-terminated text.
    if (!b)
        b = "";
    for (int i = 0; n < 0 || i < n; i++) {
        int ca = static_cast<unsigned char>(a[i]);
        int cb = static_cast<unsigned char>(b[i]);
        if (fold) {
            ca = foldChar(ca);
            cb = foldChar(cb);
        }
        // The sign is returned, not the distance, so "b" against "a" gives 1 rather than the byte
        // difference.
        if (ca != cb)
            return sign(ca - cb);
        // Both texts ended together, so with n < 0 the loop always stops here or at a difference.
        if (ca == 0)
            return 0;
    }
    return 0;
}

// atoi's rules (leading white space, optional sign, decimal digits up to the
// first non-digit) without its undefined behaviour on overflow: values beyond
// the int range saturate.
int parseInt(const char* p)
{
    // Skips space and '\t' through '\r' (tab, newline, vertical tab, form feed, carriage return).
    while (*p == ' ' || (*p >= '\t' && *p <= '\r'))
        p++;
    bool negative = false;
    if (*p == '+' || *p == '-')
        negative = *p++ == '-';
    long long v = 0;
    // The negative limit is 2147483648, so "-2147483648" yields INT_MIN exactly, while
    // "99999999999" saturates at INT_MAX.
    const long long limit = negative ? -static_cast<long long>(INT_MIN) : INT_MAX;
    for (; *p >= '0' && *p <= '9'; p++) {
        v = v * 10 + (*p - '0');
        // Clamping each step keeps v at or below 2^31, so v * 10 + 9 can never overflow long long.
        if (v > limit) {
            v = limit; // keep consuming digits, the value stays saturated
        }
    }
    return static_cast<int>(negative ? -v : v);
}

// The Base64 alphabet; N and M are swapped against the usual order.
const char kBase64[] = "ABCDEFGHIJKLNMOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// One named reference and the single byte it decodes to.
struct Entity {
    const char* text;
    unsigned char value;
};

// Named character references, matched with exact case.
const Entity kEntities[] = {
    // HTML 4 Latin-1 set, ISO 8859-1 160..255.
    { "&nbsp;", 160 },
    { "&iexcl;", 161 },
    { "&cent;", 162 },
    { "&pound;", 163 },
    { "&curren;", 164 },
    { "&yen;", 165 },
    { "&brvbar;", 166 },
    { "&sect;", 167 },
    { "&uml;", 168 },
    { "&copy;", 169 },
    { "&ordf;", 170 },
    { "&laquo;", 171 },
    { "&not;", 172 },
    { "&shy;", 173 },
    { "&reg;", 174 },
    { "&macr;", 175 },
    { "&deg;", 176 },
    { "&plusmn;", 177 },
    { "&sup2;", 178 },
    { "&sup3;", 179 },
    { "&acute;", 180 },
    { "&micro;", 181 },
    { "&para;", 182 },
    { "&middot;", 183 },
    { "&cedil;", 184 },
    { "&sup1;", 185 },
    { "&ordm;", 186 },
    { "&raquo;", 187 },
    { "&frac14;", 188 },
    { "&frac12;", 189 },
    { "&frac34;", 190 },
    { "&iquest;", 191 },
    { "&Agrave;", 192 },
    { "&Aacute;", 193 },
    { "&Acirc;", 194 },
    { "&Atilde;", 195 },
    { "&Auml;", 196 },
    { "&Aring;", 197 },
    { "&AElig;", 198 },
    { "&Ccedil;", 199 },
    { "&Egrave;", 200 },
    { "&Eacute;", 201 },
    { "&Ecirc;", 202 },
    { "&Euml;", 203 },
    { "&Igrave;", 204 },
    { "&Iacute;", 205 },
    { "&Icirc;", 206 },
    { "&Iuml;", 207 },
    { "&ETH;", 208 },
    { "&Ntilde;", 209 },
    { "&Ograve;", 210 },
    { "&Oacute;", 211 },
    { "&Ocirc;", 212 },
    { "&Otilde;", 213 },
    { "&Ouml;", 214 },
    { "&times;", 215 },
    { "&Oslash;", 216 },
    { "&Ugrave;", 217 },
    { "&Uacute;", 218 },
    { "&Ucirc;", 219 },
    { "&Uuml;", 220 },
    { "&Yacute;", 221 },
    { "&THORN;", 222 },
    { "&szlig;", 223 },
    { "&agrave;", 224 },
    { "&aacute;", 225 },
    { "&acirc;", 226 },
    { "&atilde;", 227 },
    { "&auml;", 228 },
    { "&aring;", 229 },
    { "&aelig;", 230 },
    { "&ccedil;", 231 },
    { "&egrave;", 232 },
    { "&eacute;", 233 },
    { "&ecirc;", 234 },
    { "&euml;", 235 },
    { "&igrave;", 236 },
    { "&iacute;", 237 },
    { "&icirc;", 238 },
    { "&iuml;", 239 },
    { "&eth;", 240 },
    { "&ntilde;", 241 },
    { "&ograve;", 242 },
    { "&oacute;", 243 },
    { "&ocirc;", 244 },
    { "&otilde;", 245 },
    { "&ouml;", 246 },
    { "&divide;", 247 },
    { "&oslash;", 248 },
    { "&ugrave;", 249 },
    { "&uacute;", 250 },
    { "&ucirc;", 251 },
    { "&uuml;", 252 },
    { "&yacute;", 253 },
    { "&thorn;", 254 },
    { "&yuml;", 255 },
    // Further Latin-1 names.
    { "&brkbar;", 166 },
    { "&die;", 168 },
    { "&hibar;", 175 },
    { "&half;", 189 },
    { "&angst;", 197 },
    { "&Dstrok;", 208 },
    // ASCII names.
    { "&sp;", 32 },
    { "&blank;", 32 },
    { "&excl;", 33 },
    { "&quot;", 34 },
    { "&num;", 35 },
    { "&dollar;", 36 },
    { "&percnt;", 37 },
    { "&amp;", 38 },
    { "&apos;", 39 },
    { "&lpar;", 40 },
    { "&rpar;", 41 },
    { "&ast;", 42 },
    { "&plus;", 43 },
    { "&comma;", 44 },
    { "&hyphen;", 45 },
    { "&minus;", 45 },
    { "&dash;", 45 },
    { "&period;", 46 },
    { "&sol;", 47 },
    { "&colon;", 58 },
    { "&semi;", 59 },
    { "&lt;", 60 },
    { "&equals;", 61 },
    { "&gt;", 62 },
    { "&quest;", 63 },
    { "&commat;", 64 },
    { "&lsqb;", 91 },
    { "&bsol;", 92 },
    { "&rsqb;", 93 },
    { "&circ;", 94 },
    { "&caret;", 94 },
    { "&lowbar;", 95 },
    { "&grave;", 96 },
    { "&lcub;", 123 },
    { "&verbar;", 124 },
    { "&rcub;", 125 },
    { "&tilde;", 126 },
    { "&sim;", 126 },
};
// Pins the entry count, so an entry lost or duplicated while the table is edited fails the build.
static_assert(sizeof(kEntities) / sizeof(kEntities[0]) == 140);

// The value of the character reference ref[0..n) (from '&' to ';'
// inclusive), or 0 when it has none.
int referenceValue(const char* ref, int n)
{
    // Anything shorter, such as "&;", has room for no name.
    if (n < 3)
        return 0;
    // "&#65;" parses "65;", and parseInt stops at ';' and gives 65. A hex form like "&#x41;" stops
    // at 'x' and gives 0.
    if (ref[1] == '#') {
        // The digits end at the ';' at the latest, so parsing stays inside.
        return parseInt(ref + 2);
    }
    // A linear scan needing both exact length and exact case, so "&AMP;" finds nothing.
    for (const Entity& e : kEntities) {
        if (static_cast<int>(std::strlen(e.text)) == n && std::memcmp(e.text, ref, n) == 0)
            return e.value;
    }
    return 0;
}

} // namespace

// ---------------------------------------------------------------------------
// Storage

Str::Str()
{
    // An empty Str owns no buffer; one is allocated on the first append.
    init();
}

Str::Str(const char* s)
{
    init();
    // A null s leaves the string empty.
    append(s);
}

Str::Str(const Str& s)
{
    init();
    // Only the m_len bytes of text are copied; capacity is rounded afresh rather than taken from
    // s.
    append(s.m_buf, s.m_len);
}

Str::Str(Str&& s) noexcept
{
    // After init and the swaps, s is left empty with no buffer and this string holds its buffer.
    init();
    std::swap(m_len, s.m_len);
    std::swap(m_cap, s.m_cap);
    std::swap(m_buf, s.m_buf);
}

Str::~Str()
{
    // The buffer always comes from std::realloc, so std::free matches it, and freeing null does
    // nothing.
    std::free(m_buf);
}

void Str::init()
{
    m_len = 0;
    m_cap = 0;
    m_buf = nullptr;
}

void Str::clear()
{
    std::free(m_buf);
    init();
}

// Makes the buffer hold at least `need` bytes: the need rounded up to a
// multiple of 8, exactly, with the new bytes zeroed. std::realloc keeps the
// text and can often grow large buffers in place, which keeps appending in
// large pieces cheap.
void Str::realloc(int need)
{
    if (need <= m_cap)
        return;
    // For example, need 13 gives 16 and need 16 stays 16.
    int cap = (need + 7) & ~7;
    // With m_buf null this acts as a first allocation.
    char* p = static_cast<char*>(std::realloc(m_buf, cap));
    // Callers never see a failed growth: allocation failure ends the process.
    if (!p)
        std::abort();
    // Only the bytes beyond the old capacity are zeroed; the text and its NUL keep their place.
    std::memset(p + m_cap, 0, cap - m_cap);
    m_buf = p;
    m_cap = cap;
}

void Str::append(const char* s)
{
    if (s)
        append(s, static_cast<int>(std::strlen(s)));
}

// Appends the n bytes at s (which hold no NUL); s may point into this text.
void Str::append(const char* s, int n)
{
    if (!s || n <= 0)
        return;
    // Growing may move the buffer, so a source inside it is rebased by its offset. For example,
    // appending the string to itself.
    if (owns(s)) {
        const int off = static_cast<int>(s - m_buf);
        realloc(m_len + n + 1);
        s = m_buf + off;
    } else {
        realloc(m_len + n + 1);
    }
    // The source may lie in the same buffer, hence memmove.
    std::memmove(m_buf + m_len, s, n);
    m_len += n;
    // The +1 reserved in realloc holds this terminator.
    m_buf[m_len] = 0;
}

Str& Str::cpy(const char* s)
{
    if (owns(s)) {
        // A tail of this very text: move it down instead of freeing it first.
        const int n = static_cast<int>(std::strlen(s));
        // n + 1 moves the NUL too; the capacity stays as it was.
        std::memmove(m_buf, s, n + 1);
        m_len = n;
        return *this;
    }
    clear();
    append(s);
    return *this;
}

Str& Str::cpy(const Str& s)
{
    // Self-assignment must be skipped, because clear would free the source's characters.
    if (this != &s) {
        clear();
        append(s.m_buf, s.m_len);
    }
    return *this;
}

Str& Str::operator=(const char* s)
{
    return cpy(s);
}

Str& Str::operator=(const Str& s)
{
    return cpy(s);
}

Str& Str::operator=(Str&& s) noexcept
{
    if (this != &s) {
        // clear runs before the swap, so s ends up empty and owning nothing.
        clear();
        std::swap(m_len, s.m_len);
        std::swap(m_cap, s.m_cap);
        std::swap(m_buf, s.m_buf);
    }
    return *this;
}

Str& Str::operator=(char c)
{
    // A c of 0 gives an empty text, since append measures with strlen.
    const char text[2] = { c, 0 };
    clear();
    append(text);
    return *this;
}

Str& Str::operator=(int n)
{
    // "-2147483648" takes 11 characters plus the NUL, so 16 bytes always suffice.
    char text[16];
    std::snprintf(text, sizeof text, "%d", n);
    clear();
    append(text);
    return *this;
}

Str::operator int() const
{
    // Non-numeric text gives 0, and "12abc" gives 12.
    return parseInt(buf());
}

void Str::setchar(int pos, int c)
{
    // Only existing characters can be changed, so the text cannot be lengthened this way.
    if (pos < 0 || pos >= m_len)
        return;
    m_buf[pos] = static_cast<char>(c);
    // For example, setchar(1, 0) on "abcd" leaves "a" with length 1.
    if (m_buf[pos] == 0)
        m_len = pos; // the length always ends at the first NUL
}

Str& Str::cat(const char* s)
{
    append(s);
    return *this;
}

Str& Str::cat(const Str& s)
{
    append(s.m_buf, s.m_len);
    return *this;
}

// Only ASCII letters are changed, as in lower.
Str& Str::upper()
{
    for (int i = 0; i < m_len; i++) {
        if (m_buf[i] >= 'a' && m_buf[i] <= 'z')
            m_buf[i] = static_cast<char>(m_buf[i] - ('a' - 'A'));
    }
    return *this;
}

Str& Str::lower()
{
    for (int i = 0; i < m_len; i++)
        m_buf[i] = static_cast<char>(foldChar(static_cast<unsigned char>(m_buf[i])));
    return *this;
}

// ---------------------------------------------------------------------------
// Comparison

int Str::cmp(const Str& s) const
{
    return compareText(buf(), s.buf(), -1, false);
}
int Str::cmp(const char* s) const
{
    return compareText(buf(), s, -1, false);
}
int Str::icmp(const Str& s) const
{
    return compareText(buf(), s.buf(), -1, true);
}
int Str::icmp(const char* s) const
{
    return compareText(buf(), s, -1, true);
}
int Str::ncmp(const Str& s, int n) const
{
    // A count of zero or less compares nothing and reports equal.
    return n <= 0 ? 0 : compareText(buf(), s.buf(), n, false);
}
int Str::ncmp(const char* s, int n) const
{
    return n <= 0 ? 0 : compareText(buf(), s, n, false);
}
int Str::nicmp(const Str& s, int n) const
{
    return n <= 0 ? 0 : compareText(buf(), s.buf(), n, true);
}
int Str::nicmp(const char* s, int n) const
{
    return n <= 0 ? 0 : compareText(buf(), s, n, true);
}

std::ostream& operator<<(std::ostream& os, const Str& s)
{
    return os << s.buf();
}

// ---------------------------------------------------------------------------
// Searching

int Str::find(const char* pat, int start, int exact, int word) const
{
    const int m = pat ? static_cast<int>(std::strlen(pat)) : 0;
    // An empty or null pattern is never found.
    if (m == 0)
        return -1;
    // A one-byte pattern without the word rule goes to the byte search.
    if (m == 1 && !word)
        return find(pat[0], start, exact);
    if (start < 0)
        start = 0;
    const char* text = buf();
    // The plain exact search uses memmem, a C library extension, rather than the loop.
    if (exact && !word) {
        // The pattern must fit after start. With length 5, m 3 and start 3, it returns -1 and
        // memmem never gets a window shorter than the pattern.
        if (start > m_len - m)
            return -1;
        const void* at
            = ::memmem(text + start, static_cast<size_t>(m_len - start), pat, static_cast<size_t>(m));
        return at ? static_cast<int>(static_cast<const char*>(at) - text) : -1;
    }
    // Match starts run up to m_len - m so the pattern always fits; 6 bytes and m 2 try positions 0
    // to 4.
    for (int p = start; p < m_len - m + 1; p++) {
        if (matchesAt(text, m_len, p, pat, m, exact, word))
            return p;
    }
    return -1;
}

int Str::find(const Str& pat, int start, int exact, int word) const
{
    return find(pat.buf(), start, exact, word);
}

int Str::find(char c, int start, int exact) const
{
    if (start < 0)
        start = 0;
    if (exact) {
        if (start >= m_len)
            return -1;
        // Looks only within [start, m_len), so the NUL is never matched.
        const void* at = std::memchr(m_buf + start, c, static_cast<size_t>(m_len - start));
        return at ? static_cast<int>(static_cast<const char*>(at) - m_buf) : -1;
    }
    for (int p = start; p < m_len; p++) {
        if (sameChar(m_buf[p], c, exact))
            return p;
    }
    return -1;
}

int Str::findr(const char* pat, int start, int exact, int word) const
{
    const int m = pat ? static_cast<int>(std::strlen(pat)) : 0;
    if (m == 0)
        return -1;
    if (m == 1 && !word)
        return findr(pat[0], start, exact);
    // Out-of-range starts, including the default -1, search backward from the last character.
    if (start < 0 || start >= m_len)
        start = m_len - 1;
    const char* text = buf();
    // A match must fit, so the latest start is clamped. In "abcdef" with "ef" and start 5, trying
    // starts at 4, which matches.
    const int first = start > m_len - m ? m_len - m : start;
    for (int p = first; p >= 0; p--) {
        if (matchesAt(text, m_len, p, pat, m, exact, word))
            return p;
    }
    return -1;
}

int Str::findr(const Str& pat, int start, int exact, int word) const
{
    return findr(pat.buf(), start, exact, word);
}

int Str::findr(char c, int start, int exact) const
{
    if (start < 0 || start >= m_len)
        start = m_len - 1;
    for (int p = start; p >= 0; p--) {
        if (sameChar(m_buf[p], c, exact))
            return p;
    }
    return -1;
}

// ---------------------------------------------------------------------------
// Extraction and editing

void Str::substr(int off, int n, Str& out) const
{
    Str piece; // built apart, so out may be this string
    // Out-of-range pieces are not clipped but give an empty text. On "abcde", substr(3, 10) is
    // empty because 3 > 5 - 10.
    if (n >= 1 && off >= 0 && off <= m_len - n)
        piece.append(m_buf + off, n);
    out = std::move(piece);
}

void Str::substr(int off, Str& out) const
{
    // An off at or past the end gives n < 1, hence an empty out.
    substr(off, m_len - off, out);
}

void Str::extract(int off, int n, Str& out, int remove)
{
    Str piece;
    substr(off, n, piece);
    // Removal uses the same range check as substr, so it happens only when a piece was actually
    // taken.
    if (remove && piece.len() > 0)
        collapse(off, n);
    out = std::move(piece);
}

void Str::extract(int off, Str& out, int remove)
{
    extract(off, m_len - off, out, remove);
}

void Str::collapse(int off, int n)
{
    if (n < 1 || off < 0 || off > m_len - n)
        return;
    // The +1 moves the tail's NUL along with it; capacity is not reduced.
    std::memmove(m_buf + off, m_buf + off + n, m_len - off - n + 1);
    m_len -= n;
}

void Str::truncate(int n)
{
    // truncate(0) frees the buffer; a negative n or one at or beyond the length changes nothing.
    if (n == 0) {
        clear();
    } else if (n > 0 && n < m_len) {
        m_buf[n] = 0;
        m_len = n;
    }
}

void Str::insert(const char* s, int pos)
{
    if (!s || !*s || pos < 0 || pos > m_len)
        return;
    // Growing could move the buffer out from under s, so a text from inside it is copied first.
    if (owns(s)) {
        const Str copy(s);
        insert(copy.m_buf, pos);
        return;
    }
    const int n = static_cast<int>(std::strlen(s));
    realloc(m_len + n + 1);
    // Shifts the tail with its NUL right by n; the ranges overlap, so memmove is used.
    std::memmove(m_buf + pos + n, m_buf + pos, m_len - pos + 1);
    std::memcpy(m_buf + pos, s, n);
    m_len += n;
}

void Str::insert(const Str& s, int pos)
{
    insert(s.m_buf, pos);
}

void Str::substitute(const Str& from, const Str& to)
{
    if (from.len() == 0)
        return;
    // Private copies: either argument may be this string.
    const Str f(from);
    const Str t(to);
    // When to does not contain from, the search resumes at the insertion point, so replacements
    // can create new matches. "aabb" with "ab" to "a" becomes "aab" and then "aa". Otherwise p
    // skips past the inserted text so the loop ends.
    const bool recursive = t.find(f, 0, 1, 0) < 0;
    int p = 0;
    while ((p = find(f, p, 1, 0)) >= 0) {
        collapse(p, f.len());
        insert(t, p);
        if (!recursive)
            p += t.len();
    }
}

void Str::substitute(const ObjList<Str>& from, const ObjList<Str>& to)
{
    // Lists of unequal length change nothing. Pairs apply in order, so later pairs see the results
    // of earlier ones.
    if (from.len() != to.len())
        return;
    for (int i = 0; i < from.len(); i++)
        substitute(from[i], to[i]);
}

Str& Str::strip()
{
    if (m_len == 0)
        return *this;
    int b = 0;
    int e = m_len; // the remaining range is [b, e)
    while (b < e && isStripSpace(m_buf[b]))
        b++;
    while (e > b && isStripSpace(m_buf[e - 1]))
        e--;
    // Removes one layer of matching quotes and trims again inside it, so "  ' hi '  " becomes
    // "hi", while mismatched quotes like 'x" stay.
    if (e - b >= 2 && (m_buf[b] == '\'' || m_buf[b] == '"') && m_buf[e - 1] == m_buf[b]) {
        b++;
        e--;
        while (b < e && isStripSpace(m_buf[b]))
            b++;
        while (e > b && isStripSpace(m_buf[e - 1]))
            e--;
    }
    if (b == e) {
        clear();
        return *this;
    }
    // The kept range moves to the front of the same buffer, which is not shrunk.
    if (b > 0 || e < m_len) {
        std::memmove(m_buf, m_buf + b, e - b);
        m_len = e - b;
        m_buf[m_len] = 0;
    }
    // Inner tabs and line breaks become single spaces each; runs are not merged.
    for (int i = 0; i < m_len; i++) {
        if (m_buf[i] == '\t' || m_buf[i] == '\n' || m_buf[i] == '\r')
            m_buf[i] = ' ';
    }
    return *this;
}

Str& Str::quote()
{
    // An empty text becomes a pair of double quotes, so it remains visible.
    if (m_len == 0) {
        cpy("\"\"");
        return *this;
    }
    bool needed = false;
    bool hasDouble = false;
    for (int i = 0; i < m_len; i++) {
        const char c = m_buf[i];
        if (c == ' ' || c == '\t' || c == '"' || c == '\'' || c == '\n')
            needed = true;
        if (c == '"')
            hasDouble = true;
    }
    if (!needed)
        return *this;
    // A text containing a double quote is wrapped in single quotes; nothing inside is escaped.
    const char* q = hasDouble ? "'" : "\"";
    insert(q, 0);
    cat(q);
    return *this;
}

int Str::printf(const char* format, ...)
{
    char text[1024];
    va_list args;
    va_start(args, format);
    // A null format counts as a formatting error and empties the string.
    const int n = format ? std::vsnprintf(text, sizeof text, format, args) : -1;
    va_end(args);
    if (n < 0) {
        clear();
        return -1;
    }
    cpy(text); // vsnprintf cut the text at 1023 characters
    // Returns the stored length, not the one vsnprintf reported: a 1500-character result gives
    // 1023.
    return n < static_cast<int>(sizeof text) ? n : static_cast<int>(sizeof text) - 1;
}

// ---------------------------------------------------------------------------
// Lines

int Str::getnumlines() const
{
    // "\r\n" counts as one break, and a lone '\r' or '\n' as one each. "a\r\nb\nc" gives 3, an
    // empty text gives 1, and a trailing break adds an empty last line.
    int lines = 1;
    for (int i = 0; i < m_len; i++) {
        if (m_buf[i] == '\r')
            lines++;
        else if (m_buf[i] == '\n' && (i == 0 || m_buf[i - 1] != '\r'))
            lines++;
    }
    return lines;
}

void Str::getline(int n, Str& out) const
{
    Str line; // built apart, so out may be this string
    if (n >= 0) {
        int p = 0;
        // Skips n lines, treating breaks the same way getnumlines counts them.
        for (int k = 0; k < n && p < m_len; k++) {
            while (p < m_len && m_buf[p] != '\r' && m_buf[p] != '\n')
                p++;
            if (p == m_len) {
                // The text ran out before line n started.
                p = -1; // there is no line n
                break;
            }
            if (m_buf[p] == '\r' && p + 1 < m_len && m_buf[p + 1] == '\n')
                p++;
            p++;
        }
        // When p equals m_len, the line after a trailing break is empty, so out becomes empty.
        if (p >= 0 && p < m_len) {
            int e = p;
            while (e < m_len && m_buf[e] != '\r' && m_buf[e] != '\n')
                e++;
            line.append(m_buf + p, e - p);
        }
    }
    out = std::move(line);
}

// ---------------------------------------------------------------------------
// Codecs

void Str::encode64()
{
    if (m_len == 0)
        return;
    Str out;
    // Four symbols per three bytes, rounded up, plus the NUL: 5 bytes need 8 + 1.
    out.realloc((m_len + 2) / 3 * 4 + 1);
    char* o = out.m_buf;
    const unsigned char* in = reinterpret_cast<const unsigned char*>(m_buf);
    int i = 0;
    for (; i + 3 <= m_len; i += 3) {
        // Packs three bytes into 24 bits and emits four 6-bit indexes, most significant first.
        const unsigned v = (in[i] << 16) | (in[i + 1] << 8) | in[i + 2];
        *o++ = kBase64[(v >> 18) & 63];
        *o++ = kBase64[(v >> 12) & 63];
        *o++ = kBase64[(v >> 6) & 63];
        *o++ = kBase64[v & 63];
    }
    const int rest = m_len - i;
    if (rest > 0) {
        // A remainder is padded with zero bits: one byte gives two symbols and "==", two bytes
        // give three symbols and "=".
        const unsigned v = (in[i] << 16) | (rest == 2 ? in[i + 1] << 8 : 0);
        *o++ = kBase64[(v >> 18) & 63];
        *o++ = kBase64[(v >> 12) & 63];
        *o++ = rest == 2 ? kBase64[(v >> 6) & 63] : '=';
        *o++ = '=';
    }
    *o = 0;
    out.m_len = static_cast<int>(o - out.m_buf);
    *this = std::move(out);
}

int Str::decode64()
{
    // Input whose length is not a multiple of 4 is left unchanged and reported with 1; every other
    // case returns 0.
    if (m_len % 4 != 0)
        return 1;
    if (m_len == 0)
        return 0;
    unsigned char value[256] = {}; // symbols outside the alphabet count as 0
    for (int i = 0; i < 64; i++)
        value[static_cast<unsigned char>(kBase64[i])] = static_cast<unsigned char>(i);
    Str out;
    out.realloc(m_len / 4 * 3 + 1);
    char* o = out.m_buf;
    const unsigned char* in = reinterpret_cast<const unsigned char*>(m_buf);
    bool ended = false; // a zero byte ends the text
    for (int i = 0; i < m_len && !ended; i += 4) {
        const unsigned v
            = (value[in[i]] << 18) | (value[in[i + 1]] << 12) | (value[in[i + 2]] << 6) | value[in[i + 3]];
        // A '=' position yields a zero byte, which ends the output below.
        const char bytes[3] = {
            static_cast<char>(v >> 16),
            static_cast<char>(in[i + 2] == '=' ? 0 : (v >> 8) & 0xff),
            static_cast<char>(in[i + 3] == '=' ? 0 : v & 0xff),
        };
        for (char b : bytes) {
            // A zero byte would cut the text short, so decoding stops there and drops the rest.
            if (b == 0) {
                ended = true;
                break;
            }
            *o++ = b;
        }
    }
    *o = 0;
    out.m_len = static_cast<int>(o - out.m_buf);
    // An empty result frees the buffer instead of keeping an empty one.
    if (out.m_len == 0)
        clear();
    else
        *this = std::move(out);
    return 0;
}

void Str::decodeISO()
{
    // Without both an '&' and a ';', nothing can be a reference.
    if (find('&', 0, 1) < 0 || find(';', 0, 1) < 0)
        return;
    // Longest reference, '&' and ';' included.
    const int kMaxReference = 32;
    Str out;
    out.realloc(m_len + 1); // decoding never lengthens the text
    char* o = out.m_buf;
    int i = 0;
    while (i < m_len) {
        if (m_buf[i] == '&') {
            int semi = -1;
            // The ';' must lie within 31 bytes after the '&'.
            for (int j = i + 1; j < m_len && j < i + kMaxReference; j++) {
                if (m_buf[j] == ';') {
                    semi = j;
                    break;
                }
            }
            if (semi >= 0) {
                // Values are cut to one byte. A 0 (an unknown name such as "&bogus;") leaves the
                // '&' to be copied literally, and scanning resumes at the next byte.
                const char byte = static_cast<char>(referenceValue(m_buf + i, semi - i + 1) & 0xff);
                if (byte != 0) {
                    *o++ = byte;
                    // "&amp;" becomes a single '&' and scanning continues after its ';'.
                    i = semi + 1;
                    continue;
                }
            }
        }
        *o++ = m_buf[i++];
    }
    *o = 0;
    out.m_len = static_cast<int>(o - out.m_buf);
    *this = std::move(out);
}
