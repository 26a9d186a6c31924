// Scans arbitrary bytes as a retrieved page, and runs the scanner's helpers
// over the same text.
#include "foundation/PtrList.h"
#include "site/FileTypeTable.h"
#include "site/HtmlScanner.h"
#include "site/WebLink.h"
#include "url/URL.h"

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
    static URL page = [] {
        URL url;
        url.setURL(Str("http://h/d/p.html"));
        return url;
    }();

    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const Str text(bytes.c_str()); // a Str ends at the first NUL, as a fetched page does

    Str title;
    Str labels;
    PtrList links;
    HtmlScanner::scanPage(text, page, title, links, labels);
    if (title.len() == 0)
        __builtin_trap(); // every page has a title, "<No Title>" at least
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

    ObjList<Str> names;
    ObjList<Str> values;
    HtmlScanner::parseAttributes(text, 0, text.len() - 1, names, values);
    if (names.len() != values.len())
        __builtin_trap();
    return 0;
}
