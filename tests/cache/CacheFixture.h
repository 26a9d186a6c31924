#pragma once

#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <sys/resource.h>
#include <sys/types.h>
#include <unistd.h>
#include <vector>

#include "cache/Cache.h"
#include "foundation/Str.h"
#include "url/URL.h"

// A fresh cache object on a fresh folder for every test, with a clock the
// test sets. The cache mutex lives in a runtime folder private to this test
// program (see CacheFixture.cpp), so runs in parallel do not meet.
class CacheTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Configures the cache on the test folder.
    void configure(int maxBytes = 1 << 20, int persistent = 1, int enable = 1);
    // Ends the cache and begins a new, unconfigured object (a new run).
    void restart();

    static URL url(const char* text);
    static void setNow(int seconds);

    CacheState state();
    std::string path(const std::string& name) const { return m_folder + name; }
    std::vector<std::string> filesInFolder() const; // sorted names, the lock file left out
    // Checks the invariants that must hold after any sequence of calls:
    // keys strictly ascending, total equal to the rounded sizes, every page
    // file present with its size, no page file without an entry.
    void expectConsistent();

    std::string m_folder; // ends with '/'
};

std::string readFile(const std::string& path);
void writeFile(const std::string& path, const std::string& bytes);
bool fileExists(const std::string& path);
void removeTree(const std::string& path);
std::string makeTempFolder(); // ends with '/'

// Bytes of the index file "CACHE.FAT".
std::string le32(long long v);
std::string indexHeader(long long count, long long total);
std::string indexRecord(const std::string& text, int size, int lastUsed);

// One entry as the index file holds it.
struct IndexRecord {
    std::string key;
    std::string file;
    int size = 0;
    int lastUsed = 0;
};
// A whole index of these records, in the given order.
std::string indexBytes(const std::vector<IndexRecord>& records);
// The records of the index file at `path`; empty when it is missing.
std::vector<IndexRecord> readIndexRecords(const std::string& path);
// Puts an index in place the way another running cache does: a new file
// renamed over the old one.
void replaceIndex(const std::string& folder, const std::vector<IndexRecord>& records);

// A one-way signal between a parent and a forked child: a pipe that carries
// one byte per signal.
class ProcessSignal {
public:
    ProcessSignal();
    ~ProcessSignal();
    void send();
    // Waits for a signal; false when none came within a minute.
    bool wait();

private:
    int m_fds[2] = { -1, -1 };
};

// Runs `child` in a forked process, which exits with the result of `child`.
template <class F> pid_t forkChild(F child)
{
    const pid_t pid = fork();
    if (pid == 0)
        _exit(child());
    return pid;
}
// Waits for the child; its exit status, or -1 when it did not exit normally.
int childExitStatus(pid_t pid);

// Write failures such as a full disk, imitated with a file size limit.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_old);
        m_oldHandler = signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_old;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_old);
        signal(SIGXFSZ, m_oldHandler);
    }

private:
    rlimit m_old {};
    void (*m_oldHandler)(int);
};
