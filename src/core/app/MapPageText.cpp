/*
 * Scans a site map for one page's stored text. After the magic and the site block come a page
 * count and a base host. Then each page has a record block followed by a text block. Every text
 * block is read past; only the block of the page whose URL key matches is decoded.
 */
#include "core/app/MapPageText.h"

#include "foundation/BoskFile.h"
#include "foundation/MemBlock.h"
#include "site/SiteMapFile.h"
#include "site/WebPage.h"
#include "url/URL.h"

#include <cstring>

namespace MapPageText {

namespace {

    // The magic and the site information block, which only need to be
    // there: the pages follow them.
    bool skipHead(SiteMapSource& source)
    {
        char magic[SiteMapFile::kMagicLength];
        MemBlock block;
        return source.readExact(magic, SiteMapFile::kMagicLength) == 0
            && std::memcmp(magic, SiteMapFile::kMagic, SiteMapFile::kMagicLength) == 0
            && source.readBlock(block) == 0;
    }

    Str keyOf(const URL& url)
    {
        Str key;
        url.getURLString(key, 0);
        return key;
    }

} // namespace

bool find(const std::string& path, const URL& url, Str& text, const std::atomic<bool>* stop)
{
    text.clear();
    InputBoskFile file;
    // An empty path fails without trying to open a file.
    if (path.empty() || file.openCompressed(Str(path.c_str())) != 0)
        return false;
    SiteMapFileSource source(file);
    return find(source, url, text, stop);
}

bool find(SiteMapSource& source, const URL& url, Str& text, const std::atomic<bool>* stop)
{
    text.clear();
    MemBlock block;
    int count = 0;
    Str baseHost;
    // The page count and the base host that each record is read against come first; any failed
    // read means the map gives nothing.
    if (!skipHead(source) || source.readBlock(block) != 0 || block.get(count, 2) != 0
        || block.get(baseHost) != 0)
        return false;
    const Str wanted = keyOf(url);
    for (int i = 0; i < count; ++i) {
        // The flag is checked before each page, so a stop request ends a long scan between
        // records.
        if (stop && stop->load())
            return false;
        WebPage page;
        if (source.readBlock(block) != 0 || page.readRecord(block, baseHost) != 0)
            return false;
        // Both URLs go through getURLString with the same argument, so they compare in one form.
        const bool match = keyOf(page.url) == wanted;
        // Only the wanted page's text is taken out of its block.
        if (source.readBlock(block) != 0)
            return false;
        // The first match ends the scan; if its text is empty, the result is false rather than a
        // later duplicate.
        if (match)
            return block.get(text) == 0 && text.len() > 0;
    }
    return false;
}

} // namespace MapPageText
