#include "site/HtmlScanner.h"

#include "foundation/CharacterReferences.h"
#include "foundation/PtrList.h"
#include "site/PageCharset.h"
#include "site/WebLink.h"
#include "url/URL.h"

#include <cstring>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace {

// The tag table, in the order of its names, so that the tags of one first
// letter stand together.
struct TagEntry {
    const char* name;
    int code;
};

constexpr TagEntry kTags[] = {
    { "a", 12 },
    { "address", 14 },
    { "applet", 50 },
    { "area", 51 },
    { "b", 30 },
    { "base", 45 },
    { "blockquote", 39 },
    { "body", 4 },
    { "br", 44 },
    { "center", 54 },
    { "cite", 38 },
    { "code", 34 },
    { "dd", 21 },
    { "dir", 27 },
    { "dl", 19 },
    { "dt", 20 },
    { "em", 32 },
    { "font", 53 },
    { "form", 42 },
    { "frame", 57 },
    { "h1", 6 },
    { "h2", 7 },
    { "h3", 8 },
    { "h4", 9 },
    { "h5", 10 },
    { "h6", 11 },
    { "head", 5 },
    { "hr", 43 },
    { "html", 3 },
    { "i", 31 },
    { "iframe", 58 },
    { "image", 28 },
    { "img", 28 },
    { "input", 41 },
    { "isindex", 25 },
    { "kbd", 36 },
    { "li", 18 },
    { "link", 60 },
    { "listing", 24 },
    { "map", 52 },
    { "menu", 26 },
    { "meta", 56 },
    { "object", 59 },
    { "ol", 17 },
    { "p", 13 },
    { "param", 55 },
    { "plaintext", 23 },
    { "pre", 22 },
    { "samp", 35 },
    { "strike", 40 },
    { "strong", 33 },
    { "table", 46 },
    { "td", 47 },
    { "th", 49 },
    { "title", 2 },
    { "tr", 48 },
    { "tt", 29 },
    { "ul", 16 },
    { "var", 37 },
    { "xmp", 15 },
};
constexpr int kTagCount = sizeof(kTags) / sizeof(kTags[0]);
static_assert(kTagCount == 60);
constexpr int kLongestTag = 10; // "blockquote"

// Where the tags of each first letter stand in kTags, and each tag's length:
// a lookup compares the name with the few tags of its first letter only.
struct TagDirectory {
    unsigned char from[256] = {};
    unsigned char to[256] = {};
    unsigned char length[kTagCount] = {};

    TagDirectory()
    {
        for (int i = kTagCount - 1; i >= 0; i--) {
            const auto first = static_cast<unsigned char>(kTags[i].name[0]);
            if (to[first] == 0)
                to[first] = static_cast<unsigned char>(i + 1);
            from[first] = static_cast<unsigned char>(i);
            length[i] = static_cast<unsigned char>(std::strlen(kTags[i].name));
        }
    }
};

const TagDirectory& tagDirectory()
{
    static const TagDirectory directory;
    return directory;
}

inline unsigned char foldCase(char c)
{
    const auto u = static_cast<unsigned char>(c);
    return (u >= 'A' && u <= 'Z') ? static_cast<unsigned char>(u + ('a' - 'A')) : u;
}

inline bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Compares a name of `length` bytes with a lower-case table name, ignoring
// the case of the name.
int compareName(const char* name, int length, const char* entry)
{
    int i = 0;
    for (; i < length && entry[i]; i++) {
        const unsigned char a = foldCase(name[i]);
        const auto b = static_cast<unsigned char>(entry[i]);
        if (a != b)
            return a < b ? -1 : 1;
    }
    if (i < length)
        return 1;
    return entry[i] ? -1 : 0;
}

// A piece of the scanned text: `start` and `length` in bytes.
struct Span {
    int start = 0;
    int length = 0;
};

// Tokenizer over the positions [begin, end) of one text. Positions it
// reports are positions in that text. It remembers where a search for the
// end of a comment has failed, so that many unterminated comments cost one
// search rather than one each.
class Tokenizer {
public:
    Tokenizer(const char* text, int begin, int end)
        : Tokenizer(text, begin, end, end + 1)
    {
    }
    Tokenizer(const char* text, int begin, int end, int noCommentEndFrom)
        : m_p(text)
        , m_begin(begin)
        , m_end(end)
        , m_noCommentEndFrom(noCommentEndFrom)
    {
    }

    int noCommentEndFrom() const { return m_noCommentEndFrom; }

    int next(int from, HtmlToken& t)
    {
        const int n = m_end;
        if (from < m_begin)
            from = m_begin;
        int pos = n;
        if (from < n) {
            const void* lt = std::memchr(m_p + from, '<', static_cast<size_t>(n - from));
            if (lt)
                pos = static_cast<int>(static_cast<const char*>(lt) - m_p);
        }
        if (pos >= n - 1)
            return -1;
        t = HtmlToken();
        t.tagStart = pos;

        if (pos < n - 4 && m_p[pos + 1] == '!' && m_p[pos + 2] == '-' && m_p[pos + 3] == '-') {
            const int searchFrom = pos + 3;
            if (searchFrom < m_noCommentEndFrom) {
                const void* q = memmem(m_p + searchFrom, static_cast<size_t>(n - searchFrom), "-->", 3);
                if (q) {
                    t.tagEnd = static_cast<int>(static_cast<const char*>(q) - m_p) + 2;
                    t.code = HtmlScanner::kComment;
                    return pos;
                }
                m_noCommentEndFrom = searchFrom;
            }
            // An unterminated comment reads as an ordinary tag.
        }

        int nameStart = pos + 1;
        if (m_p[pos + 1] == '/') {
            t.isEndTag = 1;
            nameStart = pos + 2;
        }
        int d = nameStart;
        while (d < n && !isSpace(m_p[d]) && m_p[d] != '>')
            d++;
        const bool named = d < n && d > nameStart;
        t.code = named ? HtmlScanner::lookupTag(m_p + nameStart, d - nameStart) : -1;
        t.tagEnd = n;
        if (d < n) {
            const void* gt = std::memchr(m_p + d, '>', static_cast<size_t>(n - d));
            if (gt)
                t.tagEnd = static_cast<int>(static_cast<const char*>(gt) - m_p);
        }
        if (named && !t.isEndTag) {
            t.attrStart = d;
            t.attrEnd = t.tagEnd - 1;
            t.hasAttributes = t.attrStart < t.tagEnd - 1 ? 1 : 0;
        }
        return pos;
    }

private:
    const char* m_p;
    int m_begin;
    int m_end;
    int m_noCommentEndFrom; // no "-->" begins at or after this position
};

// Splits the inclusive range [s, e] of `t` into attributes and hands each
// pair with a non-empty name, as spans of `t`, to visit(name, value), which
// returns false when it needs no more.
template <class Visit> void splitAttributes(const char* t, int s, int e, Visit&& visit)
{
    int p = s;
    while (p < e) {
        if (isSpace(t[p])) {
            p++;
            continue;
        }
        int q = p;
        while (q <= e && !isSpace(t[q]) && t[q] != '=')
            q++;
        const Span name { p, q - p };

        // Where the value starts: right after '=', or after " = " when the
        // name is followed by one space and an '='.
        int v = -1;
        if (q < e && t[q] == '=') {
            v = q + 1;
        } else if (q <= e && isSpace(t[q]) && q < e - 2 && t[q + 1] == '=') {
            const int eq = q + 1;
            v = eq + 1;
            if (eq < e - 2 && isSpace(t[eq + 1]))
                v = eq + 2;
        }
        if (v < 0) {
            if (name.length > 0 && !visit(name, Span { q, 0 }))
                return;
            p = q;
            continue;
        }

        Span value { v, 0 };
        const char c = t[v];
        if (isSpace(c)) {
            p = v + 1;
        } else if (c == '"' || c == '\'') {
            // The closing quote must lie within the range; without it the
            // rest of the tag is not parsed.
            const void* close = v < e ? std::memchr(t + v + 1, c, static_cast<size_t>(e - v)) : nullptr;
            if (!close)
                return;
            const int cq = static_cast<int>(static_cast<const char*>(close) - t);
            value = { v + 1, cq - v - 1 };
            p = cq + 1;
        } else {
            int end = v;
            while (end <= e && !isSpace(t[end]))
                end++;
            value = { v, end - v };
            p = end + 1;
        }
        if (name.length > 0 && !visit(name, value))
            return;
    }
}

bool nameIs(const char* t, const Span& name, const char* wanted)
{
    return compareName(t + name.start, name.length, wanted) == 0;
}

// The attributes a tag is asked for: the first value of each of a few
// lower-case names. Parsing stops as soon as every name has been met, and
// nothing is allocated, whatever the number of attributes in the tag.
class TagAttributes {
public:
    void parse(const char* t, int s, int e, std::initializer_list<const char*> names)
    {
        m_count = 0;
        for (const char* name : names) {
            if (m_count < kMaxNames)
                m_entries[m_count++] = { name, false, Span() };
        }
        int missing = m_count;
        splitAttributes(t, s, e, [&](const Span& name, const Span& value) {
            for (int i = 0; i < m_count; i++) {
                Entry& entry = m_entries[i];
                if (!entry.found && nameIs(t, name, entry.name)) {
                    entry.found = true;
                    entry.value = value;
                    missing--;
                    break;
                }
            }
            return missing > 0;
        });
    }

    // The value of `name` (one of the names parsed for), or nullptr when the
    // tag has no such attribute.
    const Span* find(const char* name) const
    {
        for (int i = 0; i < m_count; i++) {
            if (m_entries[i].found && std::strcmp(m_entries[i].name, name) == 0)
                return &m_entries[i].value;
        }
        return nullptr;
    }

private:
    static constexpr int kMaxNames = 4;
    struct Entry {
        const char* name;
        bool found;
        Span value;
    };
    Entry m_entries[kMaxNames];
    int m_count = 0;
};

const Span* findAttribute(const char*, const TagAttributes& attrs, const char* wanted)
{
    return attrs.find(wanted);
}

void assign(const Str& text, const Span& span, Str& out)
{
    text.substr(span.start, span.length, out);
}

// A link keeps at most this many bytes of its name, and cuts any name
// longer than WebLink::kNameLimit the same way whatever its length; so names
// taken from the page are decoded only this far.
constexpr int kNameCopyLimit = WebLink::kNameLimit + 1;

// The `length` bytes at p with their character references decoded, at most
// about `limit` bytes of the result (any length with SIZE_MAX).
void decodeInto(const char* p, size_t length, ReferenceContext context, size_t limit, Str& out)
{
    if (!std::memchr(p, '&', length)) {
        std::string plain(p, std::min(length, limit));
        out = plain.c_str();
        return;
    }
    std::string decoded;
    appendDecodedReferences(p, length, decoded, context, limit);
    out = decoded.c_str();
}

// The same for an attribute value of the scanned text: one that holds no
// reference is copied straight from the text.
void decodeValue(const Str& text, const Span& value, size_t limit, Str& out)
{
    const char* p = static_cast<const char*>(text) + value.start;
    const auto length = static_cast<size_t>(value.length);
    if (std::memchr(p, '&', length))
        decodeInto(p, length, ReferenceContext::Attribute, limit, out);
    else
        assign(text, { value.start, static_cast<int>(std::min(length, limit)) }, out);
}

// The value of attribute `wanted` into `out` (emptied when absent), with its
// character references decoded; true when it is non-empty.
bool attributeValue(const Str& text, const TagAttributes& attrs, const char* wanted, Str& out)
{
    const Span* v = findAttribute(text, attrs, wanted);
    if (!v) {
        out.clear();
        return false;
    }
    decodeValue(text, *v, SIZE_MAX, out);
    return out.len() > 0;
}

// The value of attribute `wanted` as a link name: like attributeValue, but
// decoding no more of a long value than the link keeps.
bool attributeName(const Str& text, const TagAttributes& attrs, const char* wanted, Str& out)
{
    const Span* v = findAttribute(text, attrs, wanted);
    if (!v) {
        out.clear();
        return false;
    }
    decodeValue(text, *v, static_cast<size_t>(kNameCopyLimit), out);
    return out.len() > 0;
}

// The text after the last '/' of the `length` bytes at p, at most `limit`
// bytes of it.
Str lastSegment(const char* p, int length, int limit = -1)
{
    int i = length - 1;
    while (i >= 0 && p[i] != '/')
        i--;
    size_t n = static_cast<size_t>(length - i - 1);
    if (limit >= 0 && n > static_cast<size_t>(limit))
        n = static_cast<size_t>(limit);
    std::string rest(p + i + 1, n);
    return Str(rest.c_str());
}

// Decodes the character references of the `length` bytes at p. With `clamp`
// set, only as much is decoded as a link name keeps.
Str decodeName(const char* p, size_t length, bool clamp)
{
    Str name;
    decodeInto(
        p, length, ReferenceContext::Text, clamp ? static_cast<size_t>(kNameCopyLimit) : SIZE_MAX, name);
    return name;
}

inline bool isStripSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// The link name for the anchor content at [begin, end) of `text`. Tags are
// dropped in one forward pass; every img or image start tag with attributes
// replaces the remembered alt and src. What is left is trimmed as
// Str::strip trims (white space, then one pair of enclosing quotes and the
// white space inside them, with tabs and line ends turned into spaces) and
// decoded. With `clamp`, a long name is decoded only as far as a link keeps
// it (see decodeName), so an anchor of megabytes costs one pass.
Str anchorTextRange(const Str& text, int begin, int end, bool clamp)
{
    const char* p = text;
    Tokenizer tokens(p, begin, end);
    TagAttributes attrs;
    std::string kept;
    kept.reserve(end > begin ? static_cast<size_t>(end - begin) : 0);
    Span alt;
    Span src;
    int from = begin;
    HtmlToken t;
    while (tokens.next(from, t) >= 0) {
        kept.append(p + from, static_cast<size_t>(t.tagStart - from));
        if (t.code == HtmlScanner::kImage && !t.isEndTag && t.hasAttributes) {
            attrs.parse(p, t.attrStart, t.attrEnd, { "alt", "src" });
            const Span* a = findAttribute(p, attrs, "alt");
            const Span* s = findAttribute(p, attrs, "src");
            alt = a ? *a : Span();
            src = s ? *s : Span();
        }
        from = t.tagEnd + 1;
        if (from >= end)
            break;
    }
    if (from < end)
        kept.append(p + from, static_cast<size_t>(end - from));

    size_t b = 0;
    size_t e = kept.size();
    while (b < e && isStripSpace(kept[b]))
        b++;
    while (e > b && isStripSpace(kept[e - 1]))
        e--;
    if (e - b >= 2 && (kept[b] == '\'' || kept[b] == '"') && kept[e - 1] == kept[b]) {
        b++;
        e--;
        while (b < e && isStripSpace(kept[b]))
            b++;
        while (e > b && isStripSpace(kept[e - 1]))
            e--;
    }
    if (b < e) {
        for (size_t i = b; i < e; i++) {
            if (kept[i] == '\t' || kept[i] == '\n' || kept[i] == '\r')
                kept[i] = ' ';
        }
        return decodeName(kept.data() + b, e - b, clamp);
    }

    if (alt.length > 0)
        return decodeName(p + alt.start, static_cast<size_t>(alt.length), clamp);
    if (src.length > 0) {
        int i = src.start + src.length - 1;
        while (i >= src.start && p[i] != '/')
            i--;
        const int segment = src.start + src.length - (i + 1);
        if (segment > 0)
            return decodeName(p + i + 1, static_cast<size_t>(segment), clamp);
    }
    return Str("<No Text>");
}

// Appends the last parenthesised group of a meta element's attribute text
// [s, e] when that text carries a PICS label.
void extractLabel(const char* p, int s, int e, std::string& labels)
{
    if (e < s)
        return;
    const size_t n = static_cast<size_t>(e - s + 1);
    static const char kMarker[] = "PICS-Label";
    if (!memmem(p + s, n, kMarker, sizeof(kMarker) - 1))
        return;
    const void* open = memrchr(p + s, '(', n);
    if (!open)
        return;
    const int lp = static_cast<int>(static_cast<const char*>(open) - p);
    const void* close = std::memchr(p + lp, ')', static_cast<size_t>(e - lp + 1));
    if (!close)
        return;
    const int rp = static_cast<int>(static_cast<const char*>(close) - p);
    if (!labels.empty())
        labels.push_back('\t');
    labels.append(p + lp, static_cast<size_t>(rp - lp + 1));
}

// A canonical link's target resolved against the page's base: the address
// without its fragment, or empty when it names no web address.
std::string canonicalAddress(const URL& base, const Str& href, URL::PathRule rule)
{
    URL target;
    target.setURL(base, href, rule);
    if (!target.isWeb() || target.getHost().len() == 0)
        return std::string();
    Str address;
    target.getURLString(address, 0);
    return std::string(static_cast<const char*>(address), static_cast<size_t>(address.len()));
}

bool isSeparator(char c, const char* separators)
{
    return isSpace(c) || (c != '\0' && std::strchr(separators, c));
}

// Whether the `n` bytes at p hold `token` (lower case), ignoring case; the
// tokens are separated by white space or by any of `separators`.
bool hasToken(const char* p, size_t n, const char* token, const char* separators)
{
    const size_t length = std::strlen(token);
    size_t i = 0;
    while (i < n) {
        while (i < n && isSeparator(p[i], separators))
            ++i;
        size_t end = i;
        while (end < n && !isSeparator(p[end], separators))
            ++end;
        if (end - i == length && compareName(p + i, static_cast<int>(length), token) == 0)
            return true;
        i = end;
    }
    return false;
}

// The same for the value of attribute `wanted`, read in place unless it
// holds a character reference: the elements asked about are common (every
// style sheet is a link element), so nothing is copied for them.
bool attributeHasToken(const Str& text, const TagAttributes& attrs, const char* wanted, const char* token,
    const char* separators)
{
    const Span* v = attrs.find(wanted);
    if (!v)
        return false;
    const char* p = static_cast<const char*>(text) + v->start;
    const auto n = static_cast<size_t>(v->length);
    if (!std::memchr(p, '&', n))
        return hasToken(p, n, token, separators);
    Str decoded;
    decodeValue(text, *v, SIZE_MAX, decoded);
    return hasToken(decoded, static_cast<size_t>(decoded.len()), token, separators);
}

// A `<meta name=robots content=...>` element: its tokens (separated by
// commas), where `none` means both noindex and nofollow.
void readRobotsMeta(const Str& text, const TagAttributes& attrs, HeadDirectives& directives)
{
    if (!attributeHasToken(text, attrs, "name", "robots", ""))
        return;
    const bool none = attributeHasToken(text, attrs, "content", "none", ",");
    directives.noindex
        = directives.noindex || none || attributeHasToken(text, attrs, "content", "noindex", ",");
    directives.nofollow
        = directives.nofollow || none || attributeHasToken(text, attrs, "content", "nofollow", ",");
}

void addLink(PtrList& links, int type, URL&& target, const Str& name)
{
    links.add(new WebLink(type, std::move(target), name));
}

// What relative targets resolve against: the page's address until the first
// base element with an href names another. A browser resolves every link of
// the page against that base, also links written before the element, so
// those are remembered (where their target was written) and resolved again
// when the base turns up.
class LinkBase {
public:
    LinkBase(const URL& page, URL::PathRule rule)
        : m_page(page)
        , m_base(page)
        , m_rule(rule)
    {
    }

    const URL& url() const { return m_base; }

    // Adds a link to `value`, the decoded attribute value written at `ref`.
    void addLink(PtrList& links, int type, const Str& value, const Span& ref, const Str& name)
    {
        URL target;
        target.setURL(m_base, value, m_rule);
        if (!m_set)
            m_early.push_back({ links.len(), ref });
        ::addLink(links, type, std::move(target), name);
    }

    // A base element's href: the first that names a web address becomes the
    // base, and the links made so far are resolved against it again.
    void take(const Str& text, const Str& href, PtrList& links)
    {
        if (m_set)
            return;
        URL base;
        if (!HtmlScanner::baseAddress(m_page, href, m_rule, base))
            return;
        m_set = true;
        m_base = base;
        for (const EarlyLink& early : m_early)
            resolveAgain(links, early.index, decodedValue(text, early.ref));
        m_early = std::vector<EarlyLink>();
    }

private:
    struct EarlyLink {
        int index;
        Span ref;
    };

    static Str decodedValue(const Str& text, const Span& ref)
    {
        Str value;
        decodeValue(text, ref, SIZE_MAX, value);
        return value;
    }

    void resolveAgain(PtrList& links, int index, const Str& ref) const
    {
        auto* old = static_cast<WebLink*>(links.get(index));
        URL target;
        target.setURL(m_base, ref, m_rule);
        auto* fresh = new WebLink(old->type, target, old->name);
        links.del(index);
        links.ins(fresh, index);
        delete old;
    }

    const URL& m_page;
    URL m_base;
    URL::PathRule m_rule;
    bool m_set = false;
    std::vector<EarlyLink> m_early;
};

} // namespace

int HtmlScanner::lookupTag(const char* name, int length)
{
    if (!name || length <= 0 || length > kLongestTag)
        return -1;
    char folded[kLongestTag];
    for (int i = 0; i < length; i++)
        folded[i] = static_cast<char>(foldCase(name[i]));
    const TagDirectory& tags = tagDirectory();
    const auto first = static_cast<unsigned char>(folded[0]);
    for (int i = tags.from[first]; i < tags.to[first]; i++) {
        if (tags.length[i] == length && std::memcmp(kTags[i].name, folded, static_cast<size_t>(length)) == 0)
            return kTags[i].code;
    }
    return -1;
}

int HtmlScanner::lookupTag(const Str& name)
{
    return lookupTag(name, name.len());
}

int HtmlScanner::nextTag(const Str& text, int from, HtmlToken& token)
{
    int noCommentEndFrom = text.len() + 1;
    return nextTag(text, from, token, noCommentEndFrom);
}

int HtmlScanner::nextTag(const Str& text, int from, HtmlToken& token, int& noCommentEndFrom)
{
    Tokenizer tokens(text, 0, text.len(), noCommentEndFrom);
    const int at = tokens.next(from, token);
    noCommentEndFrom = tokens.noCommentEndFrom();
    return at;
}

Str HtmlScanner::attributeText(const Str& raw)
{
    Str decoded;
    decodeValue(raw, { 0, raw.len() }, SIZE_MAX, decoded);
    return decoded;
}

bool HtmlScanner::baseAddress(const URL& page, const Str& href, URL::PathRule rule, URL& base)
{
    // "javascript://x/" would otherwise be read as an http address.
    if (URL::hasOtherScheme(href))
        return false;
    base.setURL(page, href, rule);
    return base.isWeb();
}

void HtmlScanner::parseAttributes(
    const Str& text, int start, int end, ObjList<Str>& names, ObjList<Str>& values)
{
    if (start < 0)
        start = 0;
    if (end >= text.len())
        end = text.len() - 1;
    Str piece;
    splitAttributes(text, start, end, [&](const Span& name, const Span& value) {
        assign(text, name, piece);
        names.add(piece);
        assign(text, value, piece);
        values.add(piece);
        return true;
    });
}

bool HtmlScanner::getAttribute(
    const ObjList<Str>& names, const ObjList<Str>& values, const char* name, Str& value)
{
    const int count = names.len() < values.len() ? names.len() : values.len();
    for (int i = 0; i < count; i++) {
        if (names[i].icmp(name) == 0) {
            value = values[i];
            return value.len() > 0;
        }
    }
    value.clear();
    return false;
}

Str HtmlScanner::anchorText(const Str& raw)
{
    return anchorTextRange(raw, 0, raw.len(), false);
}

Str HtmlScanner::lastPathSegment(const Str& text)
{
    return lastSegment(text, text.len());
}

void HtmlScanner::scanPage(const Str& response, const URL& pageUrl, Str& title, PtrList& links, Str& labels,
    URL::PathRule rule, HeadDirectives* directives)
{
    title.clear();
    if (directives)
        *directives = HeadDirectives();
    for (int i = 0; i < links.len(); i++)
        delete static_cast<WebLink*>(links.get(i));
    links.clear();

    Str converted;
    const Str& text = pageAsUtf8(response, converted) ? converted : response;
    const char* p = text;
    const int n = text.len();
    Tokenizer tokens(p, 0, n);
    TagAttributes attrs;
    std::string foundLabels;

    bool titleOpen = false;
    int titleStart = -1;
    int titleEnd = -1;
    bool anchorOpen = false;
    Str pendingHref;
    Span pendingHrefAt;
    LinkBase base(pageUrl, rule);
    int anchorTextStart = 0;
    bool insideMap = false;
    Str mapName;
    Str value;
    Str name;
    bool canonicalSeen = false;
    Str canonicalHref;

    HtmlToken t;
    int from = 0;
    while (from < n && tokens.next(from, t) >= 0) {
        from = t.tagEnd + 1;
        const bool start = !t.isEndTag;
        switch (t.code) {
        case kTitle:
            if (start) {
                titleOpen = true;
                titleStart = t.tagEnd + 1;
            } else if (titleOpen) {
                titleEnd = t.tagStart - 1;
                titleOpen = false;
            }
            break;

        case kHead:
            if (!start && titleOpen) {
                titleEnd = t.tagStart - 1;
                titleOpen = false;
            }
            break;

        case kBody:
            if (!start)
                break;
            if (titleOpen)
                titleEnd = t.tagStart - 1;
            titleOpen = false;
            if (t.hasAttributes) {
                attrs.parse(p, t.attrStart, t.attrEnd, { "background" });
                if (attributeValue(text, attrs, "background", value))
                    base.addLink(links, WebLink::kImage, value, *attrs.find("background"), Str("Background"));
            }
            break;

        case kAnchor:
            if (start) {
                if (!t.hasAttributes)
                    break;
                attrs.parse(p, t.attrStart, t.attrEnd, { "href" });
                // An anchor without a target inside an open one (a named
                // anchor, say) leaves the open anchor's target alone.
                if (attributeValue(text, attrs, "href", value)) {
                    pendingHref = value;
                    pendingHrefAt = *attrs.find("href");
                    anchorOpen = true;
                    anchorTextStart = t.tagEnd + 1;
                }
            } else if (anchorOpen) {
                anchorOpen = false;
                const int rawEnd = t.tagStart; // exclusive
                name = anchorTextRange(
                    text, anchorTextStart, rawEnd > anchorTextStart ? rawEnd : anchorTextStart, true);
                base.addLink(links, WebLink::kAnchor, pendingHref, pendingHrefAt, name);
            }
            break;

        case kImage:
            if (!start || !t.hasAttributes)
                break;
            attrs.parse(p, t.attrStart, t.attrEnd, { "src", "alt" });
            if (attributeValue(text, attrs, "src", value)) {
                if (!attributeName(text, attrs, "alt", name))
                    name = lastSegment(value, value.len(), kNameCopyLimit);
                base.addLink(links, WebLink::kImage, value, *attrs.find("src"), name);
            }
            break;

        case kApplet: {
            if (!start || !t.hasAttributes)
                break;
            attrs.parse(p, t.attrStart, t.attrEnd, { "alt", "code", "codebase" });
            if (!attributeName(text, attrs, "alt", name))
                attributeName(text, attrs, "code", name);
            URL target;
            if (attributeValue(text, attrs, "codebase", value))
                target.setURL(base.url(), value, rule);
            addLink(links, WebLink::kApplet, std::move(target), name);
            break;
        }

        case kArea:
            if (!start || !t.hasAttributes || !insideMap)
                break;
            attrs.parse(p, t.attrStart, t.attrEnd, { "href" });
            if (attributeValue(text, attrs, "href", value))
                base.addLink(links, WebLink::kImageMap, value, *attrs.find("href"), mapName);
            break;

        case kMap:
            if (start) {
                insideMap = true;
                mapName.clear();
                if (t.hasAttributes) {
                    attrs.parse(p, t.attrStart, t.attrEnd, { "name" });
                    attributeName(text, attrs, "name", mapName);
                }
            } else {
                insideMap = false;
            }
            break;

        case kBase:
            if (!start || !t.hasAttributes)
                break;
            attrs.parse(p, t.attrStart, t.attrEnd, { "href" });
            if (attributeValue(text, attrs, "href", value))
                base.take(text, value, links);
            break;

        case kMeta:
            if (!start || !t.hasAttributes)
                break;
            extractLabel(p, t.attrStart, t.attrEnd, foundLabels);
            if (directives) {
                attrs.parse(p, t.attrStart, t.attrEnd, { "name", "content" });
                readRobotsMeta(text, attrs, *directives);
            }
            break;

        case kLink:
            // The first canonical link counts; its href resolves against the
            // page's base, wherever the base element stands.
            if (!directives || canonicalSeen || !start || !t.hasAttributes)
                break;
            attrs.parse(p, t.attrStart, t.attrEnd, { "rel", "href" });
            if (attributeHasToken(text, attrs, "rel", "canonical", "")
                && attributeValue(text, attrs, "href", canonicalHref))
                canonicalSeen = true;
            break;

        case kFrame:
        case kIFrame:
            if (!start || !t.hasAttributes)
                break;
            attrs.parse(p, t.attrStart, t.attrEnd, { "src", "name" });
            if (attributeValue(text, attrs, "src", value)) {
                if (!attributeName(text, attrs, "name", name))
                    name = lastSegment(value, value.len(), kNameCopyLimit);
                base.addLink(links, WebLink::kFrame, value, *attrs.find("src"), name);
            }
            break;

        case kObject: {
            if (!start || !t.hasAttributes)
                break;
            attrs.parse(p, t.attrStart, t.attrEnd, { "alt", "codebase" });
            if (!attributeName(text, attrs, "alt", name))
                attributeName(text, attrs, "codebase", name);
            const int hash = name.find('#', 0, 1);
            if (hash > 0)
                name.truncate(hash);
            addLink(links, WebLink::kObject, URL(), name);
            break;
        }

        default:
            break;
        }
    }

    if (titleStart > 0 && titleEnd >= titleStart)
        text.substr(titleStart, titleEnd - titleStart + 1, title);
    title.strip();
    if (title.len() > 0)
        title = decodeReferences(title);
    else
        title = "<No Title>";

    if (canonicalSeen)
        directives->canonical = canonicalAddress(base.url(), canonicalHref, rule);

    if (!foundLabels.empty()) {
        if (labels.len() > 0)
            labels.cat("\t");
        labels.cat(foundLabels.c_str());
    }
}
