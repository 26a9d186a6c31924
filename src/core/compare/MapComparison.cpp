/*
 * Reads the map at `path` into a fresh CrawlSession's explorer, then compares a snapshot of it, as
 * the older side, with a snapshot of `current`.
 */
#include "core/compare/MapComparison.h"

#include "core/app/CrawlSession.h"
#include "site/SiteMapFile.h"

int MapComparison::withMap(
    const SiteExplorer& current, const std::string& path, SiteComparison& comparison, std::string& error)
{
    CrawlSession older;
    older.explorer().cacheMapTexts = 0;
    SiteMapFile map(older.explorer());
    map.path = path.c_str();
    const int result = map.load();
    if (result != SiteMapFile::kOk) {
        const Str message = map.message(result);
        // The loader's own message is used when it has one; the generic text covers a failed
        // result that came without one.
        error = message.len() > 0 ? std::string(message)
                                  : "Could not read the site map \"" + path
                + "\": it is missing, unreadable, damaged or not a site map.";
        return 1;
    }
    comparison = SiteComparison::compare(SiteSnapshot::of(older.explorer()), SiteSnapshot::of(current));
    return 0;
}
