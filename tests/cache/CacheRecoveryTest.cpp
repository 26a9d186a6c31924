// What a crash or another running program leaves in the cache folder: repair
// at start-up, the order of index writes and file deletions, and merging an
// index that another program wrote meanwhile.
#include "CacheFixture.h"

#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const char* const kIndex = "CACHE.FAT";

std::string fileOf(const CacheState& s, const char* key)
{
    for (const CacheEntryInfo& e : s.entries)
        if (std::string(e.key) == key)
            return static_cast<const char*>(e.fileName);
    return {};
}

std::vector<std::string> keysOf(const CacheState& s)
{
    std::vector<std::string> keys;
    for (const CacheEntryInfo& e : s.entries)
        keys.push_back(static_cast<const char*>(e.key));
    return keys;
}

// Every file the index on disk names is there.
void expectIndexNamesOnlyExistingFiles(const std::string& folder)
{
    for (const IndexRecord& r : readIndexRecords(folder + kIndex))
        EXPECT_TRUE(fileExists(folder + r.file)) << r.key << " names the deleted " << r.file;
}

TEST_F(CacheTest, IndexOnDiskNeverNamesAnEvictedPagesFile)
{
    configure(4096);
    for (int i = 0; i < 12; ++i) {
        SCOPED_TRACE(i);
        setNow(100 + i);
        const std::string page = "http://h/" + std::to_string(i) + ".html";
        ASSERT_EQ(CacheSavePage(url(page.c_str()), "", std::string(2000, 'x').c_str()), 0);
        expectIndexNamesOnlyExistingFiles(m_folder);
        if (i % 2 == 0) {
            ASSERT_EQ(CacheAutosave(), 0);
        }
        expectIndexNamesOnlyExistingFiles(m_folder);
    }
    // Once the index is written, the evicted pages' files go.
    ASSERT_EQ(CacheAutosave(), 0);
    expectConsistent();
}

TEST_F(CacheTest, FreedPageKeepsItsFileWhileTheIndexOnDiskNamesIt)
{
    configure();
    ASSERT_EQ(CacheSavePage(url("http://h/a.html"), "", "A"), 0);
    ASSERT_EQ(CacheAutosave(), 0);
    const std::string file = path(fileOf(state(), "http://h/a.html"));
    ASSERT_EQ(CacheFreePage(url("http://h/a.html")), 0);
    EXPECT_TRUE(fileExists(file));
    ASSERT_EQ(CacheAutosave(), 0);
    EXPECT_FALSE(fileExists(file));
    EXPECT_TRUE(readIndexRecords(path(kIndex)).empty());
}

// A crawl killed between index writes: it had saved pages since the last
// write and evicted pages the index on disk names.
TEST_F(CacheTest, KilledProcessLeftoversAreRepairedAtTheNextStart)
{
    ProcessSignal killMe;
    const pid_t pid = forkChild([&] {
        CacheEnd();
        CacheBegin();
        if (CacheConfigure(1, Str(m_folder.c_str()), 6144, 1) != 0)
            return 2;
        for (int i = 0; i < 3; ++i) {
            setNow(100 + i);
            const std::string page = "http://h/" + std::to_string(i) + ".html";
            CacheSavePage(url(page.c_str()), "", std::string(2000, 'x').c_str());
        }
        CacheAutosave();
        for (int i = 3; i < 5; ++i) { // evicts 0 and 1
            setNow(100 + i);
            const std::string page = "http://h/" + std::to_string(i) + ".html";
            CacheSavePage(url(page.c_str()), "", std::string(2000, 'x').c_str());
        }
        killMe.send();
        pause();
        return 0;
    });
    ASSERT_GT(pid, 0);
    ASSERT_TRUE(killMe.wait());
    kill(pid, SIGKILL);
    EXPECT_EQ(childExitStatus(pid), -1);
    expectIndexNamesOnlyExistingFiles(m_folder);

    // Besides, a page file vanished and another program's stray page file
    // was left behind.
    const std::vector<IndexRecord> onDisk = readIndexRecords(path(kIndex));
    ASSERT_EQ(onDisk.size(), 3u);
    unlink(path(onDisk[2].file).c_str());
    writeFile(path("VNstray1.tmp"), "stray");

    configure(6144);
    EXPECT_EQ(keysOf(state()), (std::vector<std::string> { "http://h/0.html", "http://h/1.html" }));
    expectConsistent();
    EXPECT_EQ(readIndexRecords(path(kIndex)).size(), 2u) << "the repaired index is written";
    Str out;
    EXPECT_EQ(CacheLoadPage(url("http://h/0.html"), out), 0);
}

TEST_F(CacheTest, StartupSweepTouchesOnlyUnnamedPlainPageFiles)
{
    const std::string outside = makeTempFolder();
    writeFile(outside + "target", "keep me");
    writeFile(path("VNindexed.tmp"), "page");
    replaceIndex(m_folder, { { "http://h/a.html", "VNindexed.tmp", 4, 7 } });
    writeFile(path("VNstray1.tmp"), "x");
    writeFile(path("vnstray2.TMP"), "x");
    ASSERT_EQ(symlink((outside + "target").c_str(), path("VNlink.tmp").c_str()), 0);
    ASSERT_EQ(mkdir(path("VNfolder.tmp").c_str(), 0700), 0);
    writeFile(path("other.tmp"), "x");
    writeFile(path("VNnotes.txt"), "x");

    configure();
    EXPECT_EQ(filesInFolder(),
        (std::vector<std::string> {
            kIndex, "VNfolder.tmp", "VNindexed.tmp", "VNlink.tmp", "VNnotes.txt", "other.tmp" }));
    EXPECT_EQ(readFile(outside + "target"), "keep me");
    EXPECT_EQ(state().entries.size(), 1u);
    removeTree(outside);
}

// Another running cache's page, saved but not yet in its index, survives a
// start in the same folder and ends up in the index.
TEST_F(CacheTest, StartupLeavesPagesOfAnotherRunningCacheAlone)
{
    ProcessSignal saved;
    ProcessSignal goOn;
    const pid_t pid = forkChild([&] {
        CacheEnd();
        CacheBegin();
        if (CacheConfigure(1, Str(m_folder.c_str()), 1 << 20, 1) != 0)
            return 2;
        if (CacheSavePage(url("http://h/child.html"), "", "child") != 0)
            return 3;
        saved.send();
        if (!goOn.wait())
            return 4;
        return CacheEnd();
    });
    ASSERT_GT(pid, 0);
    ASSERT_TRUE(saved.wait());
    configure();
    EXPECT_EQ(filesInFolder().size(), 1u) << "the child's page file is kept";
    goOn.send();
    EXPECT_EQ(childExitStatus(pid), 0);

    ASSERT_EQ(CacheSavePage(url("http://h/parent.html"), "", "parent"), 0);
    ASSERT_EQ(CacheAutosave(), 0);
    EXPECT_EQ(keysOf(state()), (std::vector<std::string> { "http://h/child.html", "http://h/parent.html" }));
    expectConsistent();
}

// Another program rewrote the index since this cache last wrote it; the next
// write merges the two.
TEST_F(CacheTest, IndexWrittenMeanwhileIsMergedByKeyAndTime)
{
    configure();
    setNow(300);
    for (const char* page : { "http://h/a", "http://h/b", "http://h/c", "http://h/d", "http://h/e" })
        ASSERT_EQ(CacheSavePage(url(page), "", "ours"), 0);
    ASSERT_EQ(CacheAutosave(), 0);
    const CacheState before = state();
    ASSERT_EQ(CacheFreePage(url("http://h/e")), 0);

    for (const char* name : { "VNtheirB.tmp", "VNtheirC.tmp", "VNtheirD.tmp", "VNtheirF.tmp" })
        writeFile(path(name), "theirs");
    replaceIndex(m_folder,
        {
            { "http://h/b", "VNtheirB.tmp", 6, 200 }, // older than ours
            { "http://h/c", "VNtheirC.tmp", 6, 400 }, // newer than ours
            { "http://h/d", "VNtheirD.tmp", 6, 300 }, // as old as ours
            { "http://h/e", fileOf(before, "http://h/e"), 4, 300 }, // freed here meanwhile
            { "http://h/f", "VNtheirF.tmp", 6, 150 }, // only theirs
            { "http://h/g", "VNgone.tmp", 6, 150 }, // its file is gone
        });
    ASSERT_EQ(CacheSavePage(url("http://h/h"), "", "ours"), 0);
    ASSERT_EQ(CacheAutosave(), 0);

    const CacheState s = state();
    EXPECT_EQ(keysOf(s),
        (std::vector<std::string> {
            "http://h/a", "http://h/b", "http://h/c", "http://h/d", "http://h/f", "http://h/h" }));
    EXPECT_EQ(fileOf(s, "http://h/b"), fileOf(before, "http://h/b"));
    EXPECT_EQ(fileOf(s, "http://h/c"), "VNtheirC.tmp");
    EXPECT_EQ(fileOf(s, "http://h/d"), fileOf(before, "http://h/d"));
    EXPECT_EQ(fileOf(s, "http://h/f"), "VNtheirF.tmp");
    EXPECT_EQ(readIndexRecords(path(kIndex)).size(), s.entries.size());
    // The losers' files and the freed page's file are gone.
    expectConsistent();
    Str out;
    EXPECT_EQ(CacheLoadPage(url("http://h/c"), out), 0);
    EXPECT_STREQ(out, "theirs");
}

TEST_F(CacheTest, MergedIndexIsBroughtBackWithinTheBound)
{
    configure(4096);
    setNow(100);
    ASSERT_EQ(CacheSavePage(url("http://h/a"), "", std::string(2000, 'a').c_str()), 0);
    writeFile(path("VNtheirB.tmp"), std::string(2000, 'b'));
    writeFile(path("VNtheirC.tmp"), std::string(2000, 'c'));
    replaceIndex(m_folder,
        { { "http://h/b", "VNtheirB.tmp", 2000, 50 }, { "http://h/c", "VNtheirC.tmp", 2000, 200 } });
    ASSERT_EQ(CacheAutosave(), 0);

    EXPECT_EQ(keysOf(state()), (std::vector<std::string> { "http://h/a", "http://h/c" }));
    EXPECT_EQ(state().totalSize, 4096);
    expectConsistent();
}

struct FolderCase {
    const char* name;
    std::string folder; // relative to the test folder when it starts with '+'
    int error;
};

TEST_F(CacheTest, UnusableFolderIsReportedWhenConfiguring)
{
    writeFile(path("plain"), "x");
    mkdir(path("readonly").c_str(), 0500);
    const FolderCase cases[] = {
        { "absolute and present", "+", kCacheOk },
        { "missing, made", "+new/deeper/", kCacheOk },
        { "relative", "cache/", kCacheFolderRelative },
        { "empty", "", kCacheFolderRelative },
        { "below a file", "+plain/sub/", kCacheFolderNotCreatable },
        { "a file", "+plain", kCacheFolderNotAFolder },
        { "read-only", "+readonly/", kCacheFolderReadOnly },
    };
    for (const FolderCase& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.error == kCacheFolderReadOnly && geteuid() == 0)
            continue; // permissions do not stop root
        const std::string folder = c.folder.rfind('+', 0) == 0 ? m_folder + c.folder.substr(1) : c.folder;
        restart();
        EXPECT_EQ(CacheConfigure(1, Str(folder.c_str()), 1 << 20, 1), 0);
        EXPECT_EQ(CacheLastError(), c.error);
        EXPECT_STRNE(CacheErrorText(CacheLastError()), "");
    }
    struct stat st;
    EXPECT_EQ(stat(path("new/deeper").c_str(), &st), 0);

    // Moving to an unusable folder is reported too.
    restart();
    configure();
    EXPECT_EQ(CacheConfigSetPath(Str(path("plain").c_str())), 0);
    EXPECT_EQ(CacheLastError(), kCacheFolderNotAFolder);
}

} // namespace
