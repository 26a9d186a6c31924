// Feeds arbitrary text to the URL parser and arbitrary bytes to the URL reader.
//
// The input's first line is parsed as an absolute address (the base), the
// rest as a link found on that page. Every URL made is printed, written in
// each of the three reference forms, read back with the same reference, and
// must come back field for field. An address the parser accepts must have a
// port that fits 16 bits, no credentials in its host and no "." or ".."
// segment in a path that started with "/"; an https address prints with its
// own scheme, and a host in brackets is a closed literal of hex digits, ":"
// and "." that reads back from the printed address unchanged. A parsed http
// or https address prints as text that, parsed as written, gives the same
// fields again (query and fragment included). The raw input is also read as
// a stream of serialised URLs.
#include "foundation/MemBlock.h"
#include "url/URL.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

void check(bool ok)
{
    if (!ok)
        abort();
}

std::string printed(const URL& u, int withBookmark)
{
    Str out;
    if (u.getURLString(out, withBookmark) != 0)
        return "<invalid>";
    return std::string(static_cast<const char*>(out));
}

// The part of `s` before its first "?" or "#".
std::string beforeQuery(const Str& s)
{
    const char* text = s;
    return std::string(text, std::strcspn(text, "?#"));
}

void checkNoDotSegments(const std::string& path)
{
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos)
            end = path.size();
        const std::string segment = path.substr(start, end - start);
        check(segment != "." && segment != "..");
        start = end + 1;
    }
}

// A "news:" or "mailto:" address keeps all it says after the scheme where
// others keep the host: an article id or mail address, "@" and all.
bool hasHost(const URL& u)
{
    return u.getType() != 5 && u.getType() != 6;
}

// A host in brackets holds an IPv6 literal and nothing after it; printing
// and parsing again gives the same scheme, host and port.
void checkLiteralHost(const URL& u)
{
    const Str& host = u.getHost();
    if (host.len() == 0 || host[0] != '[' || !hasHost(u))
        return;
    check(host.len() >= 4 && host.len() <= 47 && host[host.len() - 1] == ']');
    for (int i = 1; i < host.len() - 1; ++i)
        check(std::strchr("0123456789abcdefABCDEF:.", host[i]) != nullptr && host[i] != 0);
    URL again;
    again.setURL(Str(printed(u, 0).c_str()));
    check(again.getType() == u.getType());
    check(again.getHost().cmp(host) == 0);
    check(again.getPort() == u.getPort());
}

// An https address prints with its own scheme and port rule.
void checkScheme(const URL& u)
{
    if (u.getType() != 7)
        return;
    check(printed(u, 0).rfind("https://", 0) == 0);
    check(u.getStdPort() == 443 && u.isWeb() && !u.isHttp());
}

// What parsing an address with a path starting with "/" promises.
void checkParsed(const URL& u)
{
    if (!u.isValid())
        return;
    check(u.getPort() >= 0 && u.getPort() <= 65535);
    if (hasHost(u))
        check(beforeQuery(u.getHost()).find('@') == std::string::npos);
    const std::string dirPath = beforeQuery(u.getDir());
    checkNoDotSegments(dirPath);
    if (dirPath.size() == static_cast<size_t>(u.getDir().len()))
        checkNoDotSegments(beforeQuery(u.getFilename()));
    checkLiteralHost(u);
    checkScheme(u);
}

void checkSame(const URL& a, const URL& b)
{
    check(a.getType() == b.getType());
    if (!a.isValid())
        return; // nothing else of an invalid URL is kept
    check(a.getPort() == b.getPort());
    check(a.getHost().cmp(b.getHost()) == 0);
    check(a.getDir().cmp(b.getDir()) == 0);
    check(a.getFilename().cmp(b.getFilename()) == 0);
    check(a.getCgiArgs().cmp(b.getCgiArgs()) == 0);
    check(a.getBookmark().cmp(b.getBookmark()) == 0);
    check(printed(a, 1) == printed(b, 1));
    check(printed(a, 0) == printed(b, 0));
    check(a.sameURL(b) == 1);
}

// A parsed web address prints as text that reads back field for field.
void checkPrintedReadsBack(const URL& u)
{
    if (!u.isWeb())
        return;
    URL again;
    again.setURL(Str(printed(u, 1).c_str()), URL::kPathAsWritten);
    checkSame(u, again);
}

// Writes `u` in each reference form, taking `ref` as the reference URL and
// its host as the reference host, and reads it back with the same reference.
void roundTrip(const URL& u, const URL& ref)
{
    for (int form = 0; form < 3; ++form) {
        MemBlock mb;
        URL back;
        if (form == 0) {
            u.ConvertToMemBlock(mb);
            check(back.ConvertFromMemBlock(mb) == 0);
        } else if (form == 1) {
            u.ConvertToMemBlock(mb, ref.getHost());
            check(back.ConvertFromMemBlock(mb, ref.getHost()) == 0);
        } else {
            u.ConvertToMemBlock(mb, ref);
            check(back.ConvertFromMemBlock(mb, ref) == 0);
        }
        checkSame(u, back);
        // Everything written has been read.
        URL extra;
        check(extra.ConvertFromMemBlock(mb) == 1);
    }
}

void exercise(const URL& u, const URL& other)
{
    Str s;
    u.getFileExt(s);
    u.getDomain(s);
    (void)u.isHtml();
    (void)u.isCgiBin();
    (void)u.sameDomain(other);
    (void)u.sameURL(other);
    Str out("x");
    u.getURLString(out, 1);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 16)
        return 0;
    const std::string input(reinterpret_cast<const char*>(data), size);
    const size_t nl = input.find('\n');
    const std::string baseText = input.substr(0, nl);
    const std::string linkText = nl == std::string::npos ? std::string() : input.substr(nl + 1);

    URL whole;
    whole.setURL(Str(input.c_str()));
    URL base;
    base.setURL(Str(baseText.c_str()));
    URL link;
    link.setURL(base, Str(linkText.c_str()));
    checkParsed(whole);
    checkParsed(base);
    if (!linkText.empty() && linkText[0] == '/')
        checkParsed(link);
    URL asWritten;
    asWritten.setURL(Str(input.c_str()), URL::kPathAsWritten);
    checkParsed(asWritten);
    for (const URL* u : { &whole, &base, &link, &asWritten })
        checkPrintedReadsBack(*u);

    // Resolving against itself must give what resolving against a copy gives.
    URL self(base);
    self.setURL(self, Str(linkText.c_str()));
    checkSame(self, link);

    roundTrip(whole, base);
    roundTrip(base, base);
    roundTrip(link, base);
    roundTrip(link, whole);
    exercise(link, base);
    exercise(whole, link);

    // The raw bytes as a stream of serialised URLs; each record takes at
    // least its two-byte flags word, so the loop ends.
    MemBlock raw(data, static_cast<int>(size));
    URL read;
    while (read.ConvertFromMemBlock(raw, base) == 0) {
        exercise(read, base);
        roundTrip(read, base);
    }
    return 0;
}
