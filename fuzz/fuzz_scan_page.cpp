// Scans arbitrary bytes as a retrieved page, and runs the scanner's helpers
// over the same text.
#include "foundation/PtrList.h"
#include "foundation/TextEncoding.h"
#include "site/FileTypeTable.h"
#include "site/HtmlScanner.h"
#include "site/WebLink.h"
#include "url/URL.h"

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // A table that never asks the system, so that runs stay fast and the
    // table does not grow from one input to the next.
    static FileTypeTable types(nullptr);
    static const bool installed = (FileTypeTable::install(&types), true);
    (void)installed;
    static URL pageUrl = [] {
        URL url;
        url.setURL(Str("http://h/d/p.html"));
        return url;
    }();

    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const Str text(bytes.c_str()); // a Str ends at the first NUL, as a fetched page does

    Str title;
    Str labels;
    PtrList links;
    HeadDirectives directives;
    HtmlScanner::scanPage(text, pageUrl, title, links, labels, URL::kDirectoryRule, &directives);
    if (title.len() == 0)
        __builtin_trap(); // every page has a title, "<No Title>" at least
    // A canonical link is kept only as a web address.
    if (!directives.canonical.empty() && directives.canonical.rfind("http", 0) != 0)
        __builtin_trap();
    for (int i = 0; i < links.len(); i++) {
        auto* link = static_cast<WebLink*>(links.get(i));
        if (link->name.len() > WebLink::kNameLimit)
            __builtin_trap();
        delete link;
    }
    links.clear();

    const Str name = HtmlScanner::anchorText(text);
    if (name.len() == 0)
        __builtin_trap();

    // The same bytes as the content of an anchor: when the anchor closes at
    // its own end tag, its link is named as a link cuts anchorText of them.
    const std::string page = "<a href=x.html>" + std::string(text) + "</a>";
    HtmlScanner::scanPage(Str(page.c_str()), pageUrl, title, links, labels);
    int anchors = 0;
    const WebLink* anchor = nullptr;
    for (int i = 0; i < links.len(); i++) {
        const auto* link = static_cast<const WebLink*>(links.get(i));
        if (link->type == WebLink::kAnchor) {
            anchors++;
            anchor = link;
        }
    }
    const std::string lower = [&] {
        std::string s(text);
        for (char& c : s)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return s;
    }();
    // Pages are read in their own character set and every text taken from
    // them is UTF-8; anchorText works on the bytes as given, so the two agree
    // only when the bytes are UTF-8 already and nothing declares another set.
    const bool readAsGiven
        = isValidUtf8(lower.data(), lower.size()) && lower.find("<meta") == std::string::npos;
    if (anchors == 1 && readAsGiven && lower.find("</") == std::string::npos
        && lower.find("<a") == std::string::npos) {
        const WebLink expected(WebLink::kAnchor, pageUrl, name);
        if (anchor->name.cmp(expected.name) != 0)
            __builtin_trap();
    }
    for (int i = 0; i < links.len(); i++)
        delete static_cast<WebLink*>(links.get(i));
    links.clear();

    ObjList<Str> names;
    ObjList<Str> values;
    HtmlScanner::parseAttributes(text, 0, text.len() - 1, names, values);
    if (names.len() != values.len())
        __builtin_trap();
    return 0;
}
