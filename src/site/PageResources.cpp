#include "site/PageResources.h"

#include "foundation/ObjList.h"
#include "site/HtmlScanner.h"
#include "site/PageCharset.h"

#include <cstring>
#include <set>
#include <string>
#include <utility>

namespace {

inline bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

inline char lower(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool sameIgnoringCase(const char* p, size_t length, const char* wanted)
{
    if (std::strlen(wanted) != length)
        return false;
    for (size_t i = 0; i < length; i++) {
        if (lower(p[i]) != wanted[i])
            return false;
    }
    return true;
}

// Whether the start tag of `token` is named `wanted` (lower case).
bool tagIs(const Str& text, const HtmlToken& token, const char* wanted)
{
    if (token.isEndTag || token.code == HtmlScanner::kComment)
        return false;
    const char* p = text;
    const int n = text.len();
    const int start = token.tagStart + 1;
    int end = start;
    while (end < n && end < token.tagEnd && !isSpace(p[end]) && p[end] != '/')
        end++;
    return sameIgnoringCase(p + start, static_cast<size_t>(end - start), wanted);
}

// Whether a rel value, a list of tokens split by white space, holds
// "stylesheet" in any case.
bool relHoldsStyleSheet(const Str& rel)
{
    const char* p = rel;
    const int n = rel.len();
    int i = 0;
    while (i < n) {
        while (i < n && isSpace(p[i]))
            i++;
        const int start = i;
        while (i < n && !isSpace(p[i]))
            i++;
        if (sameIgnoringCase(p + start, static_cast<size_t>(i - start), "stylesheet"))
            return true;
    }
    return false;
}

// The position just past the "</script" that ends the script text starting
// at `from`, or the text length when the script is never closed.
int scriptEnd(const Str& text, int from)
{
    const char* p = text;
    const int n = text.len();
    static const char kClose[] = "</script";
    const int closeLength = static_cast<int>(sizeof(kClose) - 1);
    while (from < n) {
        const void* lt = std::memchr(p + from, '<', static_cast<size_t>(n - from));
        if (!lt)
            return n;
        const int at = static_cast<int>(static_cast<const char*>(lt) - p);
        if (at + closeLength <= n && sameIgnoringCase(p + at, static_cast<size_t>(closeLength), kClose))
            return at;
        from = at + 1;
    }
    return n;
}

// One element's attribute values as written.
class Attributes {
public:
    Attributes(const Str& text, const HtmlToken& token)
    {
        if (token.hasAttributes)
            HtmlScanner::parseAttributes(text, token.attrStart, token.attrEnd, m_names, m_values);
    }
    // The decoded value of `name`; empty when absent.
    Str get(const char* name) const
    {
        Str raw;
        if (!HtmlScanner::getAttribute(m_names, m_values, name, raw))
            return Str();
        return HtmlScanner::attributeText(raw);
    }

private:
    ObjList<Str> m_names;
    ObjList<Str> m_values;
};

// What one pass over the tags finds: the written targets with their names
// and the page's base.
struct Found {
    std::vector<std::pair<Str, const char*>> written;
    URL base;
    bool baseSet = false;
};

void takeElement(const Str& text, const HtmlToken& token, const URL& page, URL::PathRule rule, Found& found)
{
    if (tagIs(text, token, "base")) {
        if (found.baseSet)
            return;
        const Str href = Attributes(text, token).get("href");
        if (href.len() > 0 && HtmlScanner::baseAddress(page, href, rule, found.base))
            found.baseSet = true;
    } else if (tagIs(text, token, "link")) {
        const Attributes attrs(text, token);
        const Str href = attrs.get("href");
        if (href.len() > 0 && relHoldsStyleSheet(attrs.get("rel")))
            found.written.emplace_back(href, PageResources::kStyleSheet);
    } else if (tagIs(text, token, "script")) {
        const Str src = Attributes(text, token).get("src");
        if (src.len() > 0)
            found.written.emplace_back(src, PageResources::kScript);
    }
}

} // namespace

std::vector<PageResources::Resource> PageResources::find(
    const Str& pageText, const URL& page, URL::PathRule rule)
{
    const Str text = pageTextUtf8(pageText);
    const int n = text.len();
    Found found;
    int noCommentEndFrom = n + 1;
    HtmlToken token;
    int from = 0;
    while (from < n && HtmlScanner::nextTag(text, from, token, noCommentEndFrom) >= 0) {
        from = token.tagEnd + 1;
        takeElement(text, token, page, rule, found);
        if (tagIs(text, token, "script"))
            from = scriptEnd(text, from);
    }

    // Every target resolves against the base, also those written before it.
    const URL& base = found.baseSet ? found.base : page;
    std::vector<Resource> resources;
    std::set<std::pair<std::string, const char*>> seen;
    for (const auto& [written, name] : found.written) {
        Resource resource { URL(), name };
        resource.target.setURL(base, written, rule);
        Str key;
        resource.target.getURLString(key, 0);
        if (seen.emplace(std::string(static_cast<const char*>(key), static_cast<size_t>(key.len())), name)
                .second)
            resources.push_back(resource);
    }
    return resources;
}
