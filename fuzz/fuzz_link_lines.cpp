// Reads arbitrary bytes as the stored response of a page and finds the lines
// of its links, as the SARIF report of check does: for the page itself and
// every link the page scanner finds in the same text, no line lies past the
// end of the text.
#include "core/linkcheck/LinkLines.h"
#include "foundation/PtrList.h"
#include "site/FileTypeTable.h"
#include "site/HtmlScanner.h"
#include "site/WebLink.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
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
    const LinkLines lines(text, page);
    const int most = static_cast<int>(std::count(bytes.begin(), bytes.end(), '\n')) + 1;
    if (lines.lineOf("http://h/d/p.html") > most)
        __builtin_trap();
    Str title;
    Str labels;
    PtrList links;
    HtmlScanner::scanPage(text, page, title, links, labels);
    for (int i = 0; i < links.len(); i++) {
        auto* link = static_cast<WebLink*>(links.get(i));
        Str address;
        link->url.getURLString(address, 1);
        const int line = lines.lineOf(static_cast<const char*>(address));
        delete link;
        if (line < 0 || line > most)
            __builtin_trap();
    }
    return 0;
}
