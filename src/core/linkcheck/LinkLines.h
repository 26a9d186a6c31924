#pragma once

#include "foundation/Str.h"
#include "url/URL.h"

struct HtmlToken;

#include <string>
#include <unordered_map>
#include <vector>

// Where a page's source writes its links: for each target of an href, src,
// data or code attribute, the line (counted from 1 at the start of the body)
// of the first tag that names it. The page is read in its character set;
// targets resolve as the page scanner resolves them, against the page's
// address or its first base element that names a web address. One pass,
// linear in the length of the text, whatever the input.
class LinkLines {
public:
    // `response` is the page's stored response, with or without its head.
    LinkLines(const Str& response, const URL& page, URL::PathRule rule = URL::kDirectoryRule);

    // The line of the first tag whose target is `address` (printed with its
    // fragment), else of the first whose target has the same address
    // without the fragment; 0 when no tag names it.
    int lineOf(const std::string& address) const;

private:
    struct Written {
        Str value; // the attribute's decoded value
        int line;
    };
    void take(const Str& text, int attrStart, int attrEnd, int line);
    void takeBase(const Str& text, const HtmlToken& token, const URL& page, URL::PathRule rule);
    void resolve(const URL& base, URL::PathRule rule);

    std::vector<Written> m_written;
    URL m_base;
    bool m_baseSet = false;
    std::unordered_map<std::string, int> m_withFragment;
    std::unordered_map<std::string, int> m_withoutFragment;
};
