// Temporary files carry the pid of the process that made them; the start-up
// sweep removes those of processes that are gone and nothing else.
#include "platform/TempFile.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Points TMPDIR at a fresh folder for the test's lifetime.
class TempFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char* old = std::getenv("TMPDIR");
        m_hadTmpdir = old != nullptr;
        if (old)
            m_oldTmpdir = old;
        ::setenv("TMPDIR", m_dir.path().c_str(), 1);
    }
    void TearDown() override
    {
        if (m_hadTmpdir)
            ::setenv("TMPDIR", m_oldTmpdir.c_str(), 1);
        else
            ::unsetenv("TMPDIR");
    }

    std::string put(const std::string& name)
    {
        std::ofstream(m_dir.file(name)) << "left behind";
        return name;
    }
    bool exists(const std::string& name) const { return std::filesystem::exists(m_dir.file(name)); }

    TempDir m_dir { "tw-tempfile" };

private:
    bool m_hadTmpdir = false;
    std::string m_oldTmpdir;
};

// The pid of a process that has ended and been reaped.
pid_t deadPid()
{
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
}

// A process that runs until it is killed.
class RunningProcess {
public:
    RunningProcess()
        : pid(::fork())
    {
        if (pid == 0) {
            ::pause();
            ::_exit(0);
        }
    }
    ~RunningProcess()
    {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
    }
    const pid_t pid;
};

TEST_F(TempFileTest, NamesTellTheProcessThatMadeThem)
{
    std::string path;
    const int fd = TempFile::create(path);
    ASSERT_GE(fd, 0);
    ::close(fd);
    const std::string name = std::filesystem::path(path).filename();
    EXPECT_EQ(TempFile::ownerOf(name), ::getpid()) << name;
    EXPECT_EQ(path.rfind(m_dir.path() + "/", 0), 0u);

    struct Case {
        const char* name;
        long owner;
    };
    const Case cases[] = {
        { "trellisway-4242-aB3xYz", 4242 }, { "trellisway-aB3xYz", 0 }, // no pid
        { "trellisway-4242-aB3xY", 0 }, // too short
        { "trellisway-4242-aB3xYz.tmp", 0 }, { "trellisway-42a2-aB3xYz", 0 }, { "trellisway--aB3xYz", 0 },
        { "trellisway-4242-aB.xYz", 0 }, { "other-4242-aB3xYz", 0 },
        { "trellisway-1000", 0 }, // the runtime folder of user 1000
    };
    for (const Case& c : cases)
        EXPECT_EQ(TempFile::ownerOf(c.name), c.owner) << c.name;
}

TEST_F(TempFileTest, SweepRemovesOnlyTheFilesOfProcessesThatAreGone)
{
    RunningProcess running;
    const std::string dead = std::to_string(deadPid());
    const std::string live = std::to_string(running.pid);
    const std::string stale = put("trellisway-" + dead + "-Ab12Cd");
    const std::string inUse = put("trellisway-" + live + "-Ab12Cd");
    std::string ours;
    const int fd = TempFile::create(ours);
    ASSERT_GE(fd, 0);
    ::close(fd);
    // Not made by create(): left alone whoever made them.
    const std::string others[] = { put("trellisway-Ab12Cd"), put("trellisway-" + dead + "-Ab12Cd.tmp"),
        put("notes-" + dead + "-Ab12Cd") };
    std::filesystem::create_directory(m_dir.file("trellisway-" + dead + "-Folder"));
    std::filesystem::create_symlink(m_dir.file(inUse), m_dir.file("trellisway-" + dead + "-Linked"));

    EXPECT_EQ(TempFile::sweepStale(), 1);

    EXPECT_FALSE(exists(stale));
    EXPECT_TRUE(exists(inUse));
    EXPECT_TRUE(std::filesystem::exists(ours)) << "this process's own file";
    for (const std::string& name : others)
        EXPECT_TRUE(exists(name)) << name;
    EXPECT_TRUE(exists("trellisway-" + dead + "-Folder"));
    EXPECT_TRUE(std::filesystem::is_symlink(m_dir.file("trellisway-" + dead + "-Linked")));
}

} // namespace
