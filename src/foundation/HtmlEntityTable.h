#pragma once

// The named character references of HTML, sorted by name in byte order
// (generated; see scripts/gen_html_entities.py). A name is the text after '&'
// up to and including its ';' (or without one, for the legacy names that work
// without it); its text is the replacement in UTF-8.
struct HtmlEntity {
    const char* name;
    const char* text;
};

extern const HtmlEntity kHtmlEntities[];
extern const int kHtmlEntityCount;
