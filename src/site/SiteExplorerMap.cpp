// The page part of a site map: numbering and writing the finished pages, and
// reading them back into the explorer.
#include "site/SiteExplorer.h"

#include "cache/Cache.h"
#include "foundation/BoskFile.h"
#include "foundation/MemBlock.h"
#include "retrieval/ResponseHelpers.h"
#include "site/SiteMapFile.h"
#include "site/WebPage.h"

#include <algorithm>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

namespace {

WebPage* pageIn(const PtrList& list, int i)
{
    return static_cast<WebPage*>(list.get(i));
}

// Drops the map entries of every page of a list (and of one extra page) when
// it goes out of scope, so no way out of a write leaves entries behind.
class MapEntriesDrop {
public:
    MapEntriesDrop(const PtrList& pages, WebPage* extra)
        : m_pages(pages)
        , m_extra(extra)
    {
    }
    ~MapEntriesDrop()
    {
        for (int i = 0; i < m_pages.len(); ++i)
            pageIn(m_pages, i)->dropMapEntry();
        if (m_extra)
            m_extra->dropMapEntry();
    }
    MapEntriesDrop(const MapEntriesDrop&) = delete;
    MapEntriesDrop& operator=(const MapEntriesDrop&) = delete;

private:
    const PtrList& m_pages;
    WebPage* m_extra;
};

// The pages of a map in writing order, numbered 1 to N, and the host the
// page addresses are written relative to.
struct Numbering {
    std::vector<WebPage*> order;
    Str baseHost;
};

// Gives map entries to the pages to write (the site below `start`, or every
// finished page) and numbers them: the start page 1, the others from there
// in `pages` order. Failed pages are written too, so the reopened tree shows
// them where the crawl did.
Numbering numberPages(const PtrList& pages, WebPage* start)
{
    Numbering out;
    int count = 0;
    if (start) {
        start->createMapEntries(1);
        if (start->mapEntry) {
            start->mapEntry->index = 1;
            count = 1;
            out.order.push_back(start);
        }
    } else {
        for (int i = 0; i < pages.len(); ++i)
            pageIn(pages, i)->createMapEntries(0);
    }
    for (int i = 0; i < pages.len(); ++i) {
        WebPage* page = pageIn(pages, i);
        if (!page->mapEntry)
            continue;
        if (out.baseHost.len() == 0)
            out.baseHost = page->url.getHost();
        if (page->mapEntry->index == 0) {
            page->mapEntry->index = ++count;
            out.order.push_back(page);
        }
    }
    return out;
}

// The map indexes of the pages of `list` that are in the map, in list order.
void collectIndexes(const PtrList& list, std::vector<int>& out)
{
    out.clear();
    for (int i = 0; i < list.len(); ++i) {
        const WebPage* page = pageIn(list, i);
        if (page && page->mapEntry)
            out.push_back(page->mapEntry->index);
    }
}

// The page text block: the HTML text from the cache, or empty.
int writeText(OutputBoskFile& file, const WebPage& page, int includeSource)
{
    Str text;
    if (includeSource)
        page.loadText(text, 0, 1);
    MemBlock block;
    block.cat(text);
    return file.write(block);
}

int writeRecords(OutputBoskFile& file, const Numbering& numbering, int includeSource)
{
    MemBlock block;
    block.cat(static_cast<int>(numbering.order.size()), 2);
    block.cat(numbering.baseHost);
    if (file.write(block) != 0)
        return SiteMapFile::kFailed;
    for (const WebPage* page : numbering.order) {
        block.clear();
        if (page->writeRecord(block, numbering.baseHost) != 0 || file.write(block) != 0
            || writeText(file, *page, includeSource) != 0)
            return SiteMapFile::kFailed;
    }
    return SiteMapFile::kOk;
}

// The pages of a map being read, held (and deleted on failure) until all of
// them have been read, and found by map index in constant time.
class MapReading {
public:
    explicit MapReading(int count)
        : m_position(static_cast<size_t>(count) + 1, -1)
    {
        m_pages.reserve(static_cast<size_t>(count));
    }

    // A record as this map can hold it: a finished (done or failed) page
    // whose own index is new and whose indexes all lie between 1 and the
    // map's count.
    bool fits(const WebPage& page) const
    {
        const MapEntry& entry = *page.mapEntry;
        if (page.state != WebPage::kDone && page.state != WebPage::kError)
            return false;
        if (!inRange(entry.index) || m_position[entry.index] >= 0)
            return false;
        for (const std::vector<int>* list : { &entry.referrerIndexes, &entry.childIndexes }) {
            for (int index : *list) {
                if (!inRange(index))
                    return false;
            }
        }
        return true;
    }

    void add(std::unique_ptr<WebPage> page)
    {
        m_position[page->mapEntry->index] = static_cast<int>(m_pages.size());
        m_read.push_back(page.get());
        m_pages.push_back(std::move(page));
    }

    int count() const { return static_cast<int>(m_pages.size()); }
    WebPage* at(int position) const { return m_read[position]; }
    // Hands the page over to its new owner; it stays reachable through at().
    WebPage* release(int position) { return m_pages[position].release(); }

    // Makes the relations between the pages read, each once, in the order
    // they were saved: a page's children in the order of its child indexes
    // and its referrers in reading order, which is the order the crawl found
    // them in. A relation that only one side names is made too, after those.
    void linkAll()
    {
        std::vector<int> marks(m_read.size(), -1);
        for (int position = 0; position < count(); ++position) {
            WebPage* page = at(position);
            for (int other : positionsOf(page->mapEntry->childIndexes, position, marks))
                relate(page, at(other));
        }
        std::fill(marks.begin(), marks.end(), -1);
        for (int position = 0; position < count(); ++position) {
            WebPage* page = at(position);
            // The referrers made above are marked, so they are not made twice.
            for (int r = 0; r < page->referrers.len(); ++r)
                marks[m_position[static_cast<WebPage*>(page->referrers.get(r))->mapEntry->index]] = position;
            for (int other : positionsOf(page->mapEntry->referrerIndexes, position, marks))
                relate(at(other), page);
        }
    }

    std::unordered_set<std::string> keys; // addresses read so far

private:
    static void relate(WebPage* parent, WebPage* child)
    {
        parent->children.add(child);
        child->referrers.add(parent);
    }

    // The reading positions of `indexes`, without the page itself and
    // without positions already marked for `position`, which get marked.
    std::vector<int> positionsOf(const std::vector<int>& indexes, int position, std::vector<int>& marks) const
    {
        std::vector<int> out;
        for (int index : indexes) {
            const int other = m_position[index];
            if (other < 0 || other == position || marks[other] == position)
                continue;
            marks[other] = position;
            out.push_back(other);
        }
        return out;
    }

    bool inRange(int index) const { return index >= 1 && index < static_cast<int>(m_position.size()); }

    std::vector<std::unique_ptr<WebPage>> m_pages; // in reading order, until handed over
    std::vector<WebPage*> m_read; // the same pages, also after they were handed over
    std::vector<int> m_position; // map index -> reading position, -1 when not read
};

// Keeps an included page text in the page cache, so the page's HTML can be
// shown without the network.
void cacheText(const URL& url, const Str& text)
{
    if (text.len() == 0)
        return;
    Str date;
    getHeader("Last-Modified", text, date);
    CacheSavePage(url, date, text);
}

} // namespace

int SiteExplorer::writeMap(WebPage* start, int includeSource, OutputBoskFile& file, int* pageCount,
    std::vector<const WebPage*>* written)
{
    if (pageCount)
        *pageCount = 0;
    if (waiting.len() > 0)
        return SiteMapFile::kCrawlActive;
    MapEntriesDrop drop(pages, start);
    const Numbering numbering = numberPages(pages, start);
    const int count = static_cast<int>(numbering.order.size());
    if (pageCount)
        *pageCount = count;
    const auto isDone = [](const WebPage* page) { return page->state == WebPage::kDone; };
    if (std::none_of(numbering.order.begin(), numbering.order.end(), isDone))
        return SiteMapFile::kNothingToSave;
    if (count > SiteMapFile::kMaxPages)
        return SiteMapFile::kTooManyPages;
    for (WebPage* page : numbering.order) {
        collectIndexes(page->children, page->mapEntry->childIndexes);
        collectIndexes(page->referrers, page->mapEntry->referrerIndexes);
    }
    if (written)
        written->assign(numbering.order.begin(), numbering.order.end());
    return writeRecords(file, numbering, includeSource);
}

int SiteExplorer::readMap(SiteMapSource& source)
{
    MemBlock block;
    int count = 0;
    Str baseHost;
    if (source.readBlock(block) != 0 || block.get(count, 2) != 0 || block.get(baseHost) != 0)
        return SiteMapFile::kFailed;
    if (count == 0)
        return SiteMapFile::kNothingToLoad;
    if (count < 0)
        return SiteMapFile::kFailed;

    // Every record is read and checked before the tree changes; a failure
    // deletes what was read with `reading`.
    MapReading reading(count);
    Str text;
    for (int i = 0; i < count; ++i) {
        auto page = std::make_unique<WebPage>();
        if (source.readBlock(block) != 0 || page->readRecord(block, baseHost) != 0 || !reading.fits(*page))
            return SiteMapFile::kFailed;
        if (findPage(page->url, 1, 1))
            return SiteMapFile::kAlreadyLoaded;
        if (!reading.keys.insert(indexKey(page->url)).second)
            return SiteMapFile::kFailed; // the map names a page twice
        if (source.readBlock(block) != 0 || block.get(text) != 0)
            return SiteMapFile::kFailed;
        if (cacheMapTexts)
            cacheText(page->url, text);
        reading.add(std::move(page));
    }
    // Nothing follows the last record in a map we write; more is damage.
    if (source.atEnd() != 1)
        return SiteMapFile::kFailed;

    // The whole graph is in place before the first page is announced, so
    // the tree can show each page's children, in their order, below its
    // primary item as the crawl did.
    lock.block();
    reading.linkAll();
    for (int i = 0; i < reading.count(); ++i) {
        // Cannot refuse: no page of the tree or of the map has this address.
        adoptFinishedPage(reading.release(i));
    }
    lock.unblock();
    if (onPageChanged) {
        for (int i = 0; i < reading.count(); ++i)
            onPageChanged(reading.at(i), -1);
    }
    for (int i = 0; i < pages.len(); ++i)
        pageIn(pages, i)->dropMapEntry();
    return SiteMapFile::kOk;
}

WebPage* SiteExplorer::findByMapIndex(int index) const
{
    for (const PtrList* list : { &pages, &waiting }) {
        for (int i = 0; i < list->len(); ++i) {
            WebPage* page = pageIn(*list, i);
            if ((page->mapEntry ? page->mapEntry->index : 0) == index)
                return page;
        }
    }
    return nullptr;
}
