// Reads arbitrary bytes as the decompressed content of a site map, through
// the same reader a map file is loaded with. A load that fails must leave the
// tree as it was; one that succeeds must leave symmetric relations and no map
// entries behind.
#include "site/SiteExplorer.h"
#include "site/SiteMapFile.h"
#include "site/WebPage.h"
#include "url/URL.h"

#include <cstddef>
#include <cstdint>

namespace {

bool listed(const PtrList& list, const void* item)
{
    for (int i = 0; i < list.len(); ++i) {
        if (list.get(i) == item)
            return true;
    }
    return false;
}

void checkLoadedTree(const SiteExplorer& explorer)
{
    for (int i = 0; i < explorer.pages.len(); ++i) {
        const WebPage* page = explorer.pageAt(i);
        if (page->mapEntry || (page->state != WebPage::kDone && page->state != WebPage::kError)
            || listed(page->children, page))
            __builtin_trap();
        for (int c = 0; c < page->children.len(); ++c) {
            if (!listed(static_cast<const WebPage*>(page->children.get(c))->referrers, page))
                __builtin_trap();
        }
        for (int r = 0; r < page->referrers.len(); ++r) {
            if (!listed(static_cast<const WebPage*>(page->referrers.get(r))->children, page))
                __builtin_trap();
        }
    }
}

// The tree before each input: one page, so that a map naming it is refused.
void resetTree(SiteExplorer& explorer)
{
    explorer.clearAll();
    URL address;
    address.setURL(Str("http://h/kept.html"));
    auto* kept = new WebPage(address);
    kept->state = WebPage::kDone;
    explorer.adoptFinishedPage(kept);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static SiteExplorer explorer;
    static const bool ready = (resetTree(explorer), true);
    (void)ready;

    SiteMapFile map(explorer);
    SiteMapMemorySource source(data, size);
    const int result = map.readContent(source);
    if (result != SiteMapFile::kOk) {
        if (explorer.pages.len() != 1 || explorer.pageAt(0)->children.len() != 0)
            __builtin_trap();
        return 0;
    }
    checkLoadedTree(explorer);
    resetTree(explorer);
    return 0;
}
