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

// `path`, which starts with "/", without its "." and ".." segments, as a
// server reads it: "/a/./b/../c" is "/a/c", a ".." at the root stays at the
// root, and a path ending in a dot segment keeps its closing "/" ("/a/b/.."
// is "/a/"). Only whole segments count: "/v1..2/" is left alone.
std::string withoutDotSegments(const char* path, int n)
{
    std::string out;
    out.reserve(static_cast<size_t>(n));
    int start = 0; // at a "/"
    while (start < n) {
        int end = start + 1;
        while (end < n && path[end] != '/')
            ++end;
        const std::string_view segment(path + start + 1, static_cast<size_t>(end - start - 1));
        const bool isLast = end == n;
        if (segment == ".." || segment == ".") {
            if (segment == "..") {
                const size_t parent = out.rfind('/');
                out.resize(parent == std::string::npos ? 0 : parent);
            }
            if (isLast)
                out.push_back('/');
        } else {
            out.append(path + start, static_cast<size_t>(end - start));
        }
        start = end;
    }
    return out;
}

// Removes the dot segments of the path at the start of `t`, which runs up to
// the first "?" or "#"; the query and fragment after it stay as written.
void removeDotSegments(Str& t)
{
    if (t.len() == 0 || t[0] != '/')
        return;
    const char* text = t;
    const int pathLen = static_cast<int>(std::strcspn(text, "?#"));
    std::string result = withoutDotSegments(text, pathLen);
    result.append(text + pathLen);
    t = result.c_str();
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

int URL::setURL(const Str& text)
{
    Str w(text); // copied first: `text` may be one of our own fields
    clear();

    int type = 1;
    int p = w.find("//", 0, 1, 0);
    if (p > 0) {
        Str scheme;
        w.extract(0, p, scheme, 1);
        type = getURLType(scheme);
        w.collapse(0, 2);
    } else if (p == 0) {
        w.collapse(0, 2); // "//h/x": a host named without a scheme
    }
    return setAuthorityAndPath(w, type);
}

// Parses what follows "scheme://": host, port and path.
int URL::setAuthorityAndPath(Str& w, int type)
{
    m_type = type;
    int q = w.find('/', 0, 1);
    if (q > 0) {
        Str t;
        w.extract(q, t, 1);
        setAbsolutePath(t);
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
// bookmark, after removing its dot segments.
void URL::setAbsolutePath(Str& t)
{
    removeDotSegments(t);
    int s = t.findr('/', -1, 1) + 1;
    // A last segment of two or more characters in a path without any dot
    // names a directory.
    if (s < t.len() - 1 && t.find('.', 0, 1) < 0) {
        t.cat("/");
        s = t.len();
    }
    Str n;
    t.extract(s, n, 1);
    m_dir = t;
    int hash = n.find('#', 0, 1);
    if (hash > 0)
        m_bookmark = cutAfter(n, hash);
    int query = n.find('?', 0, 1);
    if (query > 0)
        m_cgiArgs = cutAfter(n, query);
    m_filename = n;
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

int URL::setInvalid()
{
    clear();
    m_type = -1;
    m_port = 0;
    m_explicitPort = 0;
    return 0;
}

int URL::setURL(const URL& base, const Str& ref)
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

    if (w.find("//", 0, 1, 0) > 0)
        return setURL(w);
    if (w.ncmp("//", 2) == 0) {
        // "//host/path" names another host, reached with the page's scheme.
        w.collapse(0, 2);
        return setAuthorityAndPath(w, b->m_type > 0 ? b->m_type : 1);
    }

    if (w.len() >= 7 && w.nicmp("mailto:", 7) == 0) {
        m_type = 6;
        w.substr(7, m_host);
        m_port = getStdPortNo(m_type);
        m_explicitPort = 0;
        return 0;
    }
    if (w.len() >= 5 && w.nicmp("news:", 5) == 0) {
        m_type = 5;
        w.substr(5, m_host);
        m_port = getStdPortNo(m_type);
        m_explicitPort = 0;
        return 0;
    }

    m_type = b->m_type;
    m_host = b->m_host;
    m_port = b->m_port;
    m_explicitPort = b->m_explicitPort;

    int query = w.find('?', 0, 1);
    if (query > 0)
        m_cgiArgs = cutAfter(w, query);

    if (w.len() > 0 && w[0] == '#') {
        // A fragment on the same page; the base's own query is not kept.
        w.substr(1, m_bookmark);
        m_filename = b->m_filename;
        m_dir = b->m_dir;
        collapsePath();
    } else if (w.len() > 0 && w[0] == '/') {
        removeDotSegments(w);
        getURLpath(w);
    } else {
        if (w.ncmp("./", 2) == 0)
            w.collapse(0, 2);
        getURLpath(w);
        Str dir(b->m_dir);
        dir.cat(m_dir);
        m_dir = dir;
        collapsePath();
    }
    return 0;
}

int URL::getURLpath(const Str& path)
{
    int k = path.findr('/', -1, 1);
    Str name;
    path.substr(k + 1, name);
    m_dir.clear();
    if (k >= 0)
        path.substr(0, k + 1, m_dir);
    int hash = name.find('#', 0, 1);
    if (hash > 0)
        m_bookmark = cutAfter(name, hash);
    m_filename = name;
    return 0;
}

// Removes parent-directory steps from the directory. The rule: while the
// first ".." (anywhere, not only as a whole segment) starts at a position
// a >= 2, the text from the last "/" at or before a - 2 up to the end of that
// ".." is removed; then leading "/.." steps are dropped. When no "/" precedes
// such a "..", collapsing stops there.
//
// Applied literally that rule rescans the text after every removal, which is
// quadratic on long hostile links. This does the same in one pass: `out` is
// the text before the scan position and never holds a ".." of its own, so the
// first ".." of the whole text is always the one that ends at the character
// just appended; each removal cuts only the end of `out`, and the characters
// scanned back to find the "/" are the ones removed.
int URL::collapsePath()
{
    const char* in = m_dir;
    const int n = m_dir.len();
    std::string out;
    out.reserve(static_cast<size_t>(n));
    int i = 0;
    while (i < n) {
        out.push_back(in[i++]);
        const int len = static_cast<int>(out.size());
        if (len < 2 || out[len - 1] != '.' || out[len - 2] != '.')
            continue;
        const int a = len - 2;
        if (a < 2)
            break; // the first ".." is at 0 or 1: the rule stops
        int b = a - 2;
        while (b >= 0 && out[b] != '/')
            --b;
        if (b < 0)
            break; // no "/" before it: leave the rest as it is
        out.resize(static_cast<size_t>(b));
    }
    out.append(in + i, static_cast<size_t>(n - i));

    size_t lead = 0;
    while (out.compare(lead, 3, "/..") == 0)
        lead += 3;
    m_dir = out.c_str() + lead;
    return 0;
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
    int dot = m_filename.findr('.', -1, 1);
    if (dot >= 0) {
        m_filename.substr(dot, out);
        out.lower();
    }
    return 0;
}

int URL::isHtml() const
{
    if (!isWeb() || m_cgiArgs.len() > 0)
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
    int d1 = m_host.findr('.', -1, 1);
    if (d1 < 0)
        return 0;
    if (d1 == 0) {
        out = m_host;
    } else {
        int d2 = m_host.findr('.', d1 - 1, 1);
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
    Str mine;
    Str theirs;
    getDomain(mine);
    other.getDomain(theirs);
    return mine.icmp(theirs) == 0 ? 1 : 0;
}

int URL::sameURL(const URL& other) const
{
    if (m_filename.icmp(other.m_filename) != 0)
        return 0;
    if (m_dir.icmp(other.m_dir) != 0)
        return 0;
    if (m_type != other.m_type)
        return 0;
    if (m_port != other.m_port)
        return 0;
    if (m_host.icmp(other.m_host) != 0)
        return 0;
    return m_cgiArgs.cmp(other.m_cgiArgs) == 0 ? 1 : 0;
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
        flags |= m_host.cmp(ref.m_host) == 0 ? kHostAsRef : kHostWritten;

    Str dirRest;
    if (m_dir.len() > 0) {
        const int refLen = ref.m_dir.len();
        if (m_dir.cmp("/") == 0) {
            flags |= kDirRoot;
        } else if (m_dir.cmp(ref.m_dir) == 0) {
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
        m_dir = r->m_dir;
        m_dir.cat(rest);
    } else if (flags & kDirWritten) {
        if (buffer.get(m_dir) != 0)
            return 1;
    }

    if (flags & kHostAsRef) {
        m_host = r->m_host;
    } else if (flags & kHostWritten) {
        if (buffer.get(m_host) != 0)
            return 1;
    }

    if ((flags & kFilenameWritten) && buffer.get(m_filename) != 0)
        return 1;
    if ((flags & kCgiArgsWritten) && buffer.get(m_cgiArgs) != 0)
        return 1;
    if ((flags & kBookmarkWritten) && buffer.get(m_bookmark) != 0)
        return 1;
    return 0;
}
