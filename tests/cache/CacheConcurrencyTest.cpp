// Calls from several threads and from two processes on one cache folder.
#include "CacheFixture.h"

#include <atomic>
#include <chrono>
#include <random>
#include <sys/wait.h>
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
    expectConsistent();

    // What was saved last is what the next run finds.
    ASSERT_EQ(CacheAutosave(), 0);
    const CacheState before = state();
    restart();
    configure(64 * 1024);
    const CacheState after = state();
    ASSERT_EQ(after.entries.size(), before.entries.size());
    EXPECT_EQ(after.totalSize, before.totalSize);
    expectConsistent();
}

// Runs `child` in a forked process and returns its pid; the child signals
// through `ready` once it holds what the parent waits for.
template <class F>
pid_t forkChild(F child)
{
    const pid_t pid = fork();
    if (pid == 0) {
        child();
        _exit(0);
    }
    return pid;
}

int childExitStatus(pid_t pid)
{
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(CacheTest, AnotherProcessHoldingTheCacheMakesCallsWaitThenTimeOut)
{
    configure();
    ASSERT_EQ(CacheSavePage(url("http://h/a.html"), "", "A"), 0);
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);

    const pid_t pid = forkChild([&] {
        close(pipeFds[0]);
        if (CacheBlock() != 0)
            _exit(2);
        char c = 'x';
        if (write(pipeFds[1], &c, 1) != 1)
            _exit(3);
        std::this_thread::sleep_for(std::chrono::milliseconds(12800));
        CacheUnblock();
    });
    ASSERT_GT(pid, 0);
    close(pipeFds[1]);
    char c = 0;
    ASSERT_EQ(read(pipeFds[0], &c, 1), 1) << "the child did not get the cache";
    close(pipeFds[0]);

    // An ordinary call gives up after 3 s.
    Str out;
    auto start = Clock::now();
    EXPECT_EQ(CacheLoadPage(url("http://h/a.html"), out), 1);
    double waited = secondsSince(start);
    EXPECT_GE(waited, 2.9);
    EXPECT_LT(waited, 4.5);
    EXPECT_EQ(out.len(), 0);

    // Ending the cache waits 9 s, then gives up and leaves the object alone.
    start = Clock::now();
    EXPECT_EQ(CacheEnd(), 0);
    waited = secondsSince(start);
    EXPECT_GE(waited, 8.9);
    EXPECT_LT(waited, 10.5);

    EXPECT_EQ(childExitStatus(pid), 0);
    EXPECT_EQ(CacheLoadPage(url("http://h/a.html"), out), 0);
    EXPECT_STREQ(out, "A");
}

TEST_F(CacheTest, AnotherProcessHoldingTheCacheBrieflyDelaysCalls)
{
    configure();
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    const pid_t pid = forkChild([&] {
        close(pipeFds[0]);
        if (CacheBlock() != 0)
            _exit(2);
        char c = 'x';
        if (write(pipeFds[1], &c, 1) != 1)
            _exit(3);
        std::this_thread::sleep_for(std::chrono::milliseconds(800));
        // Seen by the parent through the shared folder once it gets in.
        CacheSavePage(url("http://h/child.html"), "", "from the child");
        CacheUnblock();
    });
    ASSERT_GT(pid, 0);
    close(pipeFds[1]);
    char c = 0;
    ASSERT_EQ(read(pipeFds[0], &c, 1), 1);
    close(pipeFds[0]);

    auto start = Clock::now();
    EXPECT_EQ(CacheSavePage(url("http://h/parent.html"), "", "from the parent"), 0);
    EXPECT_GE(secondsSince(start), 0.5);
    EXPECT_EQ(childExitStatus(pid), 0);

    // The child's index, saved on unblocking, is on disk; both page files are there.
    EXPECT_EQ(filesInFolder().size(), 3u);
}

} // namespace
