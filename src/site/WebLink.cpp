/*
 * Builds and describes the links of a page: constructors normalise the type code and shorten the
 * name, then have the current file-type table resolve the link's type so it learns new extensions
 * early. Rarely set facts (found-on address, server media type, check result) live in a Notes
 * block made on first write; readers get a shared empty text while it is absent. Instances of
 * exactly WebLink's size come from one process-wide block pool through the class's own new and
 * delete.
 */
#include "site/WebLink.h"

#include "foundation/BlockPool.h"
#include "site/FileTypeTable.h"

#include <utility>

WebLink::WebLink(int type, const URL& url, const Str& name)
    : url(url)
{
    init(type, name);
}

WebLink::WebLink(int type, URL&& url, const Str& name)
    : url(std::move(url))
{
    init(type, name);
}

WebLink::WebLink(int type, const URL& url, const Str& name, const Str& foundOn)
    : url(url)
{
    init(type, name);
    setFoundOn(foundOn);
}

// Copies deep: each copy gets its own Notes, so setting a note on one never shows through the
// other.
WebLink::WebLink(const WebLink& other)
    : type(other.type)
    , url(other.url)
    , name(other.name)
    , m_notes(other.m_notes ? std::make_unique<Notes>(*other.m_notes) : nullptr)
{
}

WebLink& WebLink::operator=(const WebLink& other)
{
    if (this != &other) {
        type = other.type;
        url = other.url;
        name = other.name;
        m_notes = other.m_notes ? std::make_unique<Notes>(*other.m_notes) : nullptr;
    }
    return *this;
}

WebLink::~WebLink() = default;

namespace {

BlockPool& linkPool()
{
    // Never destroyed: links in static objects may outlive it otherwise.
    static BlockPool* const pool = new BlockPool(sizeof(WebLink), 4096);
    return *pool;
}

} // namespace

void* WebLink::operator new(size_t size)
{
    // Only requests of exactly WebLink's size use the pool, whose blocks have that size; any other
    // size goes to the global heap, and operator delete routes by the same test.
    return size == sizeof(WebLink) ? linkPool().allocate() : ::operator new(size);
}

void WebLink::operator delete(void* link, size_t size)
{
    if (size == sizeof(WebLink))
        linkPool().release(link);
    else
        ::operator delete(link);
}

WebLink::Notes& WebLink::notes()
{
    if (!m_notes)
        m_notes = std::make_unique<Notes>();
    return *m_notes;
}

namespace {

const SharedText& noText()
{
    // Never destroyed, so references handed out by the getters stay valid through static
    // destruction.
    static const SharedText* const empty = new SharedText;
    return *empty;
}

} // namespace

const SharedText& WebLink::contentType() const
{
    return m_notes ? m_notes->contentType : noText();
}

const SharedText& WebLink::foundOn() const
{
    return m_notes ? m_notes->foundOn : noText();
}

void WebLink::setFoundOn(const Str& address)
{
    // An empty address makes no Notes block for a link that has none, but does clear one already
    // set.
    if (address.len() > 0 || m_notes)
        notes().foundOn = address;
}

const SharedText& WebLink::checkText() const
{
    return m_notes ? m_notes->checkText : noText();
}

bool WebLink::checkBroken() const
{
    return m_notes && m_notes->checkBroken;
}

void WebLink::setCheck(const Str& text, bool broken)
{
    Notes& n = notes();
    n.checkText = text;
    n.checkBroken = broken;
}

void WebLink::init(int t, const Str& n)
{
    type = (t >= kHttp && t <= kFile) ? kAnchor : t;
    if (n.len() > kNameLimit) {
        // Cut between characters, never inside one of UTF-8's multi-byte ones.
        int cut = kNameLimit - 3;
        // Bytes of the form 10xxxxxx continue a character, so the cut steps back to its lead byte.
        // With the limit 45 the cut starts at 42; if byte 42 continues a character begun at byte
        // 41, the cut moves to 41 and the name becomes 41 bytes plus "...", 44 in all.
        while (cut > 0 && (static_cast<unsigned char>(n[cut]) & 0xC0) == 0x80)
            cut--;
        Str shortened;
        n.substr(0, cut, shortened);
        shortened.cat("...");
        name = shortened;
    } else {
        name = n;
    }
    // Let the table learn this link's extension now, on the thread that
    // found the link, rather than when the shell first shows it.
    learnType();
}

void WebLink::setContentType(const Str& mediaType)
{
    notes().contentType = mediaType;
    learnType();
}

void WebLink::learnType() const
{
    const int effective = effectiveType();
    if (effective == kHttp || effective == kImage) {
        Str typeName;
        Str iconFile;
        int iconNumber = 0;
        // Only resolveType's effect on the table is wanted; its three outputs are thrown away.
        FileTypeTable::current().resolveType(*this, typeName, iconFile, iconNumber);
    }
}

int WebLink::effectiveType() const
{
    if (type != kAnchor)
        return type;
    switch (url.getType()) {
    case 1:
    case 7: // https: a web link like http, fetched over TLS
        return kHttp;
    case 2:
        return kFile;
    case 3:
        return kFtp;
    case 4:
        return kGopher;
    case 5:
        return kNews;
    case 6:
        return kMail;
    // Scheme codes other than those listed leave the anchor as kAnchor.
    default:
        return kAnchor;
    }
}

void WebLink::typeName(Str& out) const
{
    FileTypeTable::current().typeName(*this, out);
}

int WebLink::imageIndex() const
{
    return FileTypeTable::current().imageIndex(*this);
}

bool WebLink::isPageLink() const
{
    // Images, applets, objects and any other codes are never page links, whatever their target.
    if (type != kAnchor && type != kHttp && type != kImageMap && type != kFrame)
        return false;
    return url.isHtml() != 0;
}
