// Reads arbitrary bytes as a page record of a site map. A record that reads
// must write back and read again to the same number of links.
#include "foundation/MemBlock.h"
#include "site/FileTypeTable.h"
#include "site/WebPage.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static FileTypeTable types(nullptr);
    static const bool installed = (FileTypeTable::install(&types), true);
    (void)installed;
    if (size > (1u << 24))
        return 0;

    MemBlock block(data, static_cast<int>(size));
    WebPage page;
    const Str host("h");
    if (page.readRecord(block, host) != 0) {
        if (page.links.len() != 0)
            __builtin_trap(); // a rejected record leaves no links
        return 0;
    }

    MemBlock again;
    if (page.writeRecord(again, host) != 0)
        __builtin_trap();
    again.getstart();
    WebPage copy;
    if (copy.readRecord(again, host) != 0 || copy.links.len() != page.links.len())
        __builtin_trap();
    return 0;
}
