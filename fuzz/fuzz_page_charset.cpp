// Drives the readers of a page's character set and character references
// with arbitrary bytes and arbitrary charset names. Input layout: byte 0 is
// the length of the charset name that follows (cut to the input), the rest is
// the page. Every text that comes out must be valid UTF-8 of bounded size.

#include "foundation/CharacterReferences.h"
#include "foundation/PtrList.h"
#include "foundation/TextEncoding.h"
#include "site/HtmlScanner.h"
#include "site/PageCharset.h"
#include "site/WebLink.h"
#include "url/URL.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

void check(bool ok, int line = __builtin_LINE())
{
    if (!ok) {
        std::fprintf(stderr, "property failed at line %d\n", line);
        std::abort();
    }
}

void checkText(const char* text, size_t length, size_t bound, int line = __builtin_LINE())
{
    check(isValidUtf8(text, length), line);
    check(length <= bound, line);
}

void checkText(const std::string& text, size_t bound, int line = __builtin_LINE())
{
    checkText(text.data(), text.size(), bound, line);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0 || size > 1 << 16)
        return 0;
    const size_t nameLength = std::min<size_t>(data[0], size - 1);
    const std::string label(reinterpret_cast<const char*>(data + 1), nameLength);
    const std::string page(reinterpret_cast<const char*>(data + 1 + nameLength), size - 1 - nameLength);

    // Conversion of the raw bytes, in the charset the label names: every
    // input byte gives at most one U+FFFD or a few bytes of text.
    const std::string charset = canonicalCharset(label);
    std::string converted;
    appendAsUtf8(converted, page.data(), page.size(), charset);
    checkText(converted, 16 * page.size());

    // Character references never grow a text by more than half again.
    std::string decoded;
    appendDecodedReferences(converted.data(), converted.size(), decoded, ReferenceContext::Attribute);
    checkText(decoded, converted.size() * 2);

    // A response declaring the label in its head, read as a page.
    const std::string response
        = "HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=" + label + "\r\n\r\n" + page;
    const Str text(response.c_str()); // cut at its first zero byte, as responses are
    const Str utf8 = pageTextUtf8(text);
    checkText(utf8, utf8.len(), 16 * static_cast<size_t>(text.len()) + 16);

    Str title;
    Str labels;
    PtrList links;
    URL base;
    base.setURL(Str("http://h/d/p.html"));
    HtmlScanner::scanPage(text, base, title, links, labels);
    checkText(title, title.len(), 2 * static_cast<size_t>(utf8.len()) + 16);
    for (int i = 0; i < links.len(); i++) {
        auto* link = static_cast<WebLink*>(links.get(i));
        checkText(link->name.c_str(), static_cast<size_t>(link->name.len()),
            static_cast<size_t>(WebLink::kNameLimit));
        delete link;
    }
    return 0;
}
