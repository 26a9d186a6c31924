/*
 * Tests Sync, a recursive lock that is either private to the object or named, and a named one is
 * shared by objects, threads and processes through lock files under XDG_RUNTIME_DIR. block returns
 * 0 when it gets the lock, 1 when the wait times out and -1 when no mutex could be opened. unblock
 * from a thread that does not own the lock, or beyond the count it holds, is ignored. The helpers
 * time each attempt and run work on another thread. The named tests give each run its own runtime
 * folder and use fork and pipes to compete from a second process.
 */
#include "foundation/Sync.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <poll.h>
#include <signal.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// Whole milliseconds elapsed on the steady clock since start.
long msSince(Clock::time_point start)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

struct Attempt {
    int result;
    long ms;
};

// INT_MIN selects block() with no argument, so the time-out given to the constructor applies.
Attempt timedBlock(Sync& s, int ms)
{
    auto start = Clock::now();
    int r = ms == INT_MIN ? s.block() : s.block(ms);
    return { r, msSince(start) };
}

// Runs f on another thread and returns its result.
template <class F> auto onOtherThread(F f)
{
    // get() waits for the thread to finish, so the lambdas may capture locals by reference.
    return std::async(std::launch::async, f).get();
}

TEST(SyncTest, UnnamedIsRecursivePerThread)
{
    Sync s;
    s.unblock(); // not owned: ignored
    // Two blocks and one unblock leave one level held, so the other thread must time out with 1.
    ASSERT_EQ(s.block(), 0);
    ASSERT_EQ(s.block(0), 0);
    s.unblock();
    auto held = onOtherThread([&] {
        s.unblock(); // another thread cannot release it
        return timedBlock(s, 80);
    });
    EXPECT_EQ(held.result, 1);
    // 79 rather than 80 allows for the millisecond rounding of msSince.
    EXPECT_GE(held.ms, 79);

    // The first unblock releases the last level, so the other thread gets the lock at once with
    // block(0).
    s.unblock();
    s.unblock(); // one too many: ignored
    EXPECT_EQ(onOtherThread([&] {
        int r = s.block(0);
        s.unblock();
        return r;
    }),
        0);
}

TEST(SyncTest, WaitsUseTheirTimeOut)
{
    Sync forever;
    // Sync() waits for ever by default, while Sync(60) gives up after 60 ms.
    Sync shortDefault(60);
    ASSERT_EQ(forever.block(), 0);
    ASSERT_EQ(shortDefault.block(), 0);

    auto byDefault = onOtherThread([&] { return timedBlock(shortDefault, INT_MIN); });
    EXPECT_EQ(byDefault.result, 1);
    EXPECT_GE(byDefault.ms, 59);

    // Waiting for ever (the default, and any negative time-out) ends when the owner lets go.
    std::promise<void> started;
    // The waiter signals, then blocks until the main thread releases. It takes the lock twice
    // (default and -1) and releases both levels.
    auto waiter = std::async(std::launch::async, [&] {
        started.set_value();
        int a = forever.block();
        int b = forever.block(-1);
        forever.unblock();
        forever.unblock();
        return a == 0 && b == 0;
    });
    started.get_future().wait();
    // The sleep lets the waiter reach block() before the owner lets go. The result is the same if
    // it has not.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    forever.unblock();
    EXPECT_TRUE(waiter.get());
    shortDefault.unblock();
}

// Named mutexes keep their lock files in a private temporary runtime folder.
class NamedSyncTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp replaces the XXXXXX in place, hence the writable buffer from data().
        std::string pattern = (std::filesystem::temp_directory_path() / "tw-synctest-XXXXXX").string();
        ASSERT_TRUE(mkdtemp(pattern.data()));
        m_dir = pattern;
        // The previous value is kept so TearDown can restore it or unset the variable.
        if (const char* old = std::getenv("XDG_RUNTIME_DIR"))
            m_oldEnv = old, m_hadEnv = true;
        setenv("XDG_RUNTIME_DIR", m_dir.c_str(), 1);
    }
    void TearDown() override
    {
        if (m_hadEnv)
            setenv("XDG_RUNTIME_DIR", m_oldEnv.c_str(), 1);
        else
            unsetenv("XDG_RUNTIME_DIR");
        std::filesystem::remove_all(m_dir);
    }

    std::string m_dir, m_oldEnv;
    bool m_hadEnv = false;
    // The pid in the name keeps concurrent test runs from sharing one mutex.
    std::string m_name = "SYNCTEST" + std::to_string(getpid());
};

TEST_F(NamedSyncTest, SharedBetweenObjectsAndThreads)
{
    Sync a(m_name.c_str(), 3000);
    Sync b(m_name.c_str(), 3000);
    ASSERT_EQ(a.block(), 0);
    // Two objects with one name on one thread share the lock, so the second block nests instead of
    // waiting.
    EXPECT_EQ(b.block(0), 0); // same mutex, same thread: recursion
    b.unblock();

    auto other = onOtherThread([&] {
        Sync c(m_name.c_str(), 3000);
        return timedBlock(c, 100);
    });
    EXPECT_EQ(other.result, 1);
    EXPECT_GE(other.ms, 99);

    a.unblock();
    EXPECT_EQ(onOtherThread([&] {
        Sync c(m_name.c_str(), 3000);
        int r = c.block(1000);
        c.unblock();
        return r;
    }),
        0);
}

TEST_F(NamedSyncTest, NoMutexWhenItCannotBeOpened)
{
    // With a 300-character name no mutex opens, so every block returns -1. A null name behaves
    // like an unnamed Sync.
    Sync s(std::string(300, 'x').c_str(), 3000);
    EXPECT_EQ(s.block(), -1);
    EXPECT_EQ(s.block(10), -1);
    s.unblock();

    Sync unnamed(nullptr, 3000);
    EXPECT_EQ(unnamed.block(), 0);
    unnamed.unblock();
}

// Reads one value from fd within ms milliseconds.
template <class T> bool readWithin(int fd, T& value, int ms)
{
    // Fails on poll time-out or on a short read.
    pollfd p { fd, POLLIN, 0 };
    return poll(&p, 1, ms) == 1 && read(fd, &value, sizeof value) == static_cast<ssize_t>(sizeof value);
}

// Another process asks for the mutex while this one owns it: it times out with
// 1 after the time asked for, and gets the mutex once it is released.
TEST_F(NamedSyncTest, OtherProcessTimesOutThenAcquires)
{
    struct Case {
        const char* label;
        unsigned defaultTimeout;
        int explicitMs; // INT_MIN: block() with the default
    } cases[] = {
        { "block(300)", 3000, 300 },
        { "default time-out of 3000", 3000, INT_MIN },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // The parent holds the lock. The child reports its timed attempt through up, then waits
        // for a byte on down that says the lock was released.
        Sync mine(m_name.c_str(), 3000);
        ASSERT_EQ(mine.block(), 0);

        int down[2], up[2];
        ASSERT_EQ(pipe(down), 0);
        ASSERT_EQ(pipe(up), 0);
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        // The child leaves with _exit so the forked copy runs no test teardown or exit handlers.
        // Code 10 means a pipe step failed and 11 means the final block failed.
        if (pid == 0) {
            Sync theirs(m_name.c_str(), c.defaultTimeout);
            Attempt a = timedBlock(theirs, c.explicitMs);
            char go;
            if (write(up[1], &a, sizeof a) != sizeof a || !readWithin(down[0], go, 10000))
                _exit(10);
            _exit(theirs.block(10000) == 0 ? 0 : 11);
        }
        close(down[0]);
        close(up[1]);

        Attempt a {};
        EXPECT_TRUE(readWithin(up[0], a, 15000));
        // The child must wait at least the expected time less 1 ms, and under 3 s longer.
        const long expectedMs = c.explicitMs == INT_MIN ? c.defaultTimeout : c.explicitMs;
        EXPECT_EQ(a.result, 1);
        EXPECT_GE(a.ms, expectedMs - 1);
        EXPECT_LT(a.ms, expectedMs + 3000);

        mine.unblock();
        char go = 1;
        EXPECT_EQ(write(down[1], &go, 1), 1);
        int status = -1;
        bool ended = false;
        // Polls waitpid every 5 ms for up to 15 s, then kills a hung child so the test cannot
        // block for ever.
        for (auto start = Clock::now(); !ended && msSince(start) < 15000; usleep(5000))
            ended = waitpid(pid, &status, WNOHANG) == pid;
        if (!ended) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
        }
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child status " << status;
        close(down[1]);
        close(up[0]);
    }
}

} // namespace
