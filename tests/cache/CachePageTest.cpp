// Saving, loading, freeing and evicting pages through the Cache functions.
#include "CacheFixture.h"

namespace {

// Builds a page of exactly n bytes, so that the size totals below can be worked out in whole
// kilobytes.
Str text(size_t n, char c = 'x')
{
    return Str(std::string(n, c).c_str());
}

TEST_F(CacheTest, SavedPageLoadsBackFromItsOwnFile)
{
    configure();
    ASSERT_EQ(CacheSavePage(url("http://host/a.html"), "Tue, 01 Jan 2002 10:00:00 GMT", "<html>A</html>"), 0);

    Str out;
    EXPECT_EQ(CacheLoadPage(url("http://host/a.html"), out), 0);
    EXPECT_STREQ(out, "<html>A</html>");
    EXPECT_EQ(CacheGetPageDate(url("http://host/a.html"), out), 0);
    EXPECT_STREQ(out, "Tue, 01 Jan 2002 10:00:00 GMT");

    CacheState s = state();
    ASSERT_EQ(s.entries.size(), 1u);
    const std::string name = static_cast<const char*>(s.entries[0].fileName);
    // A page file's name starts with "VN" and ends in ".tmp", and the file holds only the page
    // text.
    EXPECT_EQ(name.rfind("VN", 0), 0u);
    EXPECT_EQ(name.substr(name.size() - 4), ".tmp");
    EXPECT_EQ(readFile(path(name)), "<html>A</html>"); // raw, no header
    EXPECT_STREQ(s.entries[0].key, "http://host/a.html");
    expectConsistent();
}

TEST_F(CacheTest, MissingPagesReportFailureAndEmptyOutput)
{
    configure();
    // The output starts out non-empty so the test can show that a failed lookup clears it rather
    // than leaving the old text.
    Str out("stale");
    EXPECT_EQ(CacheLoadPage(url("http://host/none.html"), out), 1);
    EXPECT_EQ(out.len(), 0);
    out = "stale";
    EXPECT_EQ(CacheGetPageDate(url("http://host/none.html"), out), 1);
    EXPECT_EQ(out.len(), 0);
    EXPECT_EQ(CacheFreePage(url("http://host/none.html")), 1);
}

TEST_F(CacheTest, TotalCountsSizesRoundedUpToWholeKilobytes)
{
    configure();
    struct Step {
        const char* page;
        size_t size;
        long long total;
    };
    // Each page counts as its size rounded up to 1024. Replacing a page first removes its old
    // share: 1 byte gives 1024, then 1500 bytes replaces it with 2048, b adds 1024 for 3072, 1025
    // bytes adds 2048 for 5120. A size of 0 counts as 0, so replacing c gives back 3072. Replacing
    // a with 2048 bytes swaps 2048 for 2048.
    const Step steps[] = {
        { "http://h/a.html", 1, 1024 },
        { "http://h/a.html", 1500, 2048 }, // replacing gives back the old size
        { "http://h/b.html", 1024, 3072 },
        { "http://h/c.html", 1025, 5120 },
        { "http://h/c.html", 0, 3072 },
        { "http://h/a.html", 2048, 3072 },
    };
    for (const Step& step : steps) {
        ASSERT_EQ(CacheSavePage(url(step.page), "", text(step.size)), 0) << step.page;
        EXPECT_EQ(state().totalSize, step.total) << step.page << " " << step.size;
    }
    // Freeing a takes its 2048 away, which leaves only b's 1024.
    EXPECT_EQ(CacheFreePage(url("http://h/a.html")), 0);
    EXPECT_EQ(state().totalSize, 1024);
    expectConsistent();
}

TEST_F(CacheTest, EmptyPageHasAnEntryButDoesNotLoad)
{
    configure();
    ASSERT_EQ(CacheSavePage(url("http://h/empty.html"), "d", ""), 0);
    Str out;
    // An empty page keeps its entry, so its date can still be read, but loading it reports
    // failure.
    EXPECT_EQ(CacheLoadPage(url("http://h/empty.html"), out), 1);
    EXPECT_EQ(CacheGetPageDate(url("http://h/empty.html"), out), 0);
    EXPECT_STREQ(out, "d");
}

TEST_F(CacheTest, KeysIgnoreTheFragmentButKeepCase)
{
    configure();
    // The fragment is dropped from the key, so "#end" overwrites "#top". The different letter case
    // of "page.html" makes a second entry, which gives 2 in all.
    ASSERT_EQ(CacheSavePage(url("http://h/Page.html#top"), "", "one"), 0);
    ASSERT_EQ(CacheSavePage(url("http://h/Page.html#end"), "", "two"), 0);
    ASSERT_EQ(CacheSavePage(url("http://h/page.html"), "", "three"), 0);

    Str out;
    EXPECT_EQ(CacheLoadPage(url("http://h/Page.html"), out), 0);
    EXPECT_STREQ(out, "two");
    EXPECT_EQ(CacheLoadPage(url("http://h/page.html#x"), out), 0);
    EXPECT_STREQ(out, "three");
    EXPECT_EQ(state().entries.size(), 2u);
    expectConsistent();
}

TEST_F(CacheTest, HttpAndHttpsOfOnePageAreTwoEntries)
{
    configure();
    ASSERT_EQ(CacheSavePage(url("http://h/a.html"), "", "plain"), 0);
    ASSERT_EQ(CacheSavePage(url("https://h/a.html"), "", "secure"), 0);
    // Writing the default port makes a third key. "HTTPS" loading "secure" shows the scheme's case
    // does not matter.
    ASSERT_EQ(CacheSavePage(url("https://h:443/a.html"), "", "secure, port written"), 0);

    Str out;
    EXPECT_EQ(CacheLoadPage(url("http://h/a.html"), out), 0);
    EXPECT_STREQ(out, "plain");
    EXPECT_EQ(CacheLoadPage(url("HTTPS://h/a.html"), out), 0);
    EXPECT_STREQ(out, "secure");
    EXPECT_EQ(CacheLoadPage(url("https://h:443/a.html"), out), 0);
    EXPECT_STREQ(out, "secure, port written");
    EXPECT_EQ(state().entries.size(), 3u);
    expectConsistent();
}

TEST_F(CacheTest, IndexStaysSortedWhateverTheInsertionOrder)
{
    configure();
    const char* pages[]
        = { "http://m/", "http://a/", "http://z/", "http://b/x.html", "http://b/", "http://y/" };
    // The keys go in out of order, and loading each one back shows lookups still find every key.
    for (const char* page : pages)
        ASSERT_EQ(CacheSavePage(url(page), "", page), 0);
    for (const char* page : pages) {
        Str out;
        EXPECT_EQ(CacheLoadPage(url(page), out), 0) << page;
        EXPECT_STREQ(out, page);
    }
    expectConsistent();
}

TEST_F(CacheTest, PageOperationsNeedAConfiguredEnabledCacheAndAnAddress)
{
    Str out;
    // Not configured yet.
    EXPECT_EQ(CacheSavePage(url("http://h/a.html"), "", "x"), 1);
    EXPECT_EQ(CacheLoadPage(url("http://h/a.html"), out), 1);
    configure();
    ASSERT_EQ(CacheSavePage(url("http://h/a.html"), "", "x"), 0);
    // An address that prints to nothing.
    EXPECT_EQ(CacheSavePage(URL(), "", "x"), 1);
    EXPECT_EQ(CacheLoadPage(URL(), out), 1);
    EXPECT_EQ(CacheGetPageDate(URL(), out), 1);
    EXPECT_EQ(CacheFreePage(URL()), 1);
    // Disabled.
    ASSERT_EQ(CacheConfigEnable(0), 0);
    EXPECT_EQ(CacheSavePage(url("http://h/b.html"), "", "x"), 1);
    EXPECT_EQ(CacheLoadPage(url("http://h/a.html"), out), 1);
    EXPECT_EQ(CacheGetPageDate(url("http://h/a.html"), out), 1);
    EXPECT_EQ(CacheFreePage(url("http://h/a.html")), 1);
}

TEST_F(CacheTest, EvictsTheLeastRecentlyUsedPage)
{
    // With a 4096 bound, two pages of 2000 bytes take 2048 each and fill it. The 100-byte page
    // needs 1024 more, so the page saved at time 100 is evicted and 2048 + 1024 = 3072 remains.
    configure(4096);
    setNow(100);
    ASSERT_EQ(CacheSavePage(url("http://h/1.html"), "", text(2000)), 0);
    setNow(101);
    ASSERT_EQ(CacheSavePage(url("http://h/2.html"), "", text(2000)), 0);
    setNow(102);
    ASSERT_EQ(CacheSavePage(url("http://h/3.html"), "", text(100)), 0);

    CacheState s = state();
    EXPECT_EQ(s.totalSize, 3072);
    ASSERT_EQ(s.entries.size(), 2u);
    EXPECT_STREQ(s.entries[0].key, "http://h/2.html");
    EXPECT_STREQ(s.entries[1].key, "http://h/3.html");
    expectConsistent();
}

TEST_F(CacheTest, LoadingAPageKeepsItFromEviction)
{
    configure(4096);
    setNow(100);
    ASSERT_EQ(CacheSavePage(url("http://h/1.html"), "", text(2000)), 0);
    setNow(101);
    ASSERT_EQ(CacheSavePage(url("http://h/2.html"), "", text(2000)), 0);
    setNow(102);
    Str out;
    // Loading at time 102 renews 1.html, so 2.html, still stamped 101, becomes the oldest and is
    // evicted.
    ASSERT_EQ(CacheLoadPage(url("http://h/1.html"), out), 0);
    setNow(103);
    ASSERT_EQ(CacheSavePage(url("http://h/3.html"), "", text(100)), 0);

    EXPECT_EQ(CacheLoadPage(url("http://h/1.html"), out), 0);
    EXPECT_EQ(CacheLoadPage(url("http://h/2.html"), out), 1);
    expectConsistent();
}

TEST_F(CacheTest, AmongEqualTimesEvictsEarliestKeyButNeverThePageJustSaved)
{
    // Each 1000-byte page takes 1024, so three pages fill the 3072 bound. Saving a.html needs
    // room. It has the same time and the earliest key, but it was just saved, so b.html goes as
    // the earliest of the others.
    configure(3072);
    setNow(100);
    ASSERT_EQ(CacheSavePage(url("http://h/b.html"), "", text(1000)), 0);
    ASSERT_EQ(CacheSavePage(url("http://h/c.html"), "", text(1000)), 0);
    ASSERT_EQ(CacheSavePage(url("http://h/d.html"), "", text(1000)), 0);
    // Same second, and its key sorts first: still the others go.
    ASSERT_EQ(CacheSavePage(url("http://h/a.html"), "", text(1000)), 0);

    CacheState s = state();
    ASSERT_EQ(s.entries.size(), 3u);
    EXPECT_STREQ(s.entries[0].key, "http://h/a.html");
    EXPECT_STREQ(s.entries[1].key, "http://h/c.html");
    EXPECT_STREQ(s.entries[2].key, "http://h/d.html");
    expectConsistent();
}

TEST_F(CacheTest, PageLargerThanTheBoundIsNotKept)
{
    // A 4000-byte page needs 4096, more than the 2048 bound. The save still returns 0, yet neither
    // it nor the small page is kept.
    configure(2048);
    ASSERT_EQ(CacheSavePage(url("http://h/small.html"), "", "x"), 0);
    EXPECT_EQ(CacheSavePage(url("http://h/big.html"), "", text(4000)), 0);
    CacheState s = state();
    EXPECT_TRUE(s.entries.empty());
    EXPECT_EQ(s.totalSize, 0);
    expectConsistent();
}

TEST_F(CacheTest, EntryMustFitOneIndexRecord)
{
    configure();
    // The record text is key, tab, file name (12 characters), tab, date: at most 500.
    const std::string keyAtLimit = "http://h/" + std::string(500 - 14 - 14, 'k') + ".html";
    const std::string keyTooLong = "http://h/" + std::string(500 - 14 - 13, 'k') + ".html";

    EXPECT_EQ(CacheSavePage(url(keyAtLimit.c_str()), "", "fits"), 0);
    EXPECT_EQ(CacheSavePage(url(keyTooLong.c_str()), "", "too long"), 1);
    ASSERT_EQ(state().entries.size(), 1u);
    EXPECT_EQ(state().entries[0].key.len(), 486);

    // A longer date no longer fits: the older copy is dropped too.
    EXPECT_EQ(CacheSavePage(url(keyAtLimit.c_str()), "D", "new"), 1);
    EXPECT_TRUE(state().entries.empty());
    EXPECT_EQ(state().totalSize, 0);
    EXPECT_TRUE(filesInFolder().empty()) << "nothing is left behind";
}

TEST_F(CacheTest, VanishedPageFileFailsTheLoadAndKeepsTheEntry)
{
    configure();
    ASSERT_EQ(CacheSavePage(url("http://h/a.html"), "d", "text"), 0);
    const std::string file = path(static_cast<const char*>(state().entries[0].fileName));

    // Once the file is gone the load fails, but the entry stays until it is freed.
    ASSERT_EQ(unlink(file.c_str()), 0);
    Str out;
    EXPECT_EQ(CacheLoadPage(url("http://h/a.html"), out), 1);
    EXPECT_EQ(state().entries.size(), 1u);

    // A file shorter than its entry's size does not load either.
    writeFile(file, "te");
    EXPECT_EQ(CacheLoadPage(url("http://h/a.html"), out), 1);
    EXPECT_EQ(out.len(), 0);

    EXPECT_EQ(CacheFreePage(url("http://h/a.html")), 0);
    EXPECT_EQ(state().totalSize, 0);
}

TEST_F(CacheTest, UnusableFolderMakesSavesFail)
{
    // A path whose "folder" is a plain file: nothing can be created in it.
    const std::string notAFolder = path("plain");
    writeFile(notAFolder, "x");
    // Configuring still returns 0 here. Only the save reports the unusable folder, while Autosave
    // and Clear both return 0.
    ASSERT_EQ(CacheConfigure(1, Str((notAFolder + "/").c_str()), 1 << 20, 1), 0);
    EXPECT_EQ(CacheSavePage(url("http://h/a.html"), "", "x"), 1);
    EXPECT_TRUE(state().entries.empty());
    EXPECT_EQ(CacheAutosave(), 0);
    EXPECT_EQ(CacheClear(), 0);
}

TEST_F(CacheTest, FolderRemovedWhileRunningMakesSavesFail)
{
    configure();
    ASSERT_EQ(CacheSavePage(url("http://h/a.html"), "", "x"), 0);
    // After the folder is removed, saving a new page fails and saving over a also drops a's
    // existing entry.
    removeTree(m_folder);
    EXPECT_EQ(CacheSavePage(url("http://h/b.html"), "", "x"), 1);
    EXPECT_EQ(CacheSavePage(url("http://h/a.html"), "", "y"), 1);
    EXPECT_TRUE(state().entries.empty());
    EXPECT_EQ(state().totalSize, 0);
}

TEST_F(CacheTest, FailedWriteDropsThePage)
{
    configure();
    ASSERT_EQ(CacheSavePage(url("http://h/a.html"), "", "small"), 0);
    {
        FileSizeLimit limit(1000);
        // Both writes go past the 1000-byte limit and fail. Failing to replace a also removes the
        // small copy, so no entries and no files remain.
        EXPECT_EQ(CacheSavePage(url("http://h/a.html"), "", text(5000)), 1);
        EXPECT_EQ(CacheSavePage(url("http://h/b.html"), "", text(5000)), 1);
    }
    EXPECT_TRUE(state().entries.empty());
    EXPECT_EQ(state().totalSize, 0);
    EXPECT_TRUE(filesInFolder().empty());
}

} // namespace
