#pragma once

#include "foundation/Str.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class InputBoskFile;
class MemBlock;
class SiteExplorer;
class TempBoskFile;
class WebPage;

// Local time as a site map stores it: eight 16-bit fields, 16 bytes.
struct LocalTimeRecord {
    uint16_t year = 0;
    uint16_t month = 0; // 1 to 12
    uint16_t dayOfWeek = 0; // 0 Sunday to 6 Saturday
    uint16_t day = 0;
    uint16_t hour = 0;
    uint16_t minute = 0;
    uint16_t second = 0;
    uint16_t milliseconds = 0;

    static LocalTimeRecord now();
    // "2026-12-14 02:00:00.000"
    std::string text() const;
    void append(MemBlock& block) const;
    int read(MemBlock& block); // 0, or 1 when fewer than 16 bytes remain
};

// Where the content of a site map (the bytes inside the compressed
// container) is read from. Lengths read from the content are checked before
// anything is allocated for them, so a damaged length cannot make the reader
// hold more than the bytes that are really there, nor more than one page of
// a crawl can give.
class SiteMapSource {
public:
    // The longest block a map holds: a page's record or text, which come from
    // one response of at most 64 MiB (the crawl refuses longer ones), plus
    // the few bytes of the text's length.
    static constexpr unsigned kMaxBlockLength = 64u * 1024u * 1024u + 16u;

    virtual ~SiteMapSource() = default;
    // 0 when exactly n bytes were read, else 1.
    virtual int readExact(void* buffer, int n) = 0;
    // One block (4-byte little-endian length, then the bytes) into `block`,
    // cursor at 0; 1 on a short read, a negative length or one beyond
    // kMaxBlockLength.
    virtual int readBlock(MemBlock& block) = 0;
    // 1 when the content ends here as it should, else 0 (more bytes follow,
    // or the container is damaged past this point).
    virtual int atEnd() = 0;
};

// The decompressed content of a map file.
class SiteMapFileSource : public SiteMapSource {
public:
    explicit SiteMapFileSource(InputBoskFile& file)
        : m_file(file)
    {
    }
    int readExact(void* buffer, int n) override;
    int readBlock(MemBlock& block) override;
    int atEnd() override;

private:
    InputBoskFile& m_file;
};

// Content already in memory (not owned).
class SiteMapMemorySource : public SiteMapSource {
public:
    SiteMapMemorySource(const void* data, size_t size)
        : m_data(static_cast<const unsigned char*>(data))
        , m_size(size)
    {
    }
    int readExact(void* buffer, int n) override;
    int readBlock(MemBlock& block) override;
    int atEnd() override { return m_pos == m_size ? 1 : 0; }

private:
    const unsigned char* m_data;
    size_t m_size;
    size_t m_pos = 0;
};

// A site map file (".web"): the finished pages of the explorer, or one site
// below a start page, with titles, sizes, links, relations and optionally
// each page's HTML text, compressed with the implode container.
class SiteMapFile {
public:
    enum Result {
        kOk = 0,
        kFailed = 1, // read, write, open or compression failure
        kCrawlActive = 4001, // pages are still waiting or being fetched
        kNothingToSave = 4002, // no finished page without error
        kNothingToLoad = 4004, // the map holds no page
        kAlreadyLoaded = 4005, // a page of the map is already in the tree
        kTooManyPages = 4006, // more pages than the 16-bit counts can hold
    };

    // Counts and indexes are 16-bit signed in the file.
    static constexpr int kMaxPages = 32767;
    static constexpr int kMagicLength = 17;
    static const char kMagic[kMagicLength];

    explicit SiteMapFile(SiteExplorer& explorer);

    // Writes the map to `path`: every finished page, or the site below
    // `startPage`. The map is compressed into a new file in the destination
    // folder and renamed over `path` only when complete, so a failed save
    // leaves an existing map as it was. What the pages' exchanges recorded
    // goes beside it (PageFactsFile), replaced with the map. A result code.
    int save(WebPage* startPage, int includeSource);
    // Reads the map at `path` into the explorer; on any failure the tree is
    // unchanged. The facts kept beside a map of this save are given back to
    // its pages. A result code.
    int load();
    // The content reader `load` uses, on decompressed bytes from any source.
    int readContent(SiteMapSource& source);

    // The text the user is shown for a result code; empty for codes that are
    // not reported. For kTooManyPages it names `pageCount` and the limit.
    static Str messageFor(int code, int pageCount = 0);
    // The title of the warning box that shows those texts.
    static const char* const kMessageTitle;
    // messageFor the code with the page count of the last save.
    Str message(int code) const { return messageFor(code, pageCount); }

    Str author;
    Str description;
    LocalTimeRecord savedAt;
    Str reserved;
    Str path;
    int pageCount = 0; // pages the last save wrote or would have written

private:
    void writeFacts(const std::vector<const WebPage*>& written) const;
    void readFacts(int firstNewPage) const;
    void writeSiteInfo(MemBlock& block) const;
    int readSiteInfo(SiteMapSource& source);
    int compressIntoPlace(TempBoskFile& plain) const;

    SiteExplorer& m_explorer;
};
