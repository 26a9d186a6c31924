/*
 * Records, for each link target written in a page's HTML, the source line of the first tag that
 * names it. The constructor scans the tags once, hands base elements to takeBase() and the
 * attributes of other tags to take(), which stores the raw values. resolve() then turns those
 * values into absolute addresses against the base and keys them both with and without the
 * fragment, and lineOf() looks them up.
 */
#include "core/linkcheck/LinkLines.h"

#include "foundation/ObjList.h"
#include "retrieval/ResponseHelpers.h"
#include "site/HtmlScanner.h"
#include "site/PageCharset.h"

#include <algorithm>

namespace {

const char* const kTargetNames[] = { "href", "src", "data", "code" };

std::string plain(const Str& text)
{
    return std::string(static_cast<const char*>(text), static_cast<size_t>(text.len()));
}

bool sameName(const Str& name, const char* wanted)
{
    // Compares the length first so that only the whole name matches: "hrefx" has length 5 and is
    // not "href".
    return name.len() == static_cast<int>(std::char_traits<char>::length(wanted)) && name.icmp(wanted) == 0;
}

// The lines between two positions, a line feed at a time.
int linesBetween(const char* p, int from, int to)
{
    return static_cast<int>(std::count(p + from, p + to, '\n'));
}

} // namespace

LinkLines::LinkLines(const Str& response, const URL& page, URL::PathRule rule)
{
    const Str text = pageTextUtf8(response);
    const int n = text.len();
    const char* p = text;
    int from = responseBodyStart(text);
    int counted = from;
    int line = 1;
    int noCommentEndFrom = n + 1;
    HtmlToken token;
    while (from < n && HtmlScanner::nextTag(text, from, token, noCommentEndFrom) >= 0) {
        from = token.tagEnd + 1;
        line += linesBetween(p, counted, token.tagStart);
        counted = token.tagStart;
        if (token.isEndTag || token.code == HtmlScanner::kComment || !token.hasAttributes)
            continue;
        if (token.code == HtmlScanner::kBase)
            takeBase(text, token, page, rule);
        else
            take(text, token.attrStart, token.attrEnd, line);
    }
    // With no usable base element, the targets resolve against the page's own address.
    resolve(m_baseSet ? m_base : page, rule);
}

// The first base element whose href names a web address sets the base; the
// others are passed over.
void LinkLines::takeBase(const Str& text, const HtmlToken& token, const URL& page, URL::PathRule rule)
{
    if (m_baseSet)
        return;
    ObjList<Str> names;
    ObjList<Str> values;
    HtmlScanner::parseAttributes(text, token.attrStart, token.attrEnd, names, values);
    Str href;
    if (HtmlScanner::getAttribute(names, values, "href", href))
        m_baseSet = HtmlScanner::baseAddress(page, HtmlScanner::attributeText(href), rule, m_base);
}

void LinkLines::take(const Str& text, int attrStart, int attrEnd, int line)
{
    ObjList<Str> names;
    ObjList<Str> values;
    HtmlScanner::parseAttributes(text, attrStart, attrEnd, names, values);
    for (int i = 0; i < names.len() && i < values.len(); ++i) {
        for (const char* wanted : kTargetNames) {
            // Empty values are dropped; a tag with both href and src records both.
            if (sameName(names[i], wanted) && values[i].len() > 0)
                m_written.push_back({ HtmlScanner::attributeText(values[i]), line });
        }
    }
}

// Every target resolves against the base, also those written before it, as
// the page scanner resolves them.
void LinkLines::resolve(const URL& base, URL::PathRule rule)
{
    for (const Written& written : m_written) {
        URL target;
        target.setURL(base, written.value, rule);
        if (!target.isValid())
            continue;
        Str withFragment;
        target.getURLString(withFragment, 1);
        // emplace keeps an existing key, so a target written twice keeps the line of its first
        // tag.
        m_withFragment.emplace(plain(withFragment), written.line);
        Str withoutFragment;
        target.getURLString(withoutFragment, 0);
        m_withoutFragment.emplace(plain(withoutFragment), written.line);
    }
    // The raw values are no longer needed once the maps hold the resolved addresses.
    m_written.clear();
}

int LinkLines::lineOf(const std::string& address) const
{
    if (auto found = m_withFragment.find(address); found != m_withFragment.end())
        return found->second;
    const std::string bare = address.substr(0, address.find('#'));
    if (auto found = m_withoutFragment.find(bare); found != m_withoutFragment.end())
        return found->second;
    return 0;
}
