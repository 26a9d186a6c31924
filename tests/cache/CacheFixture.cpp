/*
 * Sets up each test and provides the helpers the cache tests share: temp folders, recursive
 * removal, file reading and writing, a byte-level writer and reader for the index file, a pipe
 * signal between a parent and a forked child, and the checks that tie `state()` to the files on
 * disk. SetUp gives every test a new folder, sets the fake page clock to 1000000 and begins a new
 * cache object. TearDown ends that object and puts the clocks and lock timeouts back to their
 * defaults before deleting the folder. A static object gives the whole program a private runtime
 * folder before any test runs.
 */
#include "CacheFixture.h"

#include <algorithm>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <poll.h>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "cache/CacheMutex.h"
#include "cache/CacheTestHooks.h"
#include "cache/PageCache.h"

namespace {

// Fake time in seconds that `fakeClock` returns once SetUp installs it in PageCache. `setNow`
// moves it, and SetUp resets it so no test inherits another's time.
int s_now = 1000000;

int fakeClock()
{
    return s_now;
}

// Points the runtime folder, where the cache mutex keeps its lock file, at a
// folder of this test program before any test runs, and removes it at exit.
struct PrivateRuntimeDir {
    std::string dir;
    PrivateRuntimeDir()
    {
        dir = makeTempFolder();
        setenv("XDG_RUNTIME_DIR", dir.c_str(), 1);
    }
    // Children started with `forkChild` leave through `_exit`, which runs no static destructors,
    // so only the parent removes this folder.
    ~PrivateRuntimeDir() { removeTree(dir); }
};
// Built during static initialisation, so the environment variable is set before main starts any
// test or forks any child.
PrivateRuntimeDir s_runtimeDir;

} // namespace

// Uses TMPDIR when it is set and not empty, otherwise /tmp. `mkdtemp` fills in the XXXXXX in
// place. Returns the path with a trailing slash, or an empty string on failure, which SetUp
// asserts against.
std::string makeTempFolder()
{
    const char* base = getenv("TMPDIR");
    std::string tmpl = std::string(base && *base ? base : "/tmp") + "/tw-cache-XXXXXX";
    if (!mkdtemp(tmpl.data()))
        return {};
    return tmpl + "/";
}

// Trailing slashes are stripped but a lone "/" is kept. `lstat` makes a symlink count as a plain
// entry, so it is unlinked and not followed; for example the "link" that EachFolderHasItsOwnLock
// creates inside `other` goes away without emptying the test folder it points to.
void removeTree(const std::string& path)
{
    if (path.empty())
        return;
    std::string p = path;
    while (p.size() > 1 && p.back() == '/')
        p.pop_back();
    struct stat st;
    if (lstat(p.c_str(), &st) != 0)
        return;
    if (S_ISDIR(st.st_mode)) {
        // Restores access first, so that a folder made read-only or unsearchable can still be
        // listed and emptied.
        chmod(p.c_str(), 0700);
        if (DIR* d = opendir(p.c_str())) {
            while (const dirent* e = readdir(d)) {
                std::string name = e->d_name;
                if (name != "." && name != "..")
                    removeTree(p + "/" + name);
            }
            closedir(d);
        }
        rmdir(p.c_str());
    } else {
        unlink(p.c_str());
    }
}

// A missing file gives an empty string; `readIndexRecords` counts on this to return no records.
std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void writeFile(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

bool fileExists(const std::string& path)
{
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

// Writes the low byte first. Negative values wrap through the unsigned cast, so -1 becomes four
// 0xFF bytes, as the negative-count cases need.
std::string le32(long long v)
{
    const auto u = static_cast<unsigned>(v);
    std::string out;
    for (int i = 0; i < 4; ++i)
        out += static_cast<char>((u >> (8 * i)) & 0xFF);
    return out;
}

// The 13-character magic is padded with NULs to 16 bytes and followed by count, total and a zero
// word, 28 bytes in all; this is the size an empty index is expected to have.
std::string indexHeader(long long count, long long total)
{
    std::string magic("VARNOCACHE1.0");
    magic.resize(16, '\0');
    return magic + le32(count) + le32(total) + le32(0);
}

// The length field counts everything after itself: size, lastUsed, the text and four trailing zero
// bytes, which is 12 plus the text. A 4-character text gives length 16 and a 20-byte record.
std::string indexRecord(const std::string& text, int size, int lastUsed)
{
    return le32(12 + static_cast<long long>(text.size())) + le32(size) + le32(lastUsed) + text
        + std::string(4, '\0');
}

std::string indexBytes(const std::vector<IndexRecord>& records)
{
    std::string body;
    long long total = 0;
    for (const IndexRecord& r : records) {
        body += indexRecord(r.key + "\t" + r.file + "\t", r.size, r.lastUsed);
        // Each size is rounded up to a whole KiB, so 100 counts as 1024 and 1500 as 2048.
        // `expectConsistent` uses the same rule.
        total += (r.size + 1023LL) / 1024 * 1024;
    }
    return indexHeader(static_cast<long long>(records.size()), total) + body;
}

namespace {

int readLe32(const std::string& bytes, size_t at)
{
    unsigned v = 0;
    for (int i = 3; i >= 0; --i)
        v = v << 8 | static_cast<unsigned char>(bytes[at + static_cast<size_t>(i)]);
    return static_cast<int>(v);
}

} // namespace

// Files shorter than a header give no records. Reading stops at the header's count or when fewer
// than 4 bytes remain. The key runs up to the first tab and the file name up to the second tab, or
// to the end of the text when there is none.
std::vector<IndexRecord> readIndexRecords(const std::string& path)
{
    const std::string bytes = readFile(path);
    std::vector<IndexRecord> records;
    if (bytes.size() < 28)
        return records;
    const int count = readLe32(bytes, 16);
    size_t at = 28;
    for (int i = 0; i < count && at + 4 <= bytes.size(); ++i) {
        const size_t length = static_cast<size_t>(readLe32(bytes, at));
        const std::string text = bytes.substr(at + 12, length - 12);
        IndexRecord r;
        r.size = readLe32(bytes, at + 4);
        r.lastUsed = readLe32(bytes, at + 8);
        const size_t tab = text.find('\t');
        const size_t tab2 = text.find('\t', tab + 1);
        r.key = text.substr(0, tab);
        r.file = text.substr(tab + 1, tab2 == std::string::npos ? std::string::npos : tab2 - tab - 1);
        records.push_back(r);
        at += 4 + length;
    }
    return records;
}

// Renaming inside one folder replaces CACHE.FAT in a single step, so a reader sees either the old
// index or the new one and never a half-written file.
void replaceIndex(const std::string& folder, const std::vector<IndexRecord>& records)
{
    writeFile(folder + "other-index.new", indexBytes(records));
    rename((folder + "other-index.new").c_str(), (folder + "CACHE.FAT").c_str());
}

ProcessSignal::ProcessSignal()
{
    // When the pipe cannot be made, both ends stay -1, which the destructor skips.
    if (pipe(m_fds) != 0)
        m_fds[0] = m_fds[1] = -1;
}

ProcessSignal::~ProcessSignal()
{
    for (int fd : m_fds)
        if (fd >= 0)
            close(fd);
}

// Made before the fork, the pipe is shared, so each send leaves one byte that exactly one wait in
// any process consumes. Two sends therefore release two children that each wait once.
void ProcessSignal::send()
{
    const char c = 'x';
    if (write(m_fds[1], &c, 1) != 1)
        ADD_FAILURE() << "signal not sent";
}

bool ProcessSignal::wait()
{
    // Bounded, so that a side that died without sending fails the test
    // instead of hanging it.
    pollfd p { m_fds[0], POLLIN, 0 };
    if (poll(&p, 1, 60000) != 1)
        return false;
    char c = 0;
    return read(m_fds[0], &c, 1) == 1;
}

int childExitStatus(pid_t pid)
{
    int status = 0;
    // Blocks until the child ends. A child killed by a signal gives -1.
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void CacheTest::SetUp()
{
    m_folder = makeTempFolder();
    ASSERT_FALSE(m_folder.empty());
    s_now = 1000000;
    PageCache::setClock(fakeClock);
    // Ends any object that is still there, ignoring the result, so that the begin below starts
    // from a new, unconfigured object.
    CacheEnd();
    ASSERT_EQ(CacheBegin(), 0);
}

void CacheTest::TearDown()
{
    // The cache is ended before its folder is removed, and the hooks are reset so the next test
    // starts with the real clocks and the default timeouts.
    CacheEnd();
    PageCache::setClock(nullptr);
    CacheSetIdleClock(nullptr);
    CacheSetLockTimeouts(-1, -1);
    removeTree(m_folder);
}

void CacheTest::configure(int maxBytes, int persistent, int enable)
{
    ASSERT_EQ(CacheConfigure(enable, Str(m_folder.c_str()), maxBytes, persistent), 0);
}

void CacheTest::restart()
{
    EXPECT_EQ(CacheEnd(), 0);
    EXPECT_EQ(CacheBegin(), 0);
}

URL CacheTest::url(const char* text)
{
    URL u;
    u.setURL(Str(text));
    return u;
}

void CacheTest::setNow(int seconds)
{
    s_now = seconds;
}

CacheState CacheTest::state()
{
    CacheState s;
    // A failure is recorded here, but the test goes on with a default-built state.
    EXPECT_EQ(CacheGetState(s), 0);
    return s;
}

std::vector<std::string> CacheTest::filesInFolder() const
{
    std::vector<std::string> names;
    if (DIR* d = opendir(m_folder.c_str())) {
        while (const dirent* e = readdir(d)) {
            std::string name = e->d_name;
            // The lock file is left out because configuring creates it in the cache folder itself.
            if (name != "." && name != ".." && name != CacheMutex::kLockFileName)
                names.push_back(name);
        }
        closedir(d);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Page files are recognised by their "VN" prefix. The ASSERT on a missing file returns from this
// helper only, and the remaining checks are skipped.
void CacheTest::expectConsistent()
{
    CacheState s = state();
    long long total = 0;
    std::vector<std::string> pageFiles;
    for (size_t i = 0; i < s.entries.size(); ++i) {
        const CacheEntryInfo& e = s.entries[i];
        if (i > 0) {
            EXPECT_LT(s.entries[i - 1].key.cmp(e.key), 0) << "index not sorted at " << i;
        }
        total += (e.size + 1023LL) / 1024 * 1024;
        struct stat st;
        std::string file = path(static_cast<const char*>(e.fileName));
        ASSERT_EQ(stat(file.c_str(), &st), 0) << "missing page file " << file;
        EXPECT_EQ(st.st_size, e.size) << file;
        pageFiles.push_back(static_cast<const char*>(e.fileName));
    }
    EXPECT_EQ(s.totalSize, total);
    std::sort(pageFiles.begin(), pageFiles.end());
    std::vector<std::string> onDisk;
    for (const std::string& name : filesInFolder())
        if (name.rfind("VN", 0) == 0)
            onDisk.push_back(name);
    EXPECT_EQ(onDisk, pageFiles) << "page files without entries";
}
