// Saving safely: a site too large for the 16-bit counts is refused, a save
// that fails leaves an existing map as it was, and no temporary file is left
// behind on any path.
#include "SiteExplorerFixture.h"
#include "SiteMapContent.h"
#include "support/TempDir.h"

#include "site/SiteExplorer.h"
#include "site/SiteMapFile.h"
#include "site/WebPage.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <sys/resource.h>
#include <vector>

namespace {

// Adds `count` finished pages, each linked from the one before.
void addChain(SiteExplorer& explorer, const std::string& host, int first, int count)
{
    WebPage* previous = nullptr;
    for (int i = first; i < first + count; ++i) {
        auto* page = new WebPage(addressOf("http://" + host + "/p" + std::to_string(i) + ".html"));
        page->state = WebPage::kDone;
        page->text = "Page";
        ASSERT_EQ(explorer.adoptFinishedPage(page), 0);
        if (previous) {
            previous->children.add(page);
            page->referrers.add(previous);
        }
        previous = page;
    }
}

// Writes to files beyond `bytes` fail (EFBIG) while the object lives, as on a
// full disk.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_saved);
        m_handler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_saved;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_handler);
    }

private:
    rlimit m_saved {};
    void (*m_handler)(int);
};

class SiteMapSaveTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ensureTestCache();
        host = uniqueHost();
        map.path = folder.file("site.web").c_str();
    }

    TempDir folder { "tw-sitemap-save" };
    std::string host;
    SiteExplorer explorer;
    SiteMapFile map { explorer };
};

TEST_F(SiteMapSaveTest, SiteBeyondTheSixteenBitCountsIsRefused)
{
    addChain(explorer, host, 1, SiteMapFile::kMaxPages);
    ASSERT_EQ(map.save(nullptr, 0), SiteMapFile::kOk);
    {
        SiteExplorer fresh;
        SiteMapFile loaded(fresh);
        loaded.path = map.path;
        ASSERT_EQ(loaded.load(), SiteMapFile::kOk);
        ASSERT_EQ(fresh.pages.len(), SiteMapFile::kMaxPages);
        EXPECT_EQ(fresh.pageAt(SiteMapFile::kMaxPages - 1)->referrers.len(), 1);
        EXPECT_EQ(fresh.pageAt(SiteMapFile::kMaxPages - 2)->children.len(), 1);
    }

    const std::string saved = readFile(folder.file("site.web"));
    addChain(explorer, host, SiteMapFile::kMaxPages + 1, 1);
    EXPECT_EQ(map.save(nullptr, 0), SiteMapFile::kTooManyPages);
    EXPECT_EQ(map.pageCount, 32768);
    EXPECT_STREQ(
        map.message(SiteMapFile::kTooManyPages), "Cannot save 32768 pages: a site map holds at most 32767.");
    EXPECT_EQ(readFile(folder.file("site.web")), saved);
    // The map and the page facts saved beside it, nothing else.
    EXPECT_EQ(filesIn(folder.path()), (std::vector<std::string> { "site.web", "site.web.pages" }));
    EXPECT_EQ(explorer.pageAt(0)->mapEntry, nullptr);
}

TEST_F(SiteMapSaveTest, FailedSaveLeavesTheExistingMapAsItWas)
{
    // Titles of random bytes do not compress: the packed map is larger than
    // its content, so a limit between the two lets the content be written
    // and makes the compressed file run out of room.
    std::minstd_rand random(7);
    for (int i = 0; i < 40; ++i) {
        auto* page = new WebPage(addressOf("http://" + host + "/r" + std::to_string(i) + ".html"));
        page->state = WebPage::kDone;
        std::string title;
        for (int c = 0; c < 500; ++c)
            title += static_cast<char>(1 + random() % 255);
        page->text = title.c_str();
        ASSERT_EQ(explorer.adoptFinishedPage(page), 0);
    }
    ASSERT_EQ(map.save(nullptr, 0), SiteMapFile::kOk);
    const std::string previous = readFile(folder.file("site.web"));
    const size_t contentSize = readMapContent(folder.file("site.web")).size();
    ASSERT_GT(previous.size(), contentSize + 200);

    {
        FileSizeLimit full(contentSize + (previous.size() - contentSize) / 2);
        EXPECT_EQ(map.save(nullptr, 0), SiteMapFile::kFailed);
    }
    EXPECT_EQ(readFile(folder.file("site.web")), previous);
    EXPECT_EQ(filesIn(folder.path()), (std::vector<std::string> { "site.web", "site.web.pages" }));

    // A destination that cannot be replaced, and one in a missing folder.
    std::filesystem::create_directories(folder.file("taken.web/inside"));
    map.path = folder.file("taken.web").c_str();
    EXPECT_EQ(map.save(nullptr, 0), SiteMapFile::kFailed);
    EXPECT_EQ(
        filesIn(folder.path()), (std::vector<std::string> { "site.web", "site.web.pages", "taken.web" }));
    map.path = folder.file("missing/site.web").c_str();
    EXPECT_EQ(map.save(nullptr, 0), SiteMapFile::kFailed);
}

TEST_F(SiteMapSaveTest, NoTemporaryFileIsLeftBehind)
{
    TempDir temporaries("tw-sitemap-tmp");
    const char* saved = std::getenv("TMPDIR");
    const std::string previous = saved ? saved : "";
    setenv("TMPDIR", temporaries.path().c_str(), 1);

    std::vector<int> results;
    results.push_back(map.save(nullptr, 0)); // nothing to save
    addChain(explorer, host, 1, 3);
    results.push_back(map.save(nullptr, 1));
    results.push_back(map.load()); // already loaded
    SiteExplorer fresh;
    SiteMapFile loaded(fresh);
    loaded.path = map.path;
    results.push_back(loaded.load());
    map.path = folder.file("missing/site.web").c_str();
    results.push_back(map.save(nullptr, 0));
    loaded.path = map.path;
    results.push_back(loaded.load());
    explorer.addStartPage(addressOf("http://" + host + "/waiting.html"));
    results.push_back(map.save(nullptr, 0));

    if (saved)
        setenv("TMPDIR", previous.c_str(), 1);
    else
        unsetenv("TMPDIR");
    EXPECT_EQ(results, (std::vector<int> { 4002, 0, 4005, 0, 1, 1, 4001 }));
    EXPECT_TRUE(filesIn(temporaries.path()).empty());
    EXPECT_EQ(filesIn(folder.path()), (std::vector<std::string> { "site.web", "site.web.pages" }));
}

} // namespace
