// Configuration, persistence across runs, clearing, idle saving and the
// life cycle of the cache object.
#include "CacheFixture.h"

#include <sys/stat.h>
#include <thread>

#include "cache/CacheTestHooks.h"

namespace {

// Name of the index file in the cache folder, which these tests look for and read directly.
const char* const kIndex = "CACHE.FAT";

// SetUp already began an object, so the first end succeeds and the second reports 1. From then on
// every call returns 1 until CacheBegin makes an object again, and that object starts
// unconfigured.
TEST_F(CacheTest, WithoutCacheObjectEverythingFails)
{
    ASSERT_EQ(CacheEnd(), 0);
    Str out;
    EXPECT_EQ(CacheEnd(), 1);
    EXPECT_EQ(CacheConfigure(1, Str(m_folder.c_str()), 1 << 20, 1), 1);
    EXPECT_EQ(CacheSavePage(url("http://h/a.html"), "", "x"), 1);
    EXPECT_EQ(CacheLoadPage(url("http://h/a.html"), out), 1);
    EXPECT_EQ(CacheGetPageDate(url("http://h/a.html"), out), 1);
    EXPECT_EQ(CacheFreePage(url("http://h/a.html")), 1);
    EXPECT_EQ(CacheClear(), 1);
    EXPECT_EQ(CacheAutosave(), 1);
    CacheState s;
    EXPECT_EQ(CacheGetState(s), 1);
    EXPECT_EQ(CacheBegin(), 0);
    EXPECT_EQ(CacheBegin(), 0); // a second object is not made
    EXPECT_EQ(CacheGetState(s), 0);
    EXPECT_EQ(s.configured, 0);
}

TEST_F(CacheTest, OnlyTheFirstConfigureCounts)
{
    EXPECT_EQ(CacheClear(), 1); // not configured yet
    EXPECT_EQ(CacheConfigMaxSize(10), 1);
    configure(5000, 1);
    const std::string other = makeTempFolder();
    // The second configure returns 1, and all four fields checked below still hold the first
    // call's values.
    EXPECT_EQ(CacheConfigure(0, Str(other.c_str()), 9, 0), 1);
    CacheState s = state();
    EXPECT_EQ(s.enabled, 1);
    EXPECT_EQ(s.persistent, 1);
    EXPECT_EQ(s.maxSize, 5000);
    EXPECT_EQ(std::string(s.folder), m_folder);
    removeTree(other);
}

TEST_F(CacheTest, FolderGetsItsTrailingSlash)
{
    // Strips the slash that makeTempFolder appends, so the check below shows that configuring adds
    // it back.
    std::string bare = m_folder.substr(0, m_folder.size() - 1);
    ASSERT_EQ(CacheConfigure(1, Str(bare.c_str()), 1 << 20, 1), 0);
    EXPECT_EQ(std::string(state().folder), m_folder);
}

TEST_F(CacheTest, PersistentCacheSurvivesTheRun)
{
    configure();
    setNow(5000);
    ASSERT_EQ(CacheSavePage(url("http://h/a.html"), "date A", "page A"), 0);
    ASSERT_EQ(CacheSavePage(url("http://h/b.html"), "", "page B"), 0);
    // The index does exist after the restart, so ending the persistent object is what wrote it,
    // and the next object reads it on configure.
    EXPECT_FALSE(fileExists(path(kIndex))) << "saving a page does not write the index";
    const CacheState before = state();

    restart();
    configure();
    CacheState after = state();
    // A freshly loaded cache starts clean, with nothing left to save.
    EXPECT_EQ(after.dirty, 0);
    EXPECT_EQ(after.totalSize, before.totalSize);
    ASSERT_EQ(after.entries.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_STREQ(after.entries[i].key, before.entries[i].key);
        EXPECT_STREQ(after.entries[i].fileName, before.entries[i].fileName);
        EXPECT_STREQ(after.entries[i].date, before.entries[i].date);
        EXPECT_EQ(after.entries[i].size, before.entries[i].size);
        EXPECT_EQ(after.entries[i].lastUsed, 5000);
    }
    Str out;
    EXPECT_EQ(CacheLoadPage(url("http://h/a.html"), out), 0);
    EXPECT_STREQ(out, "page A");
    expectConsistent();
}

TEST_F(CacheTest, NonPersistentCacheDeletesItsFilesAtTheEnd)
{
    configure(1 << 20, 0);
    ASSERT_EQ(CacheSavePage(url("http://h/a.html"), "", "A"), 0);
    ASSERT_EQ(CacheSavePage(url("http://h/b.html"), "", "B"), 0);
    writeFile(path("leftover.TMP"), "x");
    writeFile(path("keep.txt"), "x");
    ASSERT_EQ(CacheEnd(), 0);
    // Ending a non-persistent cache removes its page files, its index and the upper-case .TMP
    // file, but leaves other names such as keep.txt.
    EXPECT_EQ(filesInFolder(), std::vector<std::string> { "keep.txt" });
}

// Only .tmp files, in any case, that are plain, writable and not hidden are removed. The
// directory, the read-only file and the dot file stay, and the index is rewritten empty.
TEST_F(CacheTest, ClearSweepsOnlyPlainWritableVisibleTmpFiles)
{
    configure();
    ASSERT_EQ(CacheSavePage(url("http://h/a.html"), "", "A"), 0);
    ASSERT_EQ(CacheAutosave(), 0);
    writeFile(path("other.tmp"), "x");
    writeFile(path("upper.TMP"), "x");
    writeFile(path(".hidden.tmp"), "x");
    writeFile(path("readonly.tmp"), "x");
    chmod(path("readonly.tmp").c_str(), 0444);
    mkdir(path("folder.tmp").c_str(), 0700);
    writeFile(path("notes.txt"), "x");

    ASSERT_EQ(CacheClear(), 0);
    EXPECT_EQ(filesInFolder(),
        (std::vector<std::string> { ".hidden.tmp", kIndex, "folder.tmp", "notes.txt", "readonly.tmp" }));
    // 28 bytes is the header alone: the 16-byte magic and three 4-byte fields, with no records.
    EXPECT_EQ(readFile(path(kIndex)).size(), 28u) << "an empty index is written";
    CacheState s = state();
    EXPECT_TRUE(s.entries.empty());
    EXPECT_EQ(s.totalSize, 0);
    EXPECT_EQ(s.dirty, 0);
}

TEST_F(CacheTest, PersistOffDeletesTheIndexAndPagesGoAtTheEnd)
{
    configure();
    ASSERT_EQ(CacheSavePage(url("http://h/a.html"), "", "A"), 0);
    ASSERT_EQ(CacheAutosave(), 0);
    ASSERT_TRUE(fileExists(path(kIndex)));

    EXPECT_EQ(CacheConfigPersist(0), 0);
    EXPECT_EQ(CacheConfigPersist(0), 1); // unchanged
    // Turning persistence off deletes the index at once, while the page files stay until the end
    // of the run.
    EXPECT_FALSE(fileExists(path(kIndex)));
    Str out;
    EXPECT_EQ(CacheLoadPage(url("http://h/a.html"), out), 0) << "pages stay for the run";
    ASSERT_EQ(CacheEnd(), 0);
    EXPECT_TRUE(filesInFolder().empty());
}

TEST_F(CacheTest, PersistOnWritesTheIndexAtOnce)
{
    configure(1 << 20, 0);
    ASSERT_EQ(CacheSavePage(url("http://h/a.html"), "", "A"), 0);
    EXPECT_EQ(CacheConfigPersist(1), 0);
    // Turning persistence on writes the index right away and clears dirty, so a restart finds the
    // page.
    EXPECT_TRUE(fileExists(path(kIndex)));
    EXPECT_EQ(state().dirty, 0);
    restart();
    configure();
    EXPECT_EQ(state().entries.size(), 1u);
}

TEST_F(CacheTest, DisablingSavesTheIndexAndEnablingReloadsIt)
{
    configure();
    ASSERT_EQ(CacheSavePage(url("http://h/a.html"), "", "A"), 0);
    EXPECT_EQ(CacheConfigEnable(0), 0);
    EXPECT_EQ(CacheConfigEnable(0), 1);
    // Disabling wrote the index even though no autosave was called.
    EXPECT_TRUE(fileExists(path(kIndex)));

    // The index changes on disk while the cache is off; switching on reads it.
    restart();
    configure();
    ASSERT_EQ(CacheSavePage(url("http://h/b.html"), "", "B"), 0);
    ASSERT_EQ(CacheAutosave(), 0);
    restart();
    // Here the index holds a, saved by disabling in the first run, and b from the second run. A
    // disabled configure skips loading it, and enabling later reads both.
    configure(1 << 20, 1, 0);
    EXPECT_TRUE(state().entries.empty()) << "a disabled cache does not load";
    EXPECT_EQ(CacheConfigEnable(1), 0);
    EXPECT_EQ(state().entries.size(), 2u);
}

TEST_F(CacheTest, LoweringTheBoundEvictsAtOnce)
{
    // Four 2000-byte pages round to 2048 each, 8192 in all, which fits the bound exactly.
    configure(8192);
    for (int i = 0; i < 4; ++i) {
        // Distinct last-used times 100 to 103 make the eviction order follow page age.
        setNow(100 + i);
        std::string page = "http://h/" + std::to_string(i) + ".html";
        ASSERT_EQ(CacheSavePage(url(page.c_str()), "", std::string(2000, 'x').c_str()), 0);
    }
    EXPECT_EQ(CacheConfigMaxSize(8192), 1);
    // Lowering to 4096 evicts pages 0 and 1, the oldest. Pages 2 and 3 remain at 2048 + 2048, and
    // key order puts 2.html first.
    EXPECT_EQ(CacheConfigMaxSize(4096), 0);
    CacheState s = state();
    EXPECT_EQ(s.totalSize, 4096);
    ASSERT_EQ(s.entries.size(), 2u);
    EXPECT_STREQ(s.entries[0].key, "http://h/2.html");

    // A disabled cache keeps its pages until it is used again.
    ASSERT_EQ(CacheConfigEnable(0), 0);
    // With the cache disabled the new bound is accepted but nothing is evicted.
    EXPECT_EQ(CacheConfigMaxSize(0), 0);
    EXPECT_EQ(state().entries.size(), 2u);
    expectConsistent();
}

TEST_F(CacheTest, MovingTheFolderClearsTheOldOneAndIgnoresTheNewIndex)
{
    configure();
    ASSERT_EQ(CacheSavePage(url("http://h/a.html"), "", "A"), 0);
    ASSERT_EQ(CacheAutosave(), 0);
    writeFile(path("stray.tmp"), "x");

    // The new folder holds an index of its own, which is not read.
    const std::string other = makeTempFolder();
    writeFile(other + kIndex, readFile(path(kIndex)));

    // Setting the current folder again returns 1.
    EXPECT_EQ(CacheConfigSetPath(Str(m_folder.c_str())), 1);
    EXPECT_EQ(CacheConfigSetPath(Str(other.c_str())), 0);
    // This lists the old folder: its page, its index and the stray .tmp file are all gone.
    EXPECT_TRUE(filesInFolder().empty());
    CacheState s = state();
    EXPECT_TRUE(s.entries.empty());
    EXPECT_EQ(std::string(s.folder), other);

    ASSERT_EQ(CacheSavePage(url("http://h/b.html"), "", "B"), 0);
    EXPECT_EQ(std::string(state().folder), other);
    CacheEnd();
    removeTree(other);
}

// Fake idle time in milliseconds. CacheSetIdleClock installs fakeIdleClock as the idle clock, and
// TearDown removes it again.
long long s_idleNowMs = 0;

long long fakeIdleClock()
{
    return s_idleNowMs;
}

TEST_F(CacheTest, IdleSavesADirtyIndexAtMostOncePerSecond)
{
    configure();
    s_idleNowMs = 50000;
    CacheSetIdleClock(fakeIdleClock);
    ASSERT_EQ(CacheSavePage(url("http://h/a.html"), "", "A"), 0);
    // Returns 1 when it wrote the dirty index.
    EXPECT_EQ(CacheIdle(), 1);
    EXPECT_TRUE(fileExists(path(kIndex)));
    EXPECT_EQ(state().dirty, 0);

    ASSERT_EQ(CacheSavePage(url("http://h/b.html"), "", "B"), 0);
    // 999 ms after the last write is too soon. At 1000 ms, below, the write is allowed.
    s_idleNowMs += 999;
    EXPECT_EQ(CacheIdle(), 0) << "too soon";
    EXPECT_EQ(state().dirty, 1);

    s_idleNowMs += 1;
    EXPECT_EQ(CacheIdle(), 1);
    EXPECT_EQ(state().dirty, 0);
    // A full second has passed, but the index is clean, so there is nothing to write.
    s_idleNowMs += 1000;
    EXPECT_EQ(CacheIdle(), 0) << "nothing to save";
}

// Each block needs its own unblock. While the cache is blocked, calls made on the blocking thread
// still go through.
TEST_F(CacheTest, BlockNestsCallsOnTheBlockingThread)
{
    configure();
    ASSERT_EQ(CacheBlock(), 0);
    ASSERT_EQ(CacheBlock(), 0);
    EXPECT_EQ(CacheSavePage(url("http://h/a.html"), "", "A"), 0);
    EXPECT_EQ(CacheFreePage(url("http://h/a.html")), 0);
    EXPECT_EQ(CacheSavePage(url("http://h/b.html"), "", "B"), 0);
    EXPECT_EQ(CacheUnblock(), 0);
    EXPECT_EQ(CacheUnblock(), 0);
    EXPECT_TRUE(fileExists(path(kIndex))) << "unblocking saves the index";

    // Released: another thread gets through at once.
    int result = -1;
    // Joined before the check, so result is only read after the other thread has written it.
    std::thread other([&] { result = CacheFreePage(url("http://h/b.html")); });
    other.join();
    EXPECT_EQ(result, 0);
    EXPECT_EQ(CacheUnblock(), 0) << "an unmatched unblock is harmless";
}

} // namespace
