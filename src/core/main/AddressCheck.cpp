/*
 * Checks an address typed by the user in a fixed order and returns the first problem as a
 * sentence. Blank text passes. The checks then look for a scheme other than http or https, an
 * address that cannot be parsed, a missing or malformed host, query arguments on an HTML name, and
 * last a name that is not HTML. schemeOf() reads the scheme by hand, so an unsupported scheme gets
 * its own message before the URL is parsed.
 */
#include "core/main/AddressCheck.h"

#include "url/URL.h"

#include <algorithm>
#include <cctype>

namespace {

bool isBlank(const std::string& text)
{
    return std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c); });
}

bool isDigits(const std::string& text)
{
    return !text.empty()
        && std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); });
}

std::string extensionOf(const std::string& fileName)
{
    const size_t dot = fileName.rfind('.');
    return dot == std::string::npos ? std::string() : fileName.substr(dot);
}

} // namespace

// The scheme the text names ("ftp" of "ftp://host/"), lower-cased; empty
// when it names none. "host:8080" names a port, not a scheme.
std::string AddressCheck::schemeOf(const std::string& text)
{
    const size_t colon = text.find(':');
    // A scheme must start with a letter and end at a colon that is not the first character, so
    // ":x" and "1a:x" name none.
    if (colon == std::string::npos || colon == 0 || !std::isalpha(static_cast<unsigned char>(text[0])))
        return std::string();
    std::string scheme = text.substr(0, colon);
    const bool schemeLike = std::all_of(scheme.begin(), scheme.end(),
        [](unsigned char c) { return std::isalnum(c) || c == '+' || c == '-' || c == '.'; });
    const std::string rest = text.substr(colon + 1);
    const std::string port = rest.substr(0, rest.find('/'));
    // Digits up to the first slash after the colon are a port: "host:8080/a" gives "8080" and no
    // scheme.
    if (!schemeLike || isDigits(port))
        return std::string();
    std::transform(scheme.begin(), scheme.end(), scheme.begin(),
        [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return scheme;
}

bool AddressCheck::isHostCharacter(char c)
{
    // Bytes of 0x80 and above pass, so non-ASCII host names written in UTF-8 are accepted.
    return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '.' || c == '_' || c == '['
        || c == ']' || c == ':' || static_cast<unsigned char>(c) >= 0x80;
}

std::string AddressCheck::problem(const std::string& text)
{
    if (isBlank(text))
        return std::string();
    const std::string scheme = schemeOf(text);
    if (!scheme.empty() && scheme != "http" && scheme != "https")
        return "Trellisway explores web sites over http and https; a \"" + scheme
            + ":\" address cannot be fetched.";
    URL url;
    url.setURL(Str(text.c_str()));
    if (!url.isWeb())
        return "This is not a web address Trellisway can read (check the port number and the punctuation).";
    const std::string host = static_cast<const char*>(url.getHost());
    // An empty host, or one holding '/', gets the same advice to write a full http address.
    if (host.empty() || host.find('/') != std::string::npos)
        return "The address names no host: write it as http://host/page.html.";
    if (host.find(' ') != std::string::npos)
        return "The host name \"" + host + "\" contains a space; a host name cannot.";
    if (!std::all_of(host.begin(), host.end(), isHostCharacter))
        return "The host name \"" + host + "\" contains characters a host name cannot have.";
    if (url.isHtmlName() && url.getCgiArgs().len() > 0)
        return "The address carries query arguments (\"?"
            + std::string(static_cast<const char*>(url.getCgiArgs()))
            + "\"); a site is explored from a page without them.";
    // extensionOf() takes the text from the last dot: "report.pdf" gives ".pdf", and a name with
    // no dot gives an empty extension.
    if (!url.isHtml())
        return "The address does not name an HTML page (its name ends in \""
            + extensionOf(static_cast<const char*>(url.getFilename()))
            + "\"); a site is explored from one of its pages.";
    return std::string();
}
