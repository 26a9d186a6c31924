#pragma once

#include "foundation/Str.h"
#include "url/URL.h"

#include <memory>

// One link found on a page: its type code, its resolved target and the name
// shown for it. A page owns its links.
class WebLink {
public:
    // Link type codes. An anchor is stored as kAnchor; its effective type
    // (kHttp ... kFile) follows from the scheme of its URL.
    enum Type {
        kAnchor = 10,
        kHttp = 11,
        kFtp = 12,
        kMail = 13,
        kNews = 14,
        kGopher = 15,
        kFile = 16,
        kImage = 20,
        kImageMap = 30,
        kApplet = 40,
        kFrame = 50,
        kObject = 60,
    };

    // Names longer than this are cut to kNameLimit - 3 characters and "...".
    static constexpr int kNameLimit = 45;

    // Codes 11 to 16 are stored as 10; the name is cut to kNameLimit. The new
    // link's type is resolved in the current file-type table, which learns
    // the extension of an HTTP or image target it had not met before.
    WebLink(int type, const URL& url, const Str& name);
    WebLink(int type, URL&& url, const Str& name);
    WebLink(int type, const URL& url, const Str& name, const Str& foundOn);

    // The stored code, except that an anchor yields the type of its scheme:
    // http 11, file 16, ftp 12, gopher 15, news 14, mailto 13 (else 10).
    int effectiveType() const;

    // Display name of the link's type ("Html Page", "Image", "Mail", ...).
    void typeName(Str& out) const;

    // Icon number of the link's type in the shell's image lists.
    int imageIndex() const;

    // True when the link is an anchor, HTTP link, image-map area or frame
    // whose target is an HTML page: only such links become child pages.
    bool isPageLink() const;

    // Names the media type that the server gave for the target, for a link
    // whose address does not tell its type: the link is then typed as files
    // of that media type are, and the file-type table learns the type now.
    void setContentType(const Str& mediaType);
    // Media type of the target when the crawl learnt it from the server
    // (setContentType); empty otherwise. Not kept in site maps.
    const SharedText& contentType() const;

    // URL text of the page it was found on (Find results only).
    const SharedText& foundOn() const;
    void setFoundOn(const Str& address);

    // What checking the target found ("OK (200)", "Not Found (404)", or why
    // no answer came), and whether that makes the link broken; empty and
    // false when it was not checked. Not kept in site maps.
    const SharedText& checkText() const;
    bool checkBroken() const;
    void setCheck(const Str& text, bool broken);

    WebLink(const WebLink& other);
    WebLink& operator=(const WebLink& other);
    ~WebLink();

    // Links come from a pool: a crawl makes millions of them.
    static void* operator new(size_t size);
    static void operator delete(void* link, size_t size);

    int type; // stored type code
    URL url; // target, resolved against the page; empty for objects
    SharedText name; // at most kNameLimit characters

private:
    // What only some links carry, kept apart: a crawl stores millions of
    // links, and each pays one pointer for these instead of their fields.
    struct Notes {
        SharedText foundOn;
        SharedText contentType;
        SharedText checkText;
        bool checkBroken = false;
    };

    void init(int type, const Str& name);
    void learnType() const;
    Notes& notes();

    std::unique_ptr<Notes> m_notes; // null until a note is set
};
