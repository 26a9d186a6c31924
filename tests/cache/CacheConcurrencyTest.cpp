// Calls from several threads and from two processes on one cache folder.
#include "CacheFixture.h"

#include "cache/CacheMutex.h"
#include "cache/CacheTestHooks.h"

#include <atomic>
#include <chrono>
#include <random>
#include <thread>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

TEST_F(CacheTest, ThreadsSavingLoadingAndFreeingKeepTheIndexConsistent)
{
    configure(64 * 1024); // small enough to evict all the time
    constexpr int kThreads = 4;
    constexpr int kOpsPerThread = 400;
    constexpr int kPages = 40;
    std::atomic<int> mismatches { 0 };

    auto work = [&](unsigned seed) {
        std::mt19937 rng(seed);
        for (int i = 0; i < kOpsPerThread; ++i) {
            const int page = static_cast<int>(rng() % kPages);
            const std::string address = "http://h/" + std::to_string(page) + ".html";
            // A page's text names the page, so a load can tell whether it got
            // another page's file.
            const std::string content = address + std::string(rng() % 6000, '.');
            Str out;
            switch (rng() % 5) {
            case 0:
            case 1:
                CacheSavePage(url(address.c_str()), "", content.c_str());
                break;
            case 2:
                if (CacheLoadPage(url(address.c_str()), out) == 0
                    && std::string(out).compare(0, address.size(), address) != 0)
                    ++mismatches;
                break;
            case 3:
                CacheFreePage(url(address.c_str()));
                break;
            default:
                if (CacheBlock() == 0) {
                    CacheSavePage(url(address.c_str()), "", content.c_str());
                    CacheLoadPage(url(address.c_str()), out);
                    CacheUnblock();
                }
                break;
            }
        }
    };
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back(work, 1234u + static_cast<unsigned>(t));
    std::atomic<bool> done { false };
    std::thread idler([&] {
        while (!done) {
            CacheIdle();
            CacheAutosave();
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    });
    for (std::thread& t : threads)
        t.join();
    done = true;
    idler.join();

    EXPECT_EQ(mismatches, 0);
    EXPECT_LE(state().totalSize, 64 * 1024);
    // Pages removed since the last index write keep their files until the
    // next one, which the idle calls above may not have made yet.
    ASSERT_EQ(CacheAutosave(), 0);
    expectConsistent();

    // What was saved last is what the next run finds.
    const CacheState before = state();
    restart();
    configure(64 * 1024);
    const CacheState after = state();
    ASSERT_EQ(after.entries.size(), before.entries.size());
    EXPECT_EQ(after.totalSize, before.totalSize);
    expectConsistent();
}

// A child process that holds the cache until the parent lets it go: the
// cache it inherits, or a cache of its own on `folder` when one is given.
class CacheHolder {
public:
    explicit CacheHolder(const std::string& folder = "")
    {
        m_pid = forkChild([this, folder] {
            if (!folder.empty()
                && (CacheEnd() != 0 || CacheBegin() != 0
                    || CacheConfigure(1, folder.c_str(), 1 << 20, 1) != 0))
                return 4;
            if (CacheBlock() != 0)
                return 2;
            m_holding.send();
            const bool released = m_release.wait();
            CacheUnblock();
            return released ? 0 : 3;
        });
    }
    ~CacheHolder() { release(); }
    bool holding() { return m_pid > 0 && m_holding.wait(); }
    // Lets the child go; its exit status.
    int release()
    {
        if (m_pid <= 0)
            return -1;
        m_release.send();
        const int status = childExitStatus(m_pid);
        m_pid = -1;
        return status;
    }

private:
    ProcessSignal m_holding;
    ProcessSignal m_release;
    pid_t m_pid = -1;
};

TEST_F(CacheTest, OrdinaryCallGivesUpAfterTheDefaultWait)
{
    configure();
    CacheHolder holder;
    ASSERT_TRUE(holder.holding()) << "the child did not get the cache";
    Str out;
    const auto start = Clock::now();
    EXPECT_EQ(CacheLoadPage(url("http://h/a.html"), out), 1);
    EXPECT_GE(secondsSince(start), 2.9);
    EXPECT_EQ(holder.release(), 0);
}

TEST_F(CacheTest, AnotherProcessHoldingTheCacheMakesCallsFailUntilReleased)
{
    configure();
    ASSERT_EQ(CacheSavePage(url("http://h/a.html"), "", "A"), 0);
    constexpr int kCallMs = 200;
    constexpr int kEndMs = 500;
    CacheSetLockTimeouts(kCallMs, kEndMs);
    CacheHolder holder;
    ASSERT_TRUE(holder.holding()) << "the child did not get the cache";

    Str out;
    auto start = Clock::now();
    EXPECT_EQ(CacheLoadPage(url("http://h/a.html"), out), 1);
    EXPECT_GE(secondsSince(start), kCallMs / 1000.0);
    EXPECT_EQ(out.len(), 0);

    // Ending and beginning report that they could not get the cache, and
    // ending leaves the object alone.
    start = Clock::now();
    EXPECT_EQ(CacheEnd(), 1);
    EXPECT_GE(secondsSince(start), kEndMs / 1000.0);
    EXPECT_EQ(CacheLastError(), kCacheLockTimedOut);
    EXPECT_EQ(CacheBegin(), 1);
    EXPECT_EQ(CacheLastError(), kCacheLockTimedOut);
    EXPECT_EQ(CacheConfigure(1, Str(m_folder.c_str()), 1 << 20, 1), 1);
    EXPECT_EQ(CacheLastError(), kCacheLockTimedOut);

    EXPECT_EQ(holder.release(), 0);
    EXPECT_EQ(CacheLoadPage(url("http://h/a.html"), out), 0);
    EXPECT_STREQ(out, "A");
    EXPECT_EQ(CacheBegin(), 0);
    EXPECT_EQ(CacheLastError(), kCacheOk);
    EXPECT_EQ(CacheEnd(), 0);
}

TEST_F(CacheTest, EachFolderHasItsOwnLock)
{
    const std::string other = makeTempFolder();
    const std::string sameByLink = other + "link";
    ASSERT_EQ(symlink(m_folder.c_str(), sameByLink.c_str()), 0);
    configure();
    EXPECT_TRUE(fileExists(path(CacheMutex::kLockFileName)));
    constexpr int kCallMs = 300;
    CacheSetLockTimeouts(kCallMs, kCallMs);
    struct Case {
        const char* name;
        std::string holderFolder;
        bool waits;
    };
    const Case cases[] = {
        { "another folder", other, false },
        { "the same folder through a link", sameByLink, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CacheHolder holder(c.holderFolder);
        ASSERT_TRUE(holder.holding()) << "the child did not get the cache";
        const auto start = Clock::now();
        EXPECT_EQ(CacheSavePage(url("http://h/a.html"), "", "A"), c.waits ? 1 : 0);
        EXPECT_EQ(secondsSince(start) >= kCallMs / 1000.0, c.waits);
        EXPECT_EQ(holder.release(), 0);
    }
    // Moving to a folder that another program holds waits for it, and
    // gives up without moving.
    {
        CacheHolder holder(other);
        ASSERT_TRUE(holder.holding());
        EXPECT_EQ(CacheConfigSetPath(other.c_str()), 1);
        EXPECT_EQ(CacheLastError(), kCacheLockTimedOut);
        EXPECT_EQ(state().folder, m_folder.c_str());
        EXPECT_EQ(holder.release(), 0);
    }
    EXPECT_EQ(CacheConfigSetPath(other.c_str()), 0);
    EXPECT_EQ(CacheLastError(), kCacheOk);
    EXPECT_TRUE(fileExists(other + CacheMutex::kLockFileName));
    EXPECT_EQ(CacheEnd(), 0);
    EXPECT_EQ(CacheBegin(), 0);
    removeTree(other);
}

TEST_F(CacheTest, AnotherProcessHoldingTheCacheBrieflyDelaysCalls)
{
    configure();
    ProcessSignal holding;
    const pid_t pid = forkChild([&] {
        if (CacheBlock() != 0)
            return 2;
        holding.send();
        std::this_thread::sleep_for(std::chrono::milliseconds(800));
        // Seen by the parent through the shared folder once it gets in.
        CacheSavePage(url("http://h/child.html"), "", "from the child");
        CacheUnblock();
        return 0;
    });
    ASSERT_GT(pid, 0);
    ASSERT_TRUE(holding.wait());

    auto start = Clock::now();
    EXPECT_EQ(CacheSavePage(url("http://h/parent.html"), "", "from the parent"), 0);
    EXPECT_GE(secondsSince(start), 0.5);
    EXPECT_EQ(childExitStatus(pid), 0);

    // The child's index, saved on unblocking, is on disk; both page files are there.
    EXPECT_EQ(filesInFolder().size(), 3u);
}

// Each child saves its own pages into the shared folder, writing the index
// after every save, the way two crawls on one cache folder do.
TEST_F(CacheTest, TwoProcessesSavingIntoOneFolderKeepEveryPage)
{
    constexpr int kPages = 25;
    ProcessSignal go;
    auto saver = [&](const char* name) {
        return [&go, name, this] {
            if (CacheEnd() != 0 || CacheBegin() != 0)
                return 2;
            if (CacheConfigure(1, Str(m_folder.c_str()), 1 << 24, 1) != 0 || !go.wait())
                return 3;
            for (int i = 0; i < kPages; ++i) {
                const std::string page = "http://" + std::string(name) + "/" + std::to_string(i) + ".html";
                if (CacheSavePage(url(page.c_str()), "", page.c_str()) != 0 || CacheAutosave() != 0)
                    return 4;
            }
            return CacheEnd() == 0 ? 0 : 5;
        };
    };
    const pid_t first = forkChild(saver("one"));
    const pid_t second = forkChild(saver("two"));
    ASSERT_GT(first, 0);
    ASSERT_GT(second, 0);
    go.send();
    go.send();
    EXPECT_EQ(childExitStatus(first), 0);
    EXPECT_EQ(childExitStatus(second), 0);

    configure(1 << 24);
    const CacheState s = state();
    EXPECT_EQ(s.entries.size(), 2u * kPages);
    for (const char* name : { "one", "two" }) {
        for (int i = 0; i < kPages; ++i) {
            const std::string page = "http://" + std::string(name) + "/" + std::to_string(i) + ".html";
            Str out;
            EXPECT_EQ(CacheLoadPage(url(page.c_str()), out), 0) << page;
            EXPECT_STREQ(out, page.c_str());
        }
    }
    expectConsistent();
}

} // namespace
