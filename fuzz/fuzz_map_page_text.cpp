// Reads arbitrary bytes as the decompressed content of a site map and looks
// for one page's stored text in it, as the window does for a page the cache
// lost. A text is only ever found for the page asked for, and it is never
// empty.
#include "core/app/MapPageText.h"
#include "site/SiteMapFile.h"
#include "url/URL.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const URL wanted = [] {
        URL url;
        url.setURL(Str("http://h/a.html"));
        return url;
    }();
    SiteMapMemorySource source(data, size);
    Str text;
    if (MapPageText::find(source, wanted, text) && text.len() == 0)
        __builtin_trap();
    return 0;
}
