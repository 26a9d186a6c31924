/*
 * Tests a cross-process, recursive named mutex and the private runtime folder that holds its lock
 * files. Each fixture test points XDG_RUNTIME_DIR at a fresh temporary folder and uses a name that
 * carries the process id, so separate runs never meet each other's lock files. Contention between
 * processes is staged with Child, a forked process that talks to the test over two pipes. The
 * child sends timed Attempt results up and waits for single go bytes sent down, so each of the
 * parent's unlock steps can be matched to what the child sees. Timing checks allow one millisecond
 * less than the timeout.
 */
#include "platform/NamedMutex.h"
#include "platform/RuntimeDir.h"
#include "support/ScopedEnv.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// Whole milliseconds on the monotonic clock, truncated toward zero. A wait of 99.7 ms reads as 99,
// which is why the checks below expect at least timeout minus one.
long msSince(Clock::time_point start)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

// A fresh temporary folder, removed with everything in it.
class TempDir {
public:
    TempDir()
    {
        // mkdtemp replaces the six X's in place, so the pattern is kept in a writable string and
        // its own buffer is handed over.
        std::string pattern = (std::filesystem::temp_directory_path() / "tw-nmtest-XXXXXX").string();
        m_path = mkdtemp(pattern.data());
    }
    // The destructor runs even when a fatal assertion ends the test early, because gtest
    // assertions return from the test body.
    ~TempDir() { std::filesystem::remove_all(m_path); }
    const std::string& path() const { return m_path; }

private:
    std::string m_path;
};

// Reads exactly n bytes within ms milliseconds.
bool readWithin(int fd, void* buf, size_t n, int ms)
{
    auto start = Clock::now();
    size_t got = 0;
    while (got < n) {
        // The remaining budget is worked out again on each round, so several short reads together
        // still end within ms in total. Once the budget reaches zero the read fails.
        int left = ms - static_cast<int>(msSince(start));
        pollfd p { fd, POLLIN, 0 };
        // A timeout, a poll error or no ready data all give false, not a blocking read.
        if (left <= 0 || poll(&p, 1, left) <= 0)
            return false;
        ssize_t r = read(fd, static_cast<char*>(buf) + got, n - got);
        // Zero means the other end closed the pipe before n bytes arrived.
        if (r <= 0)
            return false;
        got += static_cast<size_t>(r);
    }
    return true;
}

// Sends the one-byte go signal. A failing ASSERT_EQ here ends only this helper, not the calling
// test.
void sendByte(int fd)
{
    char c = 1;
    ASSERT_EQ(write(fd, &c, 1), 1);
}

// A forked child running body(in, out) with a pipe each way; its exit code is body's result.
class Child {
public:
    // The child runs body and leaves through _exit, so it never returns into the test runner or
    // runs the parent's destructors a second time. Its exit status is body's result; the bodies
    // here return 0 to 13.
    template <class Body> explicit Child(Body body)
    {
        int down[2], up[2];
        // If a pipe cannot be made, m_pid stays -1 and started() reports false.
        if (pipe(down) != 0 || pipe(up) != 0)
            return;
        m_pid = fork();
        if (m_pid == 0) {
            close(down[1]);
            close(up[0]);
            _exit(body(down[0], up[1]));
        }
        // Each side closes the pipe ends it does not use, so a read sees end of file once the
        // other side has gone.
        close(down[0]);
        close(up[1]);
        m_toChild = down[1];
        m_fromChild = up[0];
    }
    ~Child()
    {
        // A child that exitCode has not reaped is killed and waited for, so a failed test leaves
        // no process behind that still holds a lock.
        if (m_pid > 0 && !m_reaped) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
        close(m_toChild);
        close(m_fromChild);
    }
    bool started() const { return m_pid > 0; }
    int toChild() const { return m_toChild; }
    int fromChild() const { return m_fromChild; }
    // The child's exit code, or -1 when it does not end within ms milliseconds.
    int exitCode(int ms)
    {
        auto start = Clock::now();
        // Polls with WNOHANG every 5 ms instead of blocking, so a hung child fails the check
        // rather than stalling the run. A child ended by a signal also yields -1.
        while (msSince(start) < ms) {
            int status = 0;
            if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
                // Marks the child as reaped so that the destructor neither kills nor waits for it
                // again.
                m_reaped = true;
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            usleep(5000);
        }
        return -1;
    }

private:
    pid_t m_pid = -1;
    int m_toChild = -1, m_fromChild = -1;
    bool m_reaped = false;
};

// What a child reports about one timed lock attempt.
struct Attempt {
    // Sent raw through a pipe with write. Both sides are the same program and the struct holds
    // only plain values, so the bytes read back as the same struct. result is lock's return: 0
    // when taken, 1 when timed out.
    int result;
    long ms;
};

// Times one lock call, so a test can check both that it failed and that it waited the full
// timeout.
Attempt timedLock(NamedMutex& m, int timeoutMs)
{
    auto start = Clock::now();
    int r = m.lock(timeoutMs);
    return { r, msSince(start) };
}

// Members are built in declaration order, so m_runtime exists before m_env points XDG_RUNTIME_DIR
// at it. They are destroyed in reverse, so m_env goes before the folder is removed.
class NamedMutexTest : public ::testing::Test {
protected:
    TempDir m_runtime;
    ScopedEnv m_env { "XDG_RUNTIME_DIR", m_runtime.path().c_str() };
    // The process id in the name keeps runs of this suite that happen at the same time from
    // sharing a lock file.
    std::string m_name = "test-" + std::to_string(getpid());
};

// Each name maps to an escaped file name under the runtime folder's trellisway subfolder. For
// example, "a/b" becomes "a%2Fb.lock", so a slash or ".." cannot lead outside it. The subfolder
// must be private, 0700.
TEST_F(NamedMutexTest, LockFileLivesInPrivateRuntimeFolder)
{
    struct Case {
        const char* name;
        const char* file;
    } cases[] = {
        { "VNCACHE", "VNCACHE.lock" },
        { "a/b", "a%2Fb.lock" },
        { "../x y", "..%2Fx%20y.lock" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto m = NamedMutex::open(c.name);
        ASSERT_TRUE(m);
        std::string expected = m_runtime.path() + "/trellisway/" + c.file;
        EXPECT_EQ(m->lockFilePath(), expected);
        // The lock file exists right after open, before any lock call.
        EXPECT_TRUE(std::filesystem::exists(expected));
    }
    struct stat st { };
    ASSERT_EQ(stat((m_runtime.path() + "/trellisway").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST_F(NamedMutexTest, OpensOfOneNameShareOneMutex)
{
    auto a = NamedMutex::open(m_name);
    auto b = NamedMutex::open(m_name);
    auto other = NamedMutex::open(m_name + "-other");
    ASSERT_TRUE(a && b && other);
    // Two opens of one name in a process give the very same object; a different name gets its own.
    EXPECT_EQ(a.get(), b.get());
    EXPECT_NE(a.get(), other.get());
}

TEST_F(NamedMutexTest, UnopenableLockFileIsReported)
{
    std::string error;
    // 300 characters plus ".lock" is longer than a 255-byte file name, so open fails and the error
    // text names the lock file.
    EXPECT_FALSE(NamedMutex::open(std::string(300, 'n'), &error));
    EXPECT_NE(error.find("lock file"), std::string::npos) << error;
}

TEST_F(NamedMutexTest, LockFileGivenByPath)
{
    TempDir folder;
    const std::string path = folder.path() + "/some.lock";
    auto a = NamedMutex::openFile(path);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->lockFilePath(), path);
    EXPECT_TRUE(std::filesystem::exists(path));
    // Opening the same path again yields the object already open.
    EXPECT_EQ(NamedMutex::openFile(path).get(), a.get());
    a.reset();

    // A lock file that may only be read still locks; a link is refused.
    ASSERT_EQ(chmod(path.c_str(), 0400), 0);
    auto readOnly = NamedMutex::openFile(path);
    ASSERT_TRUE(readOnly);
    EXPECT_EQ(readOnly->lock(0), 0);
    // The child opens the same path and tries once without waiting. Its exit code is lock's
    // result, so 1 shows that the parent's hold on a read-only file is seen from another process.
    Child other([&](int, int) { return NamedMutex::openFile(path)->lock(0); });
    ASSERT_TRUE(other.started());
    EXPECT_EQ(other.exitCode(10000), 1);
    readOnly->unlock();
    const std::string link = folder.path() + "/link.lock";
    // A symbolic link to the very same lock file is refused, and the error text names the link
    // path.
    ASSERT_EQ(symlink(path.c_str(), link.c_str()), 0);
    std::string error;
    EXPECT_FALSE(NamedMutex::openFile(link, &error));
    EXPECT_NE(error.find(link), std::string::npos) << error;
}

TEST_F(NamedMutexTest, RecursiveOwnershipAndStrayUnlocks)
{
    auto m = NamedMutex::open(m_name);
    ASSERT_TRUE(m);
    // Locks are counted per owning thread. An unlock from a thread that holds no level is ignored
    // rather than counted.
    m->unlock(); // not owned: ignored
    EXPECT_EQ(m->lock(0), 0);
    EXPECT_EQ(m->lock(0), 0);
    m->unlock();
    EXPECT_TRUE(m->ownedByCurrentThread());

    // Another thread can neither release it nor take it.
    auto other = std::async(std::launch::async, [&] {
        m->unlock();
        return m->lock(50);
    });
    EXPECT_EQ(other.get(), 1);
    EXPECT_TRUE(m->ownedByCurrentThread());

    // The second unlock brings the count to zero. The extra unlock after it is ignored, so a new
    // thread can take the mutex at once.
    m->unlock();
    EXPECT_FALSE(m->ownedByCurrentThread());
    m->unlock(); // one too many: ignored
    EXPECT_EQ(std::async(std::launch::async,
                  [&] {
                      int r = m->lock(0);
                      m->unlock();
                      return r;
                  })
                  .get(),
        0);
}

// A second thread in the same process must wait rather than succeed recursively, because ownership
// belongs to the thread, not the process.
TEST_F(NamedMutexTest, ThreadWaitsForOwnerThread)
{
    auto m = NamedMutex::open(m_name);
    ASSERT_TRUE(m);
    ASSERT_EQ(m->lock(-1), 0);

    auto timedOut = std::async(std::launch::async, [&] { return timedLock(*m, 100); }).get();
    EXPECT_EQ(timedOut.result, 1);
    // 99 rather than 100 because msSince truncates.
    EXPECT_GE(timedOut.ms, 99);

    // The promise only shows that the waiter thread has started. The 20 ms sleep gives it time to
    // reach lock before the owner unlocks; the result is the same if it arrives later.
    std::promise<void> waiting;
    auto waiter = std::async(std::launch::async, [&] {
        waiting.set_value();
        // Reopening by name gives the same object, so this checks that ownership passes to the
        // waiting thread.
        int r = NamedMutex::open(m_name)->lock(10000);
        bool owned = m->ownedByCurrentThread();
        m->unlock();
        return r == 0 && owned;
    });
    waiting.get_future().wait();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    m->unlock();
    EXPECT_TRUE(waiter.get());
}

// The parent holds two levels. The child must fail while any level is held and succeed only after
// the outermost unlock.
TEST_F(NamedMutexTest, OtherProcessWaitsUntilOutermostUnlock)
{
    auto m = NamedMutex::open(m_name);
    ASSERT_TRUE(m);
    ASSERT_EQ(m->lock(0), 0);
    ASSERT_EQ(m->lock(0), 0);

    // The child opens the name again, which hands it the inherited object: it
    // must still wait for the parent like any other process.
    Child child([&](int in, int out) {
        auto mine = NamedMutex::open(m_name);
        if (!mine)
            return 10;
        // First attempt, while both levels are held: it must time out after about 300 ms.
        Attempt first = timedLock(*mine, 300);
        char go;
        // Each failing step returns its own code from 10 to 13, so the parent's exit-code check
        // tells which step broke.
        if (write(out, &first, sizeof first) != sizeof first || !readWithin(in, &go, 1, 10000))
            return 11;
        Attempt second = timedLock(*mine, 200); // parent still holds one level
        if (write(out, &second, sizeof second) != sizeof second || !readWithin(in, &go, 1, 10000))
            return 12;
        return mine->lock(10000) == 0 && mine->ownedByCurrentThread() ? 0 : 13;
    });
    ASSERT_TRUE(child.started());

    Attempt a {};
    ASSERT_TRUE(readWithin(child.fromChild(), &a, sizeof a, 10000));
    EXPECT_EQ(a.result, 1);
    EXPECT_GE(a.ms, 299);
    // The upper bound catches a lock call that ignores its timeout and simply waits for the
    // release.
    EXPECT_LT(a.ms, 3000);

    // One level is released, but the child's second attempt must still time out.
    m->unlock();
    sendByte(child.toChild());
    ASSERT_TRUE(readWithin(child.fromChild(), &a, sizeof a, 10000));
    EXPECT_EQ(a.result, 1);
    EXPECT_GE(a.ms, 199);

    // The last level is released. The go byte lets the child's final lock succeed, and the child
    // confirms it owns the mutex.
    m->unlock();
    sendByte(child.toChild());
    EXPECT_EQ(child.exitCode(10000), 0);
}

// The child takes the mutex and exits without unlocking. The parent must time out while the child
// lives and get the lock once the process has ended.
TEST_F(NamedMutexTest, ParentWaitsForChildAndDeathReleases)
{
    auto m = NamedMutex::open(m_name);
    ASSERT_TRUE(m);
    Child child([&](int in, int out) {
        if (NamedMutex::open(m_name)->lock(1000) != 0)
            return 10;
        char go = 1;
        if (write(out, &go, 1) != 1)
            return 11;
        // The result is ignored: the child exits either on the go byte or after 10 s.
        readWithin(in, &go, 1, 10000);
        return 0; // exits still holding the mutex
    });
    ASSERT_TRUE(child.started());
    char locked;
    ASSERT_TRUE(readWithin(child.fromChild(), &locked, 1, 10000));

    Attempt a = timedLock(*m, 150);
    EXPECT_EQ(a.result, 1);
    EXPECT_GE(a.ms, 149);

    sendByte(child.toChild());
    // exitCode reaps the child before the parent's lock(5000), so the lock is tried only after the
    // process is gone.
    EXPECT_EQ(child.exitCode(10000), 0);
    EXPECT_EQ(m->lock(5000), 0);
    m->unlock();
}

struct RuntimeCase {
    const char* label;
    bool xdgSet;
    // With xdgSet and a null suffix, XDG_RUNTIME_DIR is set to the relative "relative/path".
    const char* xdgSuffix; // appended to the temp folder, or a literal relative value
    bool xdgBlocked; // a file named "trellisway" sits where the folder should be
    bool tmpdirSet;
    const char* expectedUnder; // "xdg" or "tmp"
};

// The expected folder is "<xdg>/trellisway/" when XDG_RUNTIME_DIR is absolute and its trellisway
// entry can be a folder. Otherwise it is "<TMPDIR>/trellisway-<uid>/"; uid 1000 gives
// ".../tmp/trellisway-1000/". A trailing slash in the variable must not double the separator, and
// either folder is made with mode 0700.
TEST(RuntimeDirTest, ChoosesFolderByEnvironment)
{
    const RuntimeCase cases[] = {
        { "xdg", true, "/xdg", false, true, "xdg" },
        { "xdg with trailing slash", true, "/xdg/", false, true, "xdg" },
        { "no xdg", false, nullptr, false, true, "tmp" },
        { "relative xdg", true, nullptr, false, true, "tmp" },
        { "xdg blocked by a file", true, "/xdg", true, true, "tmp" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        TempDir root;
        std::string xdg = root.path() + "/xdg";
        std::string tmp = root.path() + "/tmp";
        std::filesystem::create_directory(xdg);
        std::filesystem::create_directory(tmp);
        if (c.xdgBlocked)
            std::ofstream(xdg + "/trellisway") << "x";
        std::string xdgValue = c.xdgSuffix ? root.path() + c.xdgSuffix : "relative/path";
        ScopedEnv e1("XDG_RUNTIME_DIR", c.xdgSet ? xdgValue.c_str() : nullptr);
        ScopedEnv e2("TMPDIR", c.tmpdirSet ? tmp.c_str() : nullptr);

        std::string expected = std::string(c.expectedUnder) == "xdg"
            ? xdg + "/trellisway/"
            : tmp + "/trellisway-" + std::to_string(getuid()) + "/";
        EXPECT_EQ(RuntimeDir::path(), expected);
        struct stat st { };
        ASSERT_EQ(stat(expected.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0700u);
    }
}

// An existing folder with mode 0755 is narrowed to 0700 rather than refused. A symbolic link in
// its place, even to a private folder, makes path return "" with an error saying "not a folder".
TEST(RuntimeDirTest, TightensExistingFolderAndRefusesLinks)
{
    TempDir root;
    // XDG_RUNTIME_DIR is unset so that the TMPDIR fallback is used.
    ScopedEnv e1("XDG_RUNTIME_DIR", nullptr);
    ScopedEnv e2("TMPDIR", root.path().c_str());
    std::string dir = root.path() + "/trellisway-" + std::to_string(getuid());

    mkdir(dir.c_str(), 0755);
    EXPECT_EQ(RuntimeDir::path(), dir + "/");
    struct stat st { };
    ASSERT_EQ(stat(dir.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    std::filesystem::remove(dir);
    std::string elsewhere = root.path() + "/elsewhere";
    mkdir(elsewhere.c_str(), 0700);
    ASSERT_EQ(symlink(elsewhere.c_str(), dir.c_str()), 0);
    std::string error;
    EXPECT_EQ(RuntimeDir::path(&error), "");
    EXPECT_NE(error.find("not a folder"), std::string::npos) << error;
}

} // namespace
