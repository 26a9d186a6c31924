#include "url/URL.h"

#include "foundation/MemBlock.h"

#include <cstring>
#include <string>
#include <string_view>

namespace {

// Bits of the flags word that starts every serialised URL.
constexpr int kTypeMask = 0x000F;
constexpr int kHostWritten = 0x0010;
constexpr int kDirWritten = 0x0020;
constexpr int kHostAsRef = 0x0040;
constexpr int kDirRoot = 0x0080;
constexpr int kDirAsRef = 0x0100;
constexpr int kDirRestWritten = 0x0200;
constexpr int kFilenameWritten = 0x0400;
constexpr int kCgiArgsWritten = 0x0800;
constexpr int kBookmarkWritten = 0x1000;
constexpr int kPortWritten = 0x2000;
// The whole word of an invalid URL.
constexpr int kInvalid = 0xFFFF;

const char* printedPrefix(int type)
{
    switch (type) {
    case 1:
        return "http://";
    case 2:
        return "file://";
    case 3:
        return "ftp://";
    case 4:
        return "gopher://";
    case 5:
        return "news://";
    case 6:
        return "mailto:";
    case 7:
        return "https://";
    default:
        return "";
    }
}

// Cuts `text` at `pos` (which holds a one-character separator) and returns
// what followed the separator.
Str cutAfter(Str& text, int pos)
{
    Str rest;
    text.extract(pos, rest, 1);
    Str after;
    rest.substr(1, after);
    return after;
}

// `path` without its "." and ".." segments (RFC 3986, section 5.2.4): "/a/./b/../c"
// is "/a/c", a ".." at the root stays at the root, and a path ending in a
// dot segment keeps its closing "/" ("/a/b/.." is "/a/"). Only whole
// segments count: "/v1..2/" is left alone. Each ".." cuts the last segment
// from the end of the output, so the time is linear in the path.
std::string removeDotSegments(std::string_view in)
{
    std::string out;
    out.reserve(in.size());
    auto dropLastSegment = [&out] {
        const size_t slash = out.rfind('/');
        out.resize(slash == std::string::npos ? 0 : slash);
    };
    while (!in.empty()) {
        if (in.starts_with("../")) {
            in.remove_prefix(3);
        } else if (in.starts_with("./")) {
            in.remove_prefix(2);
        } else if (in.starts_with("/./")) {
            in.remove_prefix(2);
        } else if (in == "/.") {
            out.push_back('/');
            break;
        } else if (in.starts_with("/../")) {
            in.remove_prefix(3);
            dropLastSegment();
        } else if (in == "/..") {
            dropLastSegment();
            out.push_back('/');
            break;
        } else if (in == "." || in == "..") {
            break;
        } else {
            const size_t end = in.find('/', 1);
            const size_t take = end == std::string_view::npos ? in.size() : end;
            out.append(in.substr(0, take));
            in.remove_prefix(take);
        }
    }
    return out;
}

// The parts of an address's path-and-after, as RFC 3986 splits them: the
// fragment from the first "#", the query from the first "?" before it.
struct PathParts {
    std::string_view path;
    std::string_view query;
    std::string_view fragment;
    bool hasQuery = false;
};

PathParts splitPath(std::string_view text)
{
    PathParts parts;
    const size_t hash = text.find('#');
    if (hash != std::string_view::npos) {
        parts.fragment = text.substr(hash + 1);
        text = text.substr(0, hash);
    }
    const size_t question = text.find('?');
    if (question != std::string_view::npos) {
        parts.query = text.substr(question + 1);
        parts.hasQuery = true;
        text = text.substr(0, question);
    }
    parts.path = text;
    return parts;
}

bool isSchemeCharacter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '+' || c == '-'
        || c == '.';
}

// The length of the scheme name that starts `text` ("http" of "http://h/"):
// a letter, then letters, digits, "+", "-" and ".", then ":". 0 when the
// text does not start with one.
int schemeLength(const char* text)
{
    const char first = text[0];
    if (!((first >= 'a' && first <= 'z') || (first >= 'A' && first <= 'Z')))
        return 0;
    int i = 1;
    while (isSchemeCharacter(text[i]))
        ++i;
    return text[i] == ':' ? i : 0;
}

// Whether `text` starts with a scheme followed by "//" ("ftp://h/x"); then
// `length` is the scheme's length without its ":".
bool startsWithSchemeAndAuthority(const char* text, int& length)
{
    length = schemeLength(text);
    return length > 0 && std::strncmp(text + length + 1, "//", 2) == 0;
}

// The port written after a host's ":" when it is one a connection can use:
// decimal digits only, 1 to 65535. -1 for anything else.
int portNumber(const Str& digits)
{
    if (digits.len() == 0)
        return -1;
    int value = 0;
    for (int i = 0; i < digits.len(); ++i) {
        const int c = digits[i];
        if (c < '0' || c > '9')
            return -1;
        value = value * 10 + (c - '0');
        if (value > 65535)
            return -1;
    }
    return value > 0 ? value : -1;
}

// Whether the text between w[0] ("[") and w[close] ("]") can be an IPv6
// address: hex digits, ":" and "." (a trailing IPv4 part), with at least
// one ":", and no longer than the longest written form (45 characters).
// The resolver checks the rest.
bool isIPv6Literal(const Str& w, int close)
{
    const int length = close - 1;
    if (length < 2 || length > 45)
        return false;
    bool colon = false;
    for (int i = 1; i < close; ++i) {
        const int c = w[i];
        colon = colon || c == ':';
        const bool hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
        if (!hex && c != ':' && c != '.')
            return false;
    }
    return colon;
}

} // namespace

// A new URL carries the standard port of its type, as an empty URL read
// back from a MemBlock does.
URL::URL()
    : m_type(0)
    , m_port(getStdPortNo(0))
    , m_explicitPort(0)
{
}

URL::URL(const URL& other)
    : m_type(0)
    , m_port(0)
    , m_explicitPort(0)
{
    copyFields(other);
}

URL& URL::operator=(const URL& other)
{
    if (this != &other)
        copyFields(other);
    return *this;
}

URL::~URL() = default;

void URL::copyFields(const URL& other)
{
    m_type = other.m_type;
    m_host = other.m_host;
    m_dir = other.m_dir;
    m_filename = other.m_filename;
    m_cgiArgs = other.m_cgiArgs;
    m_bookmark = other.m_bookmark;
    m_port = other.m_port;
    m_explicitPort = other.m_explicitPort;
}

void URL::clear()
{
    m_type = 0;
    m_host.clear();
    m_dir.clear();
    m_filename.clear();
    m_cgiArgs.clear();
    m_bookmark.clear();
}

int URL::getStdPortNo(int type)
{
    switch (type) {
    case 2:
    case 4:
        return 0;
    case 3:
        return 21;
    case 5:
        return 119;
    case 6:
        return 110;
    case 7:
        return 443;
    default:
        return 80;
    }
}

int URL::getURLType(const Str& scheme)
{
    static const char* const names[] = { "http:", "file:", "ftp:", "gopher:", "news:", "mailto:" };
    for (int i = 0; i < 6; ++i) {
        if (scheme.icmp(names[i]) == 0)
            return i + 1;
    }
    if (scheme.icmp("https:") == 0)
        return 7;
    // Schemes we do not know are fetched as HTTP.
    return 1;
}

int URL::setURL(const Str& text, PathRule rule)
{
    Str w(text); // copied first: `text` may be one of our own fields
    clear();

    int type = 1;
    int scheme = 0;
    if (startsWithSchemeAndAuthority(w, scheme)) {
        Str name;
        w.extract(0, scheme + 1, name, 1);
        type = getURLType(name);
        w.collapse(0, 2);
    } else if (w.ncmp("//", 2) == 0) {
        w.collapse(0, 2); // "//h/x": a host named without a scheme
    } else if (setMailOrNews(w)) {
        return 0;
    }
    return setAuthorityAndPath(w, type, rule);
}

// Parses what follows "scheme://": host and port up to the first "/", "?"
// or "#", then the path with its query and fragment.
int URL::setAuthorityAndPath(Str& w, int type, PathRule rule)
{
    m_type = type;
    const int end = static_cast<int>(std::strcspn(w, "/?#"));
    if (end < w.len()) {
        Str t;
        w.extract(end, t, 1);
        if (t[0] != '/')
            t.insert("/", 0); // "h?q" has the empty path, which is "/"
        setAbsolutePath(t, rule);
    } else {
        m_dir = "/";
    }
    if (m_type != 6)
        dropUserInfo(w);
    if (setPort(w) != 0)
        return setInvalid();
    m_host = w;
    return 0;
}

// Splits a path that starts with "/" into dir, filename, cgi args and
// bookmark. The query and fragment are taken off first and kept as written;
// the path loses its dot segments, and with the directory rule a last
// segment of two or more characters in a path without any dot names a
// directory ("/docs" is "/docs/"; "/docs?x=1.2" is "/docs/?x=1.2").
void URL::setAbsolutePath(const Str& t, PathRule rule)
{
    const PathParts parts = splitPath(std::string_view(t, static_cast<size_t>(t.len())));
    std::string path = removeDotSegments(parts.path);
    if (rule == kDirectoryRule) {
        const size_t name = path.rfind('/') + 1;
        if (name + 1 < path.size() && path.find('.') == std::string::npos)
            path.push_back('/');
    }
    setPath(path);
    m_cgiArgs = std::string_view(parts.query);
    m_bookmark = std::string_view(parts.fragment);
}

// dir becomes `path` up to its last "/", filename the rest.
void URL::setPath(std::string_view path)
{
    const size_t slash = path.rfind('/');
    const size_t name = slash == std::string_view::npos ? 0 : slash + 1;
    m_dir = std::string_view(path.substr(0, name));
    m_filename = std::string_view(path.substr(name));
}

// Cuts "user:password@" from the front of the host text. We never send
// credentials taken from an address, so they are not kept. Only an "@"
// before any "?" or "#" counts; the last one ends the credentials.
void URL::dropUserInfo(Str& w)
{
    const char* text = w;
    const int authorityLen = static_cast<int>(std::strcspn(text, "?#"));
    if (authorityLen == 0)
        return;
    const int at = w.findr('@', authorityLen - 1, 1);
    if (at >= 0)
        w.collapse(0, at + 1);
}

// Cuts ":port" from the host text. An empty port means the standard one;
// a port that is not a number from 1 to 65535 makes the address invalid
// (returns -1). A host in brackets is an IPv6 literal (RFC 3986, 3.2.2):
// only its closing "]" can be followed by the port's ":".
int URL::setPort(Str& w)
{
    m_port = getStdPortNo(m_type);
    m_explicitPort = 0;
    int colon = 0;
    if (m_type != 6 && w.len() > 0 && w[0] == '[') {
        colon = portAfterLiteral(w);
        if (colon == 0)
            return 0;
        if (colon < 0)
            return -1;
    } else {
        colon = w.find(':', 0, 1);
        if (colon <= 0)
            return 0;
    }
    Str digits = cutAfter(w, colon);
    if (digits.len() == 0)
        return 0;
    const int port = portNumber(digits);
    if (port < 0)
        return -1;
    m_port = port;
    m_explicitPort = 1;
    return 0;
}

// For a host text that starts with "[": the position of the ":" after its
// "]", 0 when the literal ends the text, -1 when it is not "[literal]" or
// "[literal]:port". A zone ("%25eth0") is not accepted.
int URL::portAfterLiteral(const Str& w)
{
    const int close = w.find(']', 0, 1);
    if (close < 0 || !isIPv6Literal(w, close))
        return -1;
    if (close + 1 == w.len())
        return 0;
    return w[close + 1] == ':' ? close + 1 : -1;
}

// A "mailto:" or "news:" address, which has no "//": what follows the scheme
// is kept as the host. False, and nothing changed, for any other text.
bool URL::setMailOrNews(const Str& w)
{
    int type = 0;
    int length = 0;
    if (w.len() >= 7 && w.nicmp("mailto:", 7) == 0) {
        type = 6;
        length = 7;
    } else if (w.len() >= 5 && w.nicmp("news:", 5) == 0) {
        type = 5;
        length = 5;
    } else {
        return false;
    }
    m_type = static_cast<signed char>(type);
    Str host;
    w.substr(length, host);
    m_host = host;
    m_port = static_cast<unsigned short>(getStdPortNo(m_type));
    m_explicitPort = 0;
    return true;
}

bool URL::hasOtherScheme(const Str& ref)
{
    Str w(ref);
    w.strip();
    const int length = schemeLength(w);
    if (length == 0)
        return false;
    Str name;
    w.substr(0, length + 1, name);
    return name.icmp("http:") != 0 && name.icmp("https:") != 0;
}

int URL::setInvalid()
{
    clear();
    m_type = -1;
    m_port = 0;
    m_explicitPort = 0;
    return 0;
}

int URL::setURL(const URL& base, const Str& ref, PathRule rule)
{
    Str w(ref);
    // Resolving against ourselves must still see the original base.
    URL baseCopy;
    const URL* b = &base;
    if (b == this) {
        baseCopy = base;
        b = &baseCopy;
    }
    clear();
    w.strip();

    int scheme = 0;
    if (startsWithSchemeAndAuthority(w, scheme))
        return setURL(w, rule);
    if (w.ncmp("//", 2) == 0) {
        // "//host/path" names another host, reached with the page's scheme.
        w.collapse(0, 2);
        return setAuthorityAndPath(w, b->m_type > 0 ? b->m_type : 1, rule);
    }

    if (setMailOrNews(w))
        return 0;
    if (scheme > 0) {
        // "http:g" on an http page is "g"; a reference with any other scheme
        // ("javascript:", "data:", "tel:") is no path on this site.
        if (!b->isWeb() || !namesScheme(w, scheme, b->m_type))
            return setInvalid();
        w.collapse(0, scheme + 1);
    }

    m_type = b->m_type;
    m_host = b->m_host;
    m_port = b->m_port;
    m_explicitPort = b->m_explicitPort;
    resolvePath(*b, w);
    return 0;
}

// Whether the `length` letters at the start of `text` name the scheme of
// type `type` (http or https).
bool URL::namesScheme(const Str& text, int length, int type)
{
    Str name;
    text.substr(0, length + 1, name);
    return name.icmp(type == 7 ? "https:" : "http:") == 0;
}

// The path, query and fragment of a relative reference against `base`
// (RFC 3986, section 5.2.2): an empty path keeps the base's path and, unless
// the reference has a query of its own, its query; a path that starts with
// "/" replaces the base's path, any other is merged with the base's
// directory; dot segments are then removed. No segment is turned into a
// directory here.
void URL::resolvePath(const URL& base, const Str& ref)
{
    const PathParts parts = splitPath(std::string_view(ref, static_cast<size_t>(ref.len())));
    m_bookmark = std::string_view(parts.fragment);
    if (parts.path.empty()) {
        m_dir = base.m_dir;
        m_filename = base.m_filename;
        if (parts.hasQuery)
            m_cgiArgs = std::string_view(parts.query);
        else
            m_cgiArgs = base.m_cgiArgs;
        return;
    }
    m_cgiArgs = std::string_view(parts.query);
    std::string merged;
    if (parts.path[0] != '/') {
        merged = base.m_dir.c_str();
        if (merged.empty() && base.m_host.len() > 0)
            merged.push_back('/');
    }
    merged.append(parts.path);
    setPath(removeDotSegments(merged));
}

int URL::getURLString(Str& out, int withBookmark) const
{
    if (m_type == -1)
        return -1;
    if (m_type == 0) {
        out.clear();
        return 0;
    }
    out.cat(printedPrefix(m_type));
    out.cat(m_host);
    if (m_explicitPort == 1) {
        Str port;
        port = m_port;
        out.cat(":");
        out.cat(port);
    }
    out.cat(m_dir);
    out.cat(m_filename);
    if (m_cgiArgs.len() > 0) {
        out.cat("?");
        out.cat(m_cgiArgs);
    }
    if (withBookmark == 1 && m_bookmark.len() > 0) {
        out.cat("#");
        out.cat(m_bookmark);
    }
    return 0;
}

int URL::getFileExt(Str& out) const
{
    out.clear();
    if (m_filename.len() == 0) {
        out = ".htm";
        return 0;
    }
    int dot = m_filename.findr('.');
    if (dot >= 0) {
        m_filename.substr(dot, out);
        out.lower();
    }
    return 0;
}

int URL::isHtml() const
{
    return m_cgiArgs.len() == 0 ? isHtmlName() : 0;
}

int URL::isHtmlName() const
{
    if (!isWeb())
        return 0;
    static const char* const htmlExts[]
        = { ".htm", ".html", ".shtm", ".shtml", ".asp", ".aspx", ".msnw", ".cfm" };
    Str ext;
    getFileExt(ext);
    for (const char* e : htmlExts) {
        if (ext.icmp(e) == 0)
            return 1;
    }
    return 0;
}

int URL::getDomain(Str& out) const
{
    out.clear();
    if (m_host.len() > 0 && m_host[0] == '[') {
        // An IPv6 literal has no labels: it is its own domain.
        out = m_host;
        out.lower();
        return 0;
    }
    int d1 = m_host.findr('.');
    if (d1 < 0)
        return 0;
    if (d1 == 0) {
        out = m_host;
    } else {
        int d2 = m_host.findr('.', d1 - 1);
        if (d2 >= 0)
            m_host.substr(d2 + 1, out);
        else
            out = m_host;
    }
    out.lower();
    return 0;
}

int URL::sameDomain(const URL& other) const
{
    // The domain depends on the host alone; shared texts make the common
    // case (a link to its own host) a pointer comparison.
    if (m_host.sameEntry(other.m_host))
        return 1;
    Str mine;
    Str theirs;
    getDomain(mine);
    other.getDomain(theirs);
    return mine.icmp(theirs) == 0 ? 1 : 0;
}

int URL::sameURL(const URL& other, int ignorePathCase) const
{
    // Equal texts are one shared text, so pointers settle most parts.
    auto same = [ignorePathCase](const SharedText& a, const SharedText& b) {
        return a.sameEntry(b) || (ignorePathCase && a.icmp(b) == 0);
    };
    if (!same(m_filename, other.m_filename) || !same(m_dir, other.m_dir))
        return 0;
    if (m_type != other.m_type)
        return 0;
    if (m_port != other.m_port)
        return 0;
    if (!m_host.sameEntry(other.m_host) && m_host.icmp(other.m_host) != 0)
        return 0;
    return m_cgiArgs.sameEntry(other.m_cgiArgs) ? 1 : 0;
}

namespace {

void appendKeyPart(std::string& key, const Str& text, bool lowered)
{
    for (const char* p = text; *p; ++p)
        key += (lowered && *p >= 'A' && *p <= 'Z') ? static_cast<char>(*p - 'A' + 'a') : *p;
    key += '\0';
}

} // namespace

std::string URL::pageKey(int ignorePathCase) const
{
    std::string key;
    key.reserve(64);
    appendKeyPart(key, m_filename, ignorePathCase != 0);
    appendKeyPart(key, m_dir, ignorePathCase != 0);
    key += std::to_string(m_type);
    key += '\0';
    key += std::to_string(m_port);
    key += '\0';
    appendKeyPart(key, m_host, true);
    appendKeyPart(key, m_cgiArgs, false);
    return key;
}

int URL::ConvertToMemBlock(MemBlock& buffer) const
{
    URL ref;
    return ConvertToMemBlock(buffer, ref);
}

int URL::ConvertToMemBlock(MemBlock& buffer, const Str& refHost) const
{
    URL ref;
    ref.m_host = refHost;
    return ConvertToMemBlock(buffer, ref);
}

int URL::ConvertToMemBlock(MemBlock& buffer, const URL& ref) const
{
    if (m_type == -1) {
        buffer.cat(kInvalid, 2);
        return 0;
    }

    int flags = m_type & kTypeMask;
    if (m_host.len() > 0)
        flags |= m_host.sameEntry(ref.m_host) ? kHostAsRef : kHostWritten;

    Str dirRest;
    if (m_dir.len() > 0) {
        const int refLen = ref.m_dir.len();
        if (m_dir.cmp("/") == 0) {
            flags |= kDirRoot;
        } else if (m_dir.sameEntry(ref.m_dir)) {
            flags |= kDirAsRef;
        } else if (refLen < m_dir.len() && (refLen == 0 || m_dir.ncmp(ref.m_dir, refLen) == 0)) {
            flags |= kDirRestWritten;
            m_dir.substr(refLen, dirRest);
        } else {
            flags |= kDirWritten;
        }
    }
    if (m_filename.len() > 0)
        flags |= kFilenameWritten;
    if (m_cgiArgs.len() > 0)
        flags |= kCgiArgsWritten;
    if (m_bookmark.len() > 0)
        flags |= kBookmarkWritten;
    if (m_explicitPort == 1)
        flags |= kPortWritten;

    buffer.cat(flags, 2);
    if (flags & kPortWritten)
        buffer.cat(m_port, 2);
    if (flags & kDirRestWritten)
        buffer.cat(dirRest);
    else if (flags & kDirWritten)
        buffer.cat(m_dir);
    if (flags & kHostWritten)
        buffer.cat(m_host);
    if (flags & kFilenameWritten)
        buffer.cat(m_filename);
    if (flags & kCgiArgsWritten)
        buffer.cat(m_cgiArgs);
    if (flags & kBookmarkWritten)
        buffer.cat(m_bookmark);
    return 0;
}

int URL::ConvertFromMemBlock(MemBlock& buffer)
{
    URL ref;
    return ConvertFromMemBlock(buffer, ref);
}

int URL::ConvertFromMemBlock(MemBlock& buffer, const Str& refHost)
{
    URL ref;
    ref.m_host = refHost;
    return ConvertFromMemBlock(buffer, ref);
}

namespace {

int readPart(MemBlock& buffer, SharedText& part)
{
    std::string_view text;
    if (buffer.get(text) != 0)
        return 1;
    part = text; // cut at a zero byte, as a Str would be
    return 0;
}

} // namespace

int URL::ConvertFromMemBlock(MemBlock& buffer, const URL& ref)
{
    URL refCopy;
    const URL* r = &ref;
    if (r == this) {
        refCopy = ref;
        r = &refCopy;
    }
    clear();

    int flags = 0;
    if (buffer.get(flags, 2) != 0)
        return 1;
    if (flags == -1) {
        m_type = -1;
        return 0;
    }

    m_type = flags & kTypeMask;
    m_explicitPort = (flags & kPortWritten) ? 1 : 0;
    if (m_explicitPort) {
        // Read unsigned, so ports above 32767 come back as written.
        unsigned port = 0;
        if (buffer.get(port, 2) != 0)
            return 1;
        m_port = static_cast<int>(port);
    } else {
        m_port = getStdPortNo(m_type);
    }

    if (flags & kDirRoot) {
        m_dir = "/";
    } else if (flags & kDirAsRef) {
        m_dir = r->m_dir;
    } else if (flags & kDirRestWritten) {
        Str rest;
        if (buffer.get(rest) != 0)
            return 1;
        Str dir(r->m_dir.str());
        dir.cat(rest);
        m_dir = dir;
    } else if (flags & kDirWritten) {
        if (readPart(buffer, m_dir) != 0)
            return 1;
    }

    if (flags & kHostAsRef) {
        m_host = r->m_host;
    } else if (flags & kHostWritten) {
        if (readPart(buffer, m_host) != 0)
            return 1;
    }

    if ((flags & kFilenameWritten) && readPart(buffer, m_filename) != 0)
        return 1;
    if ((flags & kCgiArgsWritten) && readPart(buffer, m_cgiArgs) != 0)
        return 1;
    if ((flags & kBookmarkWritten) && readPart(buffer, m_bookmark) != 0)
        return 1;
    return 0;
}
