// The index file "CACHE.FAT": its exact bytes, what loads and what gives an
// empty cache, and that a failed write keeps the previous index.
#include "CacheFixture.h"

#include <climits>

namespace {

const char* const kIndex = "CACHE.FAT";

// Short local names for the fixture's header and record builders.
std::string header(long long count, long long total)
{
    return indexHeader(count, total);
}

std::string record(const std::string& text, int size, int lastUsed)
{
    return indexRecord(text, size, lastUsed);
}

// Two entries of 100 and 1500 bytes: totals 1024 + 2048.
const std::string kRecordA = record("http://h/a.html\tVNaaaaaa.tmp\tdate A", 100, 7);
const std::string kRecordB = record("http://h/b.html\tVNbbbbbb.tmp\t", 1500, 8);
// Record A's text is 35 characters, so the record takes 51 bytes; the cut-short cases below count
// from these sizes.
const std::string kValid = header(2, 3072) + kRecordA + kRecordB;

// The page files the records above name; an entry whose file is missing does
// not load.
void writePageFiles(const std::string& folder)
{
    writeFile(folder + "VNaaaaaa.tmp", std::string(100, 'a'));
    writeFile(folder + "VNbbbbbb.tmp", std::string(1500, 'b'));
    // The third file is the one the same-key-twice case names.
    writeFile(folder + "VNcccccc.tmp", std::string(100, 'c'));
}

TEST_F(CacheTest, WrittenIndexHasTheExactLayout)
{
    configure();
    // Each of the four bytes differs, so the little-endian order of the lastUsed field shows in
    // the expected bytes.
    setNow(0x01020304);
    ASSERT_EQ(CacheSavePage(url("http://h/b.html"), "Mon, 1 Jan 2001", std::string(1500, 'b').c_str()), 0);
    ASSERT_EQ(CacheSavePage(url("http://h/a.html"), "", "a"), 0);
    ASSERT_EQ(CacheAutosave(), 0);

    CacheState s = state();
    ASSERT_EQ(s.entries.size(), 2u);
    const std::string nameA = static_cast<const char*>(s.entries[0].fileName);
    const std::string nameB = static_cast<const char*>(s.entries[1].fileName);
    // Page b was saved before a, but the index lists a first, so records are written in key order.
    // Sizes 1 and 1500 round to 1024 + 2048 = 3072.
    const std::string expected = header(2, 3072) + record("http://h/a.html\t" + nameA + "\t", 1, 0x01020304)
        + record("http://h/b.html\t" + nameB + "\tMon, 1 Jan 2001", 1500, 0x01020304);
    EXPECT_EQ(readFile(path(kIndex)), expected);
}

TEST_F(CacheTest, IndexIsWrittenOnlyWhenDirty)
{
    configure();
    ASSERT_EQ(CacheSavePage(url("http://h/a.html"), "", "a"), 0);
    ASSERT_EQ(CacheAutosave(), 0);
    unlink(path(kIndex).c_str());
    EXPECT_EQ(CacheAutosave(), 0);
    // The index is clean, so autosave writes nothing and the deleted file stays gone.
    EXPECT_FALSE(fileExists(path(kIndex)));
    Str out;
    ASSERT_EQ(CacheLoadPage(url("http://h/a.html"), out), 0); // a load refreshes the time
    EXPECT_EQ(CacheAutosave(), 0);
    EXPECT_TRUE(fileExists(path(kIndex)));
}

struct LoadCase {
    const char* name;
    std::string bytes;
    size_t entries; // loaded; 0 for an empty cache
};

std::string withByte(std::string s, size_t at, char c)
{
    s[at] = c;
    return s;
}

// Cases before the blank line are expected to load their entries, and those after it to give an
// empty cache. "record cut in its length" keeps only two of B's four length bytes, and "magic
// padding" changes a byte past the 13-character magic.
const LoadCase kLoadCases[] = {
    { "valid", kValid, 2 },
    { "empty index", header(0, 0), 0 },
    { "record without date field", header(1, 1024) + record("http://h/a.html\tVNaaaaaa.tmp", 100, 7), 1 },
    { "last record cut short", kValid.substr(0, kValid.size() - 4), 2 },
    { "bytes after the last record", kValid + "junk", 2 },
    { "magic padding is not checked", withByte(kValid, 15, 'x'), 2 },

    { "empty file", "", 0 },
    { "header cut short", kValid.substr(0, 27), 0 },
    { "other magic", withByte(kValid, 12, '1'), 0 },
    { "count above the records", header(3, 3072) + kRecordA + kRecordB, 0 },
    { "record cut in its length", kValid.substr(0, 28 + kRecordA.size() + 2), 0 },
    { "negative count", header(-1, 0), 0 },
    { "record length 513", header(1, 1024) + le32(513) + std::string(513, 'a'), 0 },
    { "record length 0", header(1, 0) + le32(0), 0 },
    { "negative record length", header(1, 0) + le32(-4) + kRecordA.substr(4), 0 },
    { "text without tab", header(1, 1024) + record("http://h/a.html", 100, 7), 0 },
    { "empty key", header(1, 1024) + record("\tVNaaaaaa.tmp\t", 100, 7), 0 },
    { "keys out of order", header(2, 3072) + kRecordB + kRecordA, 0 },
    { "same key twice", header(2, 2048) + kRecordA + record("http://h/a.html\tVNcccccc.tmp\t", 100, 7), 0 },
    { "same file twice", header(2, 2048) + kRecordA + record("http://h/c.html\tVNaaaaaa.tmp\t", 100, 7), 0 },
    { "file outside the folder", header(1, 1024) + record("http://h/a.html\tVN/../../x.tmp\t", 100, 7), 0 },
    { "file not a page file", header(1, 1024) + record("http://h/a.html\tnotes.txt\t", 100, 7), 0 },
    { "negative size", header(1, 0) + record("http://h/a.html\tVNaaaaaa.tmp\t", -5, 7), 0 },
    { "total does not add up", header(2, 4096) + kRecordA + kRecordB, 0 },
};

TEST_F(CacheTest, OnlyAWholeValidIndexLoads)
{
    for (const LoadCase& c : kLoadCases) {
        SCOPED_TRACE(c.name);
        // Each pass rewrites the index and the page files, so what earlier cases left in the
        // folder cannot change the outcome.
        writeFile(path(kIndex), c.bytes);
        writePageFiles(m_folder);
        restart();
        configure();
        CacheState s = state();
        EXPECT_EQ(s.entries.size(), c.entries);
        // Whether the index loads or is rejected, the cache starts clean, and its total must equal
        // its loaded entries' rounded sizes.
        EXPECT_EQ(s.dirty, 0);
        long long total = 0;
        for (const CacheEntryInfo& e : s.entries)
            total += (e.size + 1023LL) / 1024 * 1024;
        EXPECT_EQ(s.totalSize, total);
    }
}

TEST_F(CacheTest, LoadedEntriesKeepTheirFields)
{
    writeFile(path(kIndex), kValid);
    writePageFiles(m_folder);
    configure();
    CacheState s = state();
    ASSERT_EQ(s.entries.size(), 2u);
    EXPECT_STREQ(s.entries[0].key, "http://h/a.html");
    EXPECT_STREQ(s.entries[0].fileName, "VNaaaaaa.tmp");
    EXPECT_STREQ(s.entries[0].date, "date A");
    EXPECT_EQ(s.entries[0].size, 100);
    EXPECT_EQ(s.entries[0].lastUsed, 7);
    EXPECT_STREQ(s.entries[1].date, "");
    EXPECT_EQ(s.totalSize, 3072);
}

TEST_F(CacheTest, BadIndexLeavesThePageFilesForTheNextClear)
{
    configure();
    ASSERT_EQ(CacheSavePage(url("http://h/a.html"), "", "A"), 0);
    ASSERT_EQ(CacheAutosave(), 0);
    const std::string page = static_cast<const char*>(state().entries[0].fileName);
    std::string bytes = readFile(path(kIndex));
    // Byte 16 is the low byte of the count, so the header claims two records while the file holds
    // one.
    bytes[16] = 2; // count 2, one record
    writeFile(path(kIndex), bytes);

    restart();
    configure();
    EXPECT_TRUE(state().entries.empty());
    // The rejected index does not delete the page file; CacheClear is what removes it.
    EXPECT_TRUE(fileExists(path(page)));
    ASSERT_EQ(CacheClear(), 0);
    EXPECT_FALSE(fileExists(path(page)));
}

TEST_F(CacheTest, FailedIndexWriteKeepsThePreviousIndex)
{
    configure();
    ASSERT_EQ(CacheSavePage(url("http://h/a.html"), "", "A"), 0);
    ASSERT_EQ(CacheAutosave(), 0);
    const std::string before = readFile(path(kIndex));
    // Forty more entries grow the index well past 100 bytes beyond its previous size, so the write
    // below runs into the limit.
    for (int i = 0; i < 40; ++i) {
        std::string page = "http://h/" + std::to_string(i) + ".html";
        ASSERT_EQ(CacheSavePage(url(page.c_str()), "", "x"), 0);
    }
    {
        // The limit ignores SIGXFSZ, so an oversized write fails with an error instead of ending
        // the process.
        FileSizeLimit limit(before.size() + 100);
        EXPECT_EQ(CacheAutosave(), 0);
    }
    // The old index is unchanged, and the loop below expects no leftover files other than the
    // index and page files.
    EXPECT_EQ(readFile(path(kIndex)), before);
    for (const std::string& name : filesInFolder())
        EXPECT_TRUE(name == kIndex || name.rfind("VN", 0) == 0) << "left behind: " << name;
}

} // namespace
