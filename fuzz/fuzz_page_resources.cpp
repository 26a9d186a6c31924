// Reads the style sheets and scripts of arbitrary bytes taken as a page.
#include "site/PageResources.h"
#include "url/URL.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static URL pageUrl = [] {
        URL url;
        url.setURL(Str("http://h/d/p.html"));
        return url;
    }();

    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const Str text(bytes.c_str()); // a Str ends at the first NUL, as a fetched page does

    // Every resource needs its own element, and an element at least "<x>".
    const std::vector<PageResources::Resource> resources = PageResources::find(text, pageUrl);
    if (resources.size() > static_cast<size_t>(text.len()) / 3 + 1)
        __builtin_trap();
    for (const PageResources::Resource& resource : resources) {
        if (std::strcmp(resource.name, PageResources::kStyleSheet) != 0
            && std::strcmp(resource.name, PageResources::kScript) != 0)
            __builtin_trap();
    }
    return 0;
}
