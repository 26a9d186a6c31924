#pragma once

// URL: the parsed form of every address Trellisway handles (the typed start
// address, each link found in a page, cache keys, site map nodes).
//
// An address is split into a scheme type code, host, port, directory, file
// name, query arguments and fragment ("bookmark"), and printed back whole:
// "http://h/d/f.html?q=1#b". References are resolved as RFC 3986 (section
// 5.2) says: the fragment is taken off at the first "#" and the query at the
// first "?" before it, both kept as written; the path is merged with the
// page's and loses its "." and ".." segments.
// Two rules of our own stay:
// - the directory rule: in an absolute address, a last path segment of two
//   or more characters, in a path without any dot, names a directory ("/docs"
//   is the directory "/docs/"). It looks at the path only. Parsing with
//   kPathAsWritten (pages explored by their Content-Type) leaves it out;
// - sameURL compares path and query with exact case (they are case-sensitive
//   on today's servers), or ignoring case when asked to.
// And these follow today's practice:
// - "user:password@" before the host is dropped (never sent from here);
// - "//host/path" as a link names another host, reached with the page's
//   scheme; "http:g" on an http page is the relative "g";
// - a port must be a number from 1 to 65535; anything else after the host's
//   ":" makes the address invalid, and an empty one means the standard port;
// - a host in brackets is an IPv6 literal ("[::1]", kept with its brackets
//   for printing and the Host header), followed by nothing or ":port"; an
//   unclosed bracket, a bracket holding anything but hex digits, ":" and
//   ".", or other text after "]" makes the address invalid.
//
// Type codes: -1 invalid, 0 empty, 1 http (and any unknown scheme), 2 file,
// 3 ftp, 4 gopher, 5 news, 6 mailto, 7 https (standard port 443). Code 7 is
// one that site maps written before https existed never hold, so they read
// back as they always did. An http and an https address of one host are the
// same site (domain and host compare alike) but never the same page.
//
// Parsing works in time linear in the text, so links taken from untrusted
// pages are safe to feed in. It fails only on a bad port or a bad bracketed
// host, giving an invalid URL (type -1, all texts empty).

#include "foundation/SharedText.h"
#include "foundation/Str.h"

#include <string>
#include <string_view>

class MemBlock;

class URL {
public:
    URL();
    URL(const URL& other);
    URL(URL&& other) noexcept = default;
    URL& operator=(const URL& other);
    URL& operator=(URL&& other) noexcept = default;
    ~URL();

    // Type 0 and all five texts empty; port and explicit port are kept.
    void clear();

    // Whether an absolute address gets the directory rule (above).
    enum PathRule { kDirectoryRule, kPathAsWritten };

    // Parses an absolute address ("http://h:81/d/f.html?q#b", "a.org",
    // "ftp://h/x", "mailto:a@b"); returns 0, also when the result is
    // invalid. A scheme counts only at the start, followed by "//" (or
    // "mailto:" and "news:", which have none).
    int setURL(const Str& text, PathRule rule = kDirectoryRule);
    // Resolves a reference found on page `base` (absolute, "//host/path",
    // "mailto:", "news:", "#frag", "?query", "/path", "rel/path", "../path");
    // `rule` applies to the absolute forms. A reference that starts with a
    // scheme but no "//" is never a relative path: apart from "mailto:",
    // "news:" and the page's own scheme ("http:g" on an http page is "g"),
    // it gives an invalid URL ("javascript:go()", "data:,x", "tel:+1").
    // Returns 0.
    int setURL(const URL& base, const Str& ref, PathRule rule = kDirectoryRule);

    // True when `ref` (leading blanks aside) starts with a scheme other than
    // http and https ("javascript:", "mailto:", "ftp://").
    static bool hasOtherScheme(const Str& ref);

    // Appends the printed address, its query included, to `out` (emptied for
    // an empty URL) and returns 0; returns -1 and leaves `out` alone for an
    // invalid URL. The bookmark is printed only when `withBookmark` is 1.
    int getURLString(Str& out, int withBookmark) const;

    int getType() const { return m_type; }
    int getPort() const { return m_port; }
    const Str& getHost() const { return m_host; }
    const Str& getDir() const { return m_dir; }
    const Str& getFilename() const { return m_filename; }
    const Str& getCgiArgs() const { return m_cgiArgs; }
    const Str& getBookmark() const { return m_bookmark; }

    int isValid() const { return m_type != -1; }
    // Exactly the http scheme (type 1), for what only plain HTTP may do.
    int isHttp() const { return m_type == 1; }
    int isHttps() const { return m_type == 7; }
    // A page the web serves: http or https.
    int isWeb() const { return m_type == 1 || m_type == 7; }
    int isCgiBin() const { return isWeb() && m_cgiArgs.len() > 0; }
    // The port a connection uses when none is written: 80 for http, 443
    // for https.
    int getStdPort() const { return getStdPortNo(m_type); }
    // 1 for an http or https address without query arguments whose extension
    // is one of the HTML ones (a directory address counts as ".htm").
    int isHtml() const;
    // The same whatever the query arguments: 1 when the name is an HTML one.
    int isHtmlName() const;

    // `out` becomes the lower-case extension of the file name with its dot,
    // ".htm" for an empty file name, or empty; returns 0.
    int getFileExt(Str& out) const;
    // `out` becomes the last two labels of the host in lower case (the whole
    // host when it has one dot or starts with its only dot or is an IPv6
    // literal in brackets, empty when it has none); returns 0.
    int getDomain(Str& out) const;
    int sameDomain(const URL& other) const;
    // 1 when both name the same page: the bookmark and whether the port was
    // written are ignored; scheme type and port compare exactly, the host
    // without case, cgi args with exact case, and file name and directory
    // with exact case unless `ignorePathCase` is 1 (for servers that ignore
    // it).
    int sameURL(const URL& other, int ignorePathCase = 0) const;
    // A text that is equal for two URLs exactly when sameURL(other,
    // ignorePathCase) holds for them, for keying pages in hash tables.
    std::string pageKey(int ignorePathCase = 0) const;

    // Appends the serialised URL to `buffer`, written relative to nothing, to
    // a host text, or to another URL (whose host and directory are then
    // omitted or shortened). Reading must use the same kind of reference with
    // the same content. ConvertFromMemBlock reads at the buffer's read
    // position and returns 0, or 1 when the data ends early.
    int ConvertToMemBlock(MemBlock& buffer) const;
    int ConvertToMemBlock(MemBlock& buffer, const Str& refHost) const;
    int ConvertToMemBlock(MemBlock& buffer, const URL& ref) const;
    int ConvertFromMemBlock(MemBlock& buffer);
    int ConvertFromMemBlock(MemBlock& buffer, const Str& refHost);
    int ConvertFromMemBlock(MemBlock& buffer, const URL& ref);

private:
    friend class PageIdentity;
    static int getStdPortNo(int type);
    static int getURLType(const Str& scheme);
    int setAuthorityAndPath(Str& w, int type, PathRule rule);
    void setAbsolutePath(const Str& t, PathRule rule);
    void setPath(std::string_view path);
    static bool namesScheme(const Str& text, int length, int type);
    void resolvePath(const URL& base, const Str& ref);
    static void dropUserInfo(Str& w);
    int setPort(Str& w);
    static int portAfterLiteral(const Str& w);
    int setInvalid();
    bool setMailOrNews(const Str& w);
    void copyFields(const URL& other);

    // The parts are shared with every other address that has the same text,
    // so millions of stored links to one site cost little more than their
    // pointers.
    // Small fields packed together: an address is stored for every link.
    signed char m_type; // -1 (invalid) to 7
    unsigned short m_port; // 0 to 65535
    signed char m_explicitPort; // 0 or 1

    SharedText m_host;
    SharedText m_dir;
    SharedText m_filename;
    SharedText m_cgiArgs;
    SharedText m_bookmark;
};
