#include "site/SiteMapFile.h"

#include "foundation/BoskFile.h"
#include "foundation/MemBlock.h"
#include "foundation/WholeFile.h"
#include "platform/ReplaceFile.h"
#include "retrieval/FetchAgent.h"
#include "site/PageFactsFile.h"
#include "site/SiteExplorer.h"
#include "site/WebPage.h"

#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

namespace {

uint32_t littleEndian32(const unsigned char* bytes)
{
    return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
}

} // namespace

static_assert(SiteMapSource::kMaxBlockLength >= FetchAgent::maxResponseBytes,
    "a map must hold the text of every page a crawl accepts");

const char SiteMapFile::kMagic[SiteMapFile::kMagicLength] = "RARIRADIROZOD1.0";
const char* const SiteMapFile::kMessageTitle = "Trellisway";

LocalTimeRecord LocalTimeRecord::now()
{
    timespec clock {};
    ::clock_gettime(CLOCK_REALTIME, &clock);
    std::tm local {};
    ::localtime_r(&clock.tv_sec, &local);
    LocalTimeRecord record;
    record.year = static_cast<uint16_t>(local.tm_year + 1900);
    record.month = static_cast<uint16_t>(local.tm_mon + 1);
    record.dayOfWeek = static_cast<uint16_t>(local.tm_wday);
    record.day = static_cast<uint16_t>(local.tm_mday);
    record.hour = static_cast<uint16_t>(local.tm_hour);
    record.minute = static_cast<uint16_t>(local.tm_min);
    record.second = static_cast<uint16_t>(local.tm_sec);
    record.milliseconds = static_cast<uint16_t>(clock.tv_nsec / 1000000);
    return record;
}

std::string LocalTimeRecord::text() const
{
    char out[64];
    std::snprintf(out, sizeof out, "%04u-%02u-%02u %02u:%02u:%02u.%03u", unsigned(year), unsigned(month),
        unsigned(day), unsigned(hour), unsigned(minute), unsigned(second), unsigned(milliseconds));
    return out;
}

void LocalTimeRecord::append(MemBlock& block) const
{
    for (uint16_t field : { year, month, dayOfWeek, day, hour, minute, second, milliseconds })
        block.cat(unsigned(field), 2);
}

int LocalTimeRecord::read(MemBlock& block)
{
    unsigned fields[8];
    for (unsigned& field : fields) {
        if (block.get(field, 2) != 0)
            return 1;
    }
    uint16_t* targets[8] = { &year, &month, &dayOfWeek, &day, &hour, &minute, &second, &milliseconds };
    for (int i = 0; i < 8; ++i)
        *targets[i] = static_cast<uint16_t>(fields[i]);
    return 0;
}

int SiteMapFileSource::readExact(void* buffer, int n)
{
    if (n <= 0)
        return n == 0 ? 0 : 1;
    return m_file.readExact(buffer, n);
}

int SiteMapFileSource::readBlock(MemBlock& block)
{
    // The file reader takes a long block in pieces, so memory grows only
    // with the bytes that are really there.
    return m_file.read(block, kMaxBlockLength) == 0 ? 0 : 1;
}

int SiteMapFileSource::atEnd()
{
    return m_file.atEnd();
}

int SiteMapMemorySource::readExact(void* buffer, int n)
{
    if (n < 0 || static_cast<size_t>(n) > m_size - m_pos)
        return 1;
    if (n > 0)
        std::memcpy(buffer, m_data + m_pos, static_cast<size_t>(n));
    m_pos += static_cast<size_t>(n);
    return 0;
}

int SiteMapMemorySource::readBlock(MemBlock& block)
{
    block.clear();
    unsigned char count[4];
    if (readExact(count, 4) != 0)
        return 1;
    const uint32_t length = littleEndian32(count);
    if (length > kMaxBlockLength || length > m_size - m_pos)
        return 1;
    block.set(m_data + m_pos, static_cast<int>(length));
    m_pos += length;
    return 0;
}

SiteMapFile::SiteMapFile(SiteExplorer& explorer)
    : m_explorer(explorer)
{
}

void SiteMapFile::writeSiteInfo(MemBlock& block) const
{
    block.cat(author);
    block.cat(description);
    savedAt.append(block);
    block.cat(reserved);
}

int SiteMapFile::save(WebPage* startPage, int includeSource)
{
    savedAt = LocalTimeRecord::now();
    pageCount = 0;
    if (path.len() == 0)
        return kFailed;
    // The uncompressed content goes to a temporary file that its object
    // deletes on every way out of this function.
    TempBoskFile plain;
    if (!plain.isOpen())
        return kFailed;
    MemBlock info;
    writeSiteInfo(info);
    if (plain.write(kMagic, kMagicLength) != 0 || plain.write(info) != 0)
        return kFailed;
    std::vector<const WebPage*> written;
    const int result = m_explorer.writeMap(startPage, includeSource, plain, &pageCount, &written);
    if (result != kOk)
        return result;
    const int placed = compressIntoPlace(plain);
    if (placed == kOk)
        writeFacts(written);
    return placed;
}

// The facts file is a companion: a map whose facts could not be written is
// still a whole map (its pages then show no status or timing when reopened).
void SiteMapFile::writeFacts(const std::vector<const WebPage*>& written) const
{
    std::vector<PageFactsFile::Entry> entries;
    entries.reserve(written.size());
    for (const WebPage* page : written) {
        Str address; // getURLString appends
        page->url.getURLString(address, 0);
        PageFactsFile::Record record;
        record.status = page->statusCode;
        record.lastModified = static_cast<const char*>(page->lastModified);
        if (page->facts)
            record.facts = *page->facts;
        entries.emplace_back(std::string(static_cast<const char*>(address)), std::move(record));
    }
    const std::string text = PageFactsFile::write(entries, savedAt.text());
    writeWholeFile(
        Str(PageFactsFile::pathFor(static_cast<const char*>(path)).c_str()), text.data(), text.size());
}

// Gives the pages the map just added (from `firstNewPage` in `pages` on)
// what the facts file beside the map kept for them.
void SiteMapFile::readFacts(int firstNewPage) const
{
    const PageFactsFile::Facts facts
        = PageFactsFile::load(PageFactsFile::pathFor(static_cast<const char*>(path)), savedAt.text());
    if (facts.empty())
        return;
    for (int i = firstNewPage; i < m_explorer.pages.len(); ++i) {
        auto* page = static_cast<WebPage*>(m_explorer.pages.get(i));
        Str address; // getURLString appends
        page->url.getURLString(address, 0);
        const auto found = facts.find(static_cast<const char*>(address));
        if (found == facts.end())
            continue;
        page->statusCode = found->second.status;
        page->lastModified = found->second.lastModified.c_str();
        page->facts = std::make_unique<ExchangeFacts>(found->second.facts);
    }
}

// Compresses into a new file beside `path` and renames it over `path` once it
// is complete and on disk: a full disk, an unwritable folder or a crash half
// way never leaves a damaged map under the name.
int SiteMapFile::compressIntoPlace(TempBoskFile& plain) const
{
    ReplaceFile target(static_cast<const char*>(path));
    if (!target.ready() || plain.compress(Str(target.writePath().c_str())) != 0 || !target.commit())
        return kFailed;
    return kOk;
}

int SiteMapFile::load()
{
    if (path.len() == 0)
        return kFailed;
    // The content is decompressed as it is read, so a damaged map is refused
    // at its first bad record without unpacking the rest.
    InputBoskFile file;
    if (file.openCompressed(path) != 0)
        return kFailed;
    SiteMapFileSource source(file);
    const int firstNewPage = m_explorer.pages.len();
    const int result = readContent(source);
    if (result == kOk)
        readFacts(firstNewPage);
    return result;
}

int SiteMapFile::readContent(SiteMapSource& source)
{
    char magic[kMagicLength];
    if (source.readExact(magic, kMagicLength) != 0 || std::memcmp(magic, kMagic, kMagicLength) != 0)
        return kFailed;
    if (readSiteInfo(source) != 0)
        return kFailed;
    return m_explorer.readMap(source);
}

int SiteMapFile::readSiteInfo(SiteMapSource& source)
{
    MemBlock block;
    Str readAuthor, readDescription, readReserved;
    LocalTimeRecord readTime;
    if (source.readBlock(block) != 0 || block.get(readAuthor) != 0 || block.get(readDescription) != 0
        || readTime.read(block) != 0 || block.get(readReserved) != 0)
        return kFailed;
    author = readAuthor;
    description = readDescription;
    savedAt = readTime;
    reserved = readReserved;
    return kOk;
}

Str SiteMapFile::messageFor(int code, int count)
{
    Str text;
    switch (code) {
    case kCrawlActive:
        text = "Cannot Save Map while link is active.";
        break;
    case kNothingToSave:
        text = "Nothing to Save!";
        break;
    case kNothingToLoad:
        text = "Nothing to Load in Map!";
        break;
    case kAlreadyLoaded:
        text = "Map Already Loaded";
        break;
    case kTooManyPages:
        text.printf("Cannot save %d pages: a site map holds at most %d.", count, kMaxPages);
        break;
    default:
        break;
    }
    return text;
}
