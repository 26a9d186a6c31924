/*
 * Builds the request-line and Host parts of a request from a URL. Every host and path goes through
 * encodeTargetBytes, the one escaping step, so no address can put a line break or forbidden byte
 * into the request.
 */
#include "retrieval/RequestTarget.h"

#include <cctype>
#include <cstdint>
#include <cstring>

namespace {

bool needsEncoding(unsigned char c)
{
    // c <= 0x20 is tested first, which also keeps a zero byte from matching strchr's terminator.
    return c <= 0x20 || c >= 0x7F || std::strchr("\"<>\\^`{|}#", c) != nullptr;
}

bool startsEscape(const std::string& text, size_t at)
{
    // Two characters must follow the '%': "%4" at the end of the text becomes "%254".
    return at + 2 < text.size() && std::isxdigit(static_cast<unsigned char>(text[at + 1]))
        && std::isxdigit(static_cast<unsigned char>(text[at + 2]));
}

} // namespace

std::string encodeTargetBytes(const std::string& text)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (needsEncoding(c) || (c == '%' && !startsEscape(text, i))) {
            out += '%';
            // The high and low nibbles pick the two hex digits: a space, 0x20, becomes "%20".
            out += hex[c >> 4];
            out += hex[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

std::string hostWithPort(const URL& url)
{
    std::string host = encodeTargetBytes(static_cast<const char*>(url.getHost()));
    uint16_t port = static_cast<uint16_t>(url.getPort());
    if (port != url.getStdPort()) {
        host += ':';
        host += std::to_string(port);
    }
    return host;
}

std::string connectAuthority(const URL& url)
{
    std::string host = encodeTargetBytes(static_cast<const char*>(url.getHost()));
    // A colon in the host marks an IPv6 literal, bracketed unless it already is: "::1" becomes
    // "[::1]:80".
    if (host.find(':') != std::string::npos && host.front() != '[')
        host = "[" + host + "]";
    host += ':';
    host += std::to_string(url.getPort());
    return host;
}

std::string requestTarget(const URL& url, bool absoluteForm)
{
    std::string path
        = std::string(static_cast<const char*>(url.getDir())) + static_cast<const char*>(url.getFilename());
    // An address with neither directory nor file asks for "/".
    if (path.empty())
        path.push_back('/');
    if (url.getCgiArgs().len() > 0) {
        path.push_back('?');
        path += static_cast<const char*>(url.getCgiArgs());
    }
    std::string target;
    if (absoluteForm) {
        target = "http://";
        target += hostWithPort(url);
    }
    // The query is encoded with the path; '?' is not in the encoded set, so it stays.
    target += encodeTargetBytes(path);
    return target;
}
