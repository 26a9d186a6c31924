#pragma once

#include "foundation/ObjList.h"
#include "foundation/Str.h"
#include "site/HeadDirectives.h"

#include "url/URL.h"

class PtrList;

// One step of the tag tokenizer. Positions index the scanned text.
struct HtmlToken {
    int tagStart = -1; // position of the '<'
    int tagEnd = -1; // position of the closing '>', or the text length when there is none
    int isEndTag = 0; // 1 for "</name ...>"
    int code = -1; // tag code from the tag table, 1 for a comment, -1 otherwise
    int hasAttributes = 0; // start tag with at least two characters between its name and '>'
    int attrStart = 0; // first position after the name
    int attrEnd = -1; // last position before the tag end (inclusive)
};

// The page scanner: one forward pass over the tags of a retrieved response
// that yields the page title, its links in document order and the PICS
// labels of its meta elements. The page is read in its character set and
// every text it yields is UTF-8 with its character references decoded.
// Relative targets resolve against the page's address, or against the first
// base element with an href. It builds no document tree and treats every '<'
// as the start of a tag. Every pass is linear in the length of the text,
// whatever the input.
class HtmlScanner {
public:
    // Tag codes the scanner acts on (the others of the table are recognised
    // and ignored).
    enum TagCode {
        kComment = 1,
        kTitle = 2,
        kBody = 4,
        kHead = 5,
        kAnchor = 12,
        kBase = 45,
        kImage = 28,
        kApplet = 50,
        kArea = 51,
        kMap = 52,
        kMeta = 56,
        kFrame = 57,
        kIFrame = 58,
        kObject = 59,
        kLink = 60,
    };

    // Clears `title`, deletes the WebLinks held by `links` and empties it,
    // then scans `text` (the response with or without its headers), read in
    // the charset that pageCharset finds. Link targets are resolved against
    // `pageUrl`, or against the target of the page's first base element with
    // an href; absolute ones are parsed by `rule`. PICS label groups are
    // appended to `labels`, separated by tabs. A page without a usable title
    // gets "<No Title>". With `directives`, the page's canonical link and
    // robots meta are read into it (it is cleared first).
    static void scanPage(const Str& text, const URL& pageUrl, Str& title, PtrList& links, Str& labels,
        URL::PathRule rule = URL::kDirectoryRule, HeadDirectives* directives = nullptr);

    // One tokenizer step from `from`: returns the position of the token's
    // '<' and fills `token`, or returns -1 when no tag remains. The next step
    // starts at token.tagEnd + 1.
    static int nextTag(const Str& text, int from, HtmlToken& token);
    // The same for a caller stepping through one text: `noCommentEndFrom`
    // (start it at text.len() + 1) keeps where no comment end was found, so
    // that a whole pass stays linear however many comments are left open.
    static int nextTag(const Str& text, int from, HtmlToken& token, int& noCommentEndFrom);

    // Tag code of a tag name, compared ignoring case; -1 when unknown.
    static int lookupTag(const Str& name);
    static int lookupTag(const char* name, int length);

    // Splits the inclusive range [start, end] of a tag into attribute names
    // and values, verbatim, in the order met. Values may be unquoted, or
    // quoted with " or '; an unterminated quote ends the parsing and drops
    // that attribute and any later one.
    static void parseAttributes(
        const Str& text, int start, int end, ObjList<Str>& names, ObjList<Str>& values);

    // The value of the first attribute named `name` (ignoring case). True
    // only when that value is non-empty; `value` is emptied when no attribute
    // has the name.
    static bool getAttribute(
        const ObjList<Str>& names, const ObjList<Str>& values, const char* name, Str& value);

    // An attribute value as written (getAttribute) with its character
    // references decoded, as link targets are read.
    static Str attributeText(const Str& raw);

    // The base a base element's decoded `href` gives a page at `page`: true
    // and `base` set when it names a web address without a scheme other than
    // http and https, else false (such an element is passed over and the
    // next one counts).
    static bool baseAddress(const URL& page, const Str& href, URL::PathRule rule, URL& base);

    // The link name for the raw content of an anchor: its text without tags,
    // trimmed and with character references decoded (the text is taken to
    // be UTF-8); else the alt text, or
    // the file name of the src, of the last image in it; else "<No Text>".
    static Str anchorText(const Str& raw);

    // The text after the last '/', or the whole text when it has none.
    static Str lastPathSegment(const Str& text);
};
