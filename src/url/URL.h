#pragma once

// URL: the parsed form of every address Trellisway handles (the typed start
// address, each link found in a page, cache keys, site map nodes).
//
// An address is split into a scheme type code, host, port, directory, file
// name, query arguments and fragment ("bookmark"). The parsing rules are our
// own and simpler than the URI standard; they decide which links count as the
// same page and which are fetched as HTML, so they are kept exactly:
// - a last path segment of two or more characters, in a path without any
//   dot, names a directory ("/docs" is the directory "/docs/");
// - "#" and "?" are only looked for after the last "/";
// - query arguments are never printed.
// Where those rules would name a page other than the one a server sends,
// the standard's reading wins:
// - "." and ".." segments of a path that starts with "/" are removed;
// - "user:password@" before the host is dropped (never sent from here);
// - "//host/path" as a link names another host, reached with the page's
//   scheme;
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

#include "foundation/Str.h"

class MemBlock;

class URL {
public:
    URL();
    URL(const URL& other);
    URL& operator=(const URL& other);
    ~URL();

    // Type 0 and all five texts empty; port and explicit port are kept.
    void clear();

    // Parses an absolute address ("http://h:81/d/f.html?q#b", "a.org",
    // "ftp://h/x"); returns 0, also when the result is invalid.
    int setURL(const Str& text);
    // Resolves a reference found on page `base` (absolute, "//host/path",
    // "mailto:", "news:", "#frag", "/path", "rel/path", "../path"); returns 0.
    int setURL(const URL& base, const Str& ref);

    // Appends the printed address to `out` (emptied for an empty URL) and
    // returns 0; returns -1 and leaves `out` alone for an invalid URL. The
    // bookmark is printed only when `withBookmark` is 1.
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

    // `out` becomes the lower-case extension of the file name with its dot,
    // ".htm" for an empty file name, or empty; returns 0.
    int getFileExt(Str& out) const;
    // `out` becomes the last two labels of the host in lower case (the whole
    // host when it has one dot or starts with its only dot or is an IPv6
    // literal in brackets, empty when it has none); returns 0.
    int getDomain(Str& out) const;
    int sameDomain(const URL& other) const;
    // 1 when both name the same page: the bookmark and whether the port was
    // written are ignored; cgi args compare with exact case, the rest without.
    int sameURL(const URL& other) const;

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
    static int getStdPortNo(int type);
    static int getURLType(const Str& scheme);
    int setAuthorityAndPath(Str& w, int type);
    void setAbsolutePath(Str& t);
    static void dropUserInfo(Str& w);
    int setPort(Str& w);
    static int portAfterLiteral(const Str& w);
    int setInvalid();
    int getURLpath(const Str& path);
    int collapsePath();
    void copyFields(const URL& other);

    int m_type;
    Str m_host;
    Str m_dir;
    Str m_filename;
    Str m_cgiArgs;
    Str m_bookmark;
    int m_port;
    int m_explicitPort;
};
