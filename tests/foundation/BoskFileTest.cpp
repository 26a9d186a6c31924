/*
 * Tests the file classes on real files: InputBoskFile reads, OutputBoskFile writes and replaces
 * content, and TempBoskFile writes a temporary file that is removed when the object is destroyed
 * unless its name is released, or compresses it into another file that
 * InputBoskFile::openCompressed reads back, decompressing as it goes. The tests expect 0 from a
 * call that succeeds and 1 from one that fails, and a failed open leaves the object closed. A file
 * open in one object refuses a second opener, in this process or another, until the first closes.
 * MemBlocks are written with a length before their bytes.
 */
#include "foundation/BoskFile.h"
#include "foundation/MemBlock.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// The whole file as bytes; a file that cannot be opened gives an empty string.
std::string readAll(const std::string& path)
{
    std::ifstream f(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
}

bool exists(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

// Every file class test runs with TMPDIR pointing at a fresh folder, so the
// temporary files the classes create can be counted and checked.
class BoskFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The test folder must exist before TMPDIR can be pointed inside it.
        ASSERT_FALSE(m_dir.path().empty());
        const char* old = std::getenv("TMPDIR");
        // Remembers whether TMPDIR was set at all, so TearDown can restore it or remove it rather
        // than leave an empty value.
        m_hadTmpdir = old != nullptr;
        if (old) {
            m_oldTmpdir = old;
        }
        m_tmp = m_dir.file("tmp");
        // A fresh 0700 folder inside the test folder; tempFiles counts what appears in it.
        ASSERT_EQ(::mkdir(m_tmp.c_str(), 0700), 0);
        ::setenv("TMPDIR", m_tmp.c_str(), 1);
    }
    void TearDown() override
    {
        if (m_hadTmpdir) {
            ::setenv("TMPDIR", m_oldTmpdir.c_str(), 1);
        } else {
            ::unsetenv("TMPDIR");
        }
    }

    // Full paths of every entry in the temp folder except "." and ".."; empty if the folder cannot
    // be opened.
    std::vector<std::string> tempFiles() const
    {
        std::vector<std::string> names;
        if (DIR* d = ::opendir(m_tmp.c_str())) {
            while (dirent* e = ::readdir(d)) {
                std::string n = e->d_name;
                if (n != "." && n != "..") {
                    names.push_back(m_tmp + "/" + n);
                }
            }
            ::closedir(d);
        }
        return names;
    }
    Str path(const std::string& name) const { return Str(m_dir.file(name).c_str()); }
    // A fatal assertion here only leaves this helper; the test goes on with the failure recorded.
    void put(const std::string& name, const std::string& content) { ASSERT_TRUE(m_dir.write(name, content)); }

    TempDir m_dir { "tw-boskfile" };
    std::string m_tmp;
    std::string m_oldTmpdir;
    bool m_hadTmpdir = false;
};

// Text of exactly n bytes from a fixed seed, so every run gets the same bytes; it mixes newlines
// and the control bytes 1 and 2 but never a zero byte.
std::string sampleText(size_t n)
{
    std::string s;
    std::mt19937 gen(3);
    const char* words[] = { "site ", "map ", "page ", "link ", "title\n", "Trellisway ", "\x01\x02 " };
    while (s.size() < n) {
        s += words[gen() % 7];
    }
    s.resize(n);
    return s;
}

// Writes in two parts, 4000 bytes and then the rest as a Str, which is whole because sampleText
// has no zero byte; the empty write must also succeed. The scope closes the file before it is read
// back.
TEST_F(BoskFileTest, WrittenBytesReadBackInPiecesUntilEndOfFile)
{
    const std::string content = sampleText(10000);
    {
        OutputBoskFile out(path("plain"));
        ASSERT_TRUE(out.isOpen());
        EXPECT_EQ(out.write(content.data(), 4000), 0);
        EXPECT_EQ(out.write(Str(content.substr(4000).c_str())), 0);
        EXPECT_EQ(out.write("", 0), 0);
    }
    EXPECT_EQ(readAll(m_dir.file("plain")), content);

    InputBoskFile in(path("plain"));
    ASSERT_TRUE(in.isOpen());
    std::string back;
    char buf[3000];
    int got = -1;
    // Pieces of 3000, 3000, 3000 and 1000 bytes, then read returns 1 at the end.
    while (in.read(buf, sizeof buf, &got) == 0) {
        back.append(buf, static_cast<size_t>(got));
    }
    EXPECT_EQ(back, content);
    // At the end read fails even when no count is asked for.
    EXPECT_EQ(in.read(buf, sizeof buf, nullptr), 1);
}

TEST_F(BoskFileTest, ShortAndEmptyReads)
{
    put("empty", "");
    put("three", "abc");
    char buf[8] = {};
    int got = -1;

    InputBoskFile empty(path("empty"));
    ASSERT_TRUE(empty.isOpen());
    // Reading an empty file fails at once and leaves got untouched.
    EXPECT_EQ(empty.read(buf, 8, &got), 1);
    EXPECT_EQ(got, -1);

    {
        InputBoskFile three(path("three"));
        // Asking for exactly 4 bytes from a 3-byte file fails.
        EXPECT_EQ(three.readExact(buf, 4), 1);
    }

    InputBoskFile again;
    ASSERT_EQ(again.open(path("three")), 0);
    EXPECT_EQ(again.read(buf, 2, &got), 0);
    EXPECT_EQ(got, 2);
    // A short read still succeeds: 8 asked, only the last byte "c" is left, got is 1.
    EXPECT_EQ(again.read(buf, 8, &got), 0);
    EXPECT_EQ(got, 1);
    EXPECT_EQ(buf[0], 'c');
}

TEST_F(BoskFileTest, ReadIntoStrStopsAtZeroByteAndKeepsStrOnFailure)
{
    put("text", std::string("ab\0cd", 5));
    InputBoskFile in(path("text"));
    Str s("old");
    int got = 0;
    // got counts all 5 bytes read, but the Str holds only the "ab" before the zero byte.
    ASSERT_EQ(in.read(s, 10, &got), 0);
    EXPECT_EQ(got, 5);
    EXPECT_STREQ(s, "ab");
    // At the end the read fails and the Str keeps what it had.
    EXPECT_EQ(in.read(s, 10, &got), 1);
    EXPECT_STREQ(s, "ab");
}

TEST_F(BoskFileTest, ClosedObjectsFailEveryOperation)
{
    InputBoskFile in;
    OutputBoskFile out;
    EXPECT_EQ(in.isOpen(), 0);
    EXPECT_EQ(out.isOpen(), 0);
    char buf[4];
    Str s("kept");
    MemBlock m;
    EXPECT_EQ(in.read(buf, 4, nullptr), 1);
    EXPECT_EQ(in.readExact(buf, 4), 1);
    EXPECT_EQ(in.read(s, 4, nullptr), 1);
    EXPECT_STREQ(s, "kept");
    EXPECT_EQ(in.read(m), 1);
    EXPECT_EQ(out.write("x", 1), 1);
    EXPECT_EQ(out.write(Str("x")), 1);
    EXPECT_EQ(out.write(m), 1);
    // Closing an object that is already closed is allowed, twice over.
    in.close();
    in.close();
}

TEST_F(BoskFileTest, FailedOpenLeavesObjectClosed)
{
    put("there", "x");
    ASSERT_EQ(::mkdir(m_dir.file("folder").c_str(), 0700), 0);
    const char* missing[] = { "missing", "folder", "no/such/dir/file" };
    // Each open starts on an open object, so a failed open must close it: missing file, a folder,
    // and a path through missing folders.
    for (const char* name : missing) {
        InputBoskFile in(path("there"));
        ASSERT_TRUE(in.isOpen());
        EXPECT_EQ(in.open(path(name)), 1) << name;
        EXPECT_EQ(in.isOpen(), 0) << name;
    }
    OutputBoskFile out(path("there2"));
    ASSERT_TRUE(out.isOpen());
    EXPECT_EQ(out.open(path("no/such/dir/file")), 1);
    EXPECT_EQ(out.isOpen(), 0);
    EXPECT_EQ(out.open(path("folder")), 1);
    // An empty path fails too.
    EXPECT_EQ(InputBoskFile().open(Str("")), 1);
}

TEST_F(BoskFileTest, OutputOpenReplacesExistingContent)
{
    put("file", "long old content");
    {
        OutputBoskFile out(path("file"));
        ASSERT_TRUE(out.isOpen());
        EXPECT_EQ(out.write("new", 3), 0);
    }
    // The output open truncates: none of the old, longer content is left.
    EXPECT_EQ(readAll(m_dir.file("file")), "new");
}

TEST_F(BoskFileTest, WriteToFullDeviceFails)
{
    OutputBoskFile out(Str("/dev/full"));
    if (!out.isOpen()) {
        GTEST_SKIP() << "/dev/full not available";
    }
    // The failure shows at the write itself on a device that is always full.
    EXPECT_EQ(out.write("x", 1), 1);
}

TEST_F(BoskFileTest, MemBlocksAreLengthPrefixed)
{
    MemBlock empty;
    MemBlock small("hello", 5);
    std::string bigText = sampleText(200000); // larger than one read piece
    MemBlock big(bigText.data(), static_cast<int>(bigText.size()));
    {
        OutputBoskFile out(path("blocks"));
        ASSERT_EQ(out.write(empty), 0);
        ASSERT_EQ(out.write(small), 0);
        ASSERT_EQ(out.write(big), 0);
    }
    std::string raw = readAll(m_dir.file("blocks"));
    // Each block is a four-byte count then its bytes: the empty block takes 4, "hello" 4 + 5 = 9,
    // the big one 4 + 200000, so 200017 in all.
    ASSERT_EQ(raw.size(), 4 + 9 + 4 + bigText.size());
    // The count's low byte comes first: 5 is written as 5, 0, 0, 0.
    EXPECT_EQ(raw.substr(0, 13), std::string("\0\0\0\0\5\0\0\0hello", 13));

    InputBoskFile in(path("blocks"));
    // Starts with old content so the test shows that reading an empty block clears it.
    MemBlock m("stale", 5);
    ASSERT_EQ(in.read(m), 0);
    EXPECT_EQ(m.len(), 0);
    ASSERT_EQ(in.read(m), 0);
    ASSERT_EQ(m.len(), 5);
    char five[5];
    ASSERT_EQ(m.get(five, 5), 0); // cursor at the start
    EXPECT_EQ(std::string(five, 5), "hello");
    ASSERT_EQ(in.read(m), 0);
    ASSERT_EQ(m.len(), static_cast<int>(bigText.size()));
    EXPECT_EQ(std::string(m.getAddr(), bigText.size()), bigText);
    EXPECT_EQ(in.read(m), 1); // end of file
}

TEST_F(BoskFileTest, DamagedBlocksFail)
{
    struct Case {
        const char* name;
        std::string bytes;
    };
    const Case cases[] = {
        { "short count", std::string("\5\0\0", 3) },
        { "short body", std::string("\5\0\0\0hel", 7) },
        { "length far beyond the file",
            std::string("\xff\xff\xff\x7f"
                        "abc",
                7) },
        { "length with the top bit set",
            std::string("\0\0\0\x80"
                        "abc",
                7) },
    };
    // Each case must fail and leave the block empty, not holding "stale".
    for (const Case& c : cases) {
        put("bad", c.bytes);
        InputBoskFile in(path("bad"));
        MemBlock m("stale", 5);
        EXPECT_EQ(in.read(m), 1) << c.name;
        EXPECT_EQ(m.len(), 0) << c.name;
    }
}

// Every pairing of reader and writer is refused while the first object holds the file, and the
// second open succeeds once the first closes.
TEST_F(BoskFileTest, SecondOpenerInThisProcessFailsUntilFirstCloses)
{
    put("shared", "content");
    struct Case {
        const char* name;
        bool firstWrites;
        bool secondWrites;
    };
    const Case cases[] = { { "read, read", false, false }, { "read, write", false, true },
        { "write, read", true, false }, { "write, write", true, true } };
    for (const Case& c : cases) {
        // Rewritten each round because a writing first opener truncates the file.
        put("shared", "content");
        std::unique_ptr<BoskFile> first;
        if (c.firstWrites) {
            first = std::make_unique<OutputBoskFile>(path("shared"));
        } else {
            first = std::make_unique<InputBoskFile>(path("shared"));
        }
        ASSERT_TRUE(first->isOpen()) << c.name;
        std::unique_ptr<BoskFile> second;
        if (c.secondWrites) {
            second = std::make_unique<OutputBoskFile>();
        } else {
            second = std::make_unique<InputBoskFile>();
        }
        EXPECT_EQ(second->open(path("shared")), 1) << c.name;
        // Only checked when the first opener reads, since a first writer has already emptied the
        // file.
        if (!c.firstWrites) {
            // A refused writer must not have truncated the file.
            EXPECT_EQ(readAll(m_dir.file("shared")), "content") << c.name;
        }
        first->close();
        EXPECT_EQ(second->open(path("shared")), 0) << c.name;
    }
}

TEST_F(BoskFileTest, SecondOpenerInAnotherProcessFails)
{
    put("shared", "content");
    auto childOpens = [&](bool writes) {
        pid_t pid = ::fork();
        // In the child, the open's outcome becomes the exit status; _exit leaves without running
        // the test framework's exit handlers.
        if (pid == 0) {
            int ok;
            if (writes) {
                OutputBoskFile f;
                ok = f.open(path("shared")) == 0;
            } else {
                InputBoskFile f;
                ok = f.open(path("shared")) == 0;
            }
            ::_exit(ok ? 0 : 1);
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        // True only if the child exited normally with status 0, meaning its open succeeded.
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    };
    {
        InputBoskFile holder(path("shared"));
        ASSERT_TRUE(holder.isOpen());
        EXPECT_FALSE(childOpens(false));
        EXPECT_FALSE(childOpens(true));
    }
    // The refused child writer did not truncate the file, and after the holder closes a reader
    // gets in.
    EXPECT_EQ(readAll(m_dir.file("shared")), "content");
    EXPECT_TRUE(childOpens(false));
}

TEST_F(BoskFileTest, TempFileLivesInTmpdirUntilDestroyed)
{
    std::string name;
    {
        TempBoskFile t;
        ASSERT_TRUE(t.isOpen());
        auto files = tempFiles();
        // Exactly one file appears in TMPDIR while the object is alive.
        ASSERT_EQ(files.size(), 1u);
        name = files[0];
        EXPECT_EQ(t.write("data", 4), 0);
    }
    EXPECT_FALSE(exists(name));
    EXPECT_TRUE(tempFiles().empty());
}

TEST_F(BoskFileTest, ReleasedTempFileStaysAndCannotBeCompressed)
{
    Str released;
    {
        TempBoskFile t;
        ASSERT_EQ(t.write("kept", 4), 0);
        // Releasing hands over the file's path and closes the object; afterwards compress fails
        // and a second release gives an empty name.
        t.releaseFile(released);
        EXPECT_EQ(t.isOpen(), 0);
        EXPECT_EQ(t.compress(path("dest")), 1);
        Str again("x");
        t.releaseFile(again);
        EXPECT_EQ(again.len(), 0);
    }
    ASSERT_GT(released.len(), 0);
    EXPECT_EQ(readAll(static_cast<const char*>(released)), "kept");
    // The released file opens again here, and after that it is removed by hand.
    InputBoskFile in(released); // no lock is left behind
    EXPECT_TRUE(in.isOpen());
    ::unlink(released);
    // The failed compress did not create its destination.
    EXPECT_FALSE(exists(m_dir.file("dest")));
}

TEST_F(BoskFileTest, UnusableTempFolderLeavesTempFileClosed)
{
    ::setenv("TMPDIR", m_dir.file("does-not-exist").c_str(), 1);
    TempBoskFile t;
    EXPECT_EQ(t.isOpen(), 0);
    EXPECT_EQ(t.write("x", 1), 1);
    EXPECT_EQ(t.compress(path("dest")), 1);
    Str name("x");
    t.releaseFile(name);
    EXPECT_EQ(name.len(), 0);
}

TEST_F(BoskFileTest, CompressedFilesRoundTripWithoutTemporaryFiles)
{
    // Empty, one byte, 5000 and 300000 bytes.
    const std::string sizes[] = { std::string(), std::string("x"), sampleText(5000), sampleText(300000) };
    for (const std::string& content : sizes) {
        {
            TempBoskFile t;
            ASSERT_EQ(t.write(content.data(), static_cast<int>(content.size())), 0);
            ASSERT_EQ(t.compress(path("packed")), 0);
        }
        // Neither compressing nor destroying the object leaves a file in TMPDIR.
        EXPECT_TRUE(tempFiles().empty());
        std::string packed = readAll(m_dir.file("packed"));
        ASSERT_GE(packed.size(), 2u);
        // Every compressed file starts with these two bytes, even for empty content.
        EXPECT_EQ(packed.substr(0, 2), std::string("\0\5", 2));

        std::string back;
        {
            InputBoskFile in;
            ASSERT_EQ(in.openCompressed(path("packed")), 0);
            EXPECT_TRUE(tempFiles().empty()) << "the content is decompressed as it is read";
            char buf[4096];
            int got = 0;
            while (in.read(buf, sizeof buf, &got) == 0) {
                back.append(buf, static_cast<size_t>(got));
            }
            // Reading until read fails must end at the true end of the content.
            EXPECT_EQ(in.atEnd(), 1);
        }
        EXPECT_EQ(back, content);
    }
}

TEST_F(BoskFileTest, CompressedBlocksReadBack)
{
    MemBlock a("first", 5);
    MemBlock b("second block", 12);
    {
        TempBoskFile t;
        // Length-prefixed blocks survive compression and read back one by one.
        ASSERT_EQ(t.write(a), 0);
        ASSERT_EQ(t.write(b), 0);
        ASSERT_EQ(t.compress(path("map")), 0);
    }
    InputBoskFile in;
    ASSERT_EQ(in.openCompressed(path("map")), 0);
    MemBlock m;
    ASSERT_EQ(in.read(m), 0);
    EXPECT_EQ(std::string(m.getAddr(), 5), "first");
    ASSERT_EQ(in.read(m), 0);
    EXPECT_EQ(std::string(m.getAddr(), 12), "second block");
}

TEST_F(BoskFileTest, ReopeningStartsOverAndAPlainOpenReadsTheBytesThemselves)
{
    {
        TempBoskFile t;
        ASSERT_EQ(t.write("abc", 3), 0);
        ASSERT_EQ(t.compress(path("packed")), 0);
    }
    InputBoskFile in;
    char buf[8] = {};
    ASSERT_EQ(in.openCompressed(path("packed")), 0);
    ASSERT_EQ(in.readExact(buf, 2), 0);
    EXPECT_EQ(in.atEnd(), 0);
    // Opening again starts over at the first byte, even after a partial read.
    ASSERT_EQ(in.openCompressed(path("packed")), 0);
    ASSERT_EQ(in.readExact(buf, 3), 0);
    EXPECT_EQ(std::string(buf, 3), "abc");
    EXPECT_EQ(in.atEnd(), 1);
    // A plain open reads the compressed bytes as they are, header first, and is not at the end
    // after two of them.
    ASSERT_EQ(in.open(path("packed")), 0);
    ASSERT_EQ(in.readExact(buf, 2), 0);
    EXPECT_EQ(std::string(buf, 2), std::string("\0\5", 2));
    EXPECT_EQ(in.atEnd(), 0);
}

// A damaged header fails the open; damage further on fails the read that
// reaches it, and the content never counts as ended.
TEST_F(BoskFileTest, BadCompressedFilesFailAndLeaveNothingBehind)
{
    std::string good;
    {
        TempBoskFile t;
        std::string content = sampleText(20000);
        ASSERT_EQ(t.write(content.data(), static_cast<int>(content.size())), 0);
        ASSERT_EQ(t.compress(path("good")), 0);
        good = readAll(m_dir.file("good"));
    }
    struct Case {
        const char* name;
        std::string bytes;
        bool headerFails;
    };
    const Case cases[] = {
        { "empty", "", true },
        { "plain text", "This is not in the compressed format.\n", true },
        { "unknown dictionary size", std::string("\0\7\1\xff", 4), true },
        { "truncated", good.substr(0, good.size() / 2), false },
        { "missing last byte", good.substr(0, good.size() - 1), false },
        { "distance before the start", std::string("\0\5\x1f\x04\xfc\x03", 6), false },
    };
    for (const Case& c : cases) {
        put("bad", c.bytes);
        // Each case starts from an open object, so a header failure must also close it, while the
        // other cases open and fail later.
        InputBoskFile in(path("good"));
        ASSERT_TRUE(in.isOpen());
        const int opened = in.openCompressed(path("bad"));
        EXPECT_EQ(opened, c.headerFails ? 1 : 0) << c.name;
        EXPECT_EQ(in.isOpen(), c.headerFails ? 0 : 1) << c.name;
        char buf[4096];
        int got = 0;
        // Reads until one fails; atEnd must stay 0 because the content never finished.
        while (in.read(buf, sizeof buf, &got) == 0) { }
        EXPECT_EQ(in.atEnd(), 0) << c.name;
        EXPECT_TRUE(tempFiles().empty()) << c.name;
    }
    InputBoskFile in;
    EXPECT_EQ(in.openCompressed(path("missing")), 1);
    EXPECT_TRUE(tempFiles().empty());
}

TEST_F(BoskFileTest, CompressFailsWhenDestinationCannotBeOpenedOrWritten)
{
    TempBoskFile t;
    ASSERT_EQ(t.write("content", 7), 0);
    // Fails for a path through a missing folder, for a file another object holds (its content
    // untouched), and for a device that is always full.
    EXPECT_EQ(t.compress(path("no/such/dir/packed")), 1);
    {
        put("locked", "in use");
        InputBoskFile lock(path("locked"));
        ASSERT_TRUE(lock.isOpen());
        EXPECT_EQ(t.compress(path("locked")), 1);
        EXPECT_EQ(readAll(m_dir.file("locked")), "in use");
    }
    if (exists("/dev/full")) {
        EXPECT_EQ(t.compress(Str("/dev/full")), 1);
    }
}

// Runs body in a child process whose files may not grow beyond `limit` bytes,
// so writes fail the way they do on a full disk; returns the child's status.
template <typename Body> int withFileSizeLimit(rlim_t limit, Body body)
{
    // Runs in a child so the size limit and ignored signal do not touch the test process.
    pid_t pid = ::fork();
    if (pid == 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        rlimit r { limit, limit };
        ::setrlimit(RLIMIT_FSIZE, &r);
        ::_exit(body());
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    // The body's return value, or 100 if the child did not exit normally.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 100;
}

TEST_F(BoskFileTest, WriteFailuresDuringCompressionAreReportedAndDecompressionWritesNothing)
{
    const std::string content = sampleText(400000);
    {
        TempBoskFile t;
        ASSERT_EQ(t.write(content.data(), static_cast<int>(content.size())), 0);
        ASSERT_EQ(t.compress(path("packed")), 0);
    }
    // Reading compressed content writes nothing at all.
    int decompressed = withFileSizeLimit(1, [&] {
        InputBoskFile in;
        if (in.openCompressed(path("packed")) != 0)
            return 2;
        std::string back(content.size(), '\0');
        return in.readExact(back.data(), static_cast<int>(back.size())) == 0 && back == content && in.atEnd()
                && tempFiles().empty()
            ? 0
            : 1;
    });
    EXPECT_EQ(decompressed, 0);
    // Random bytes grow when compressed: the temporary file fits under the
    // limit, the compressed file does not.
    std::string noise(150000, '\0');
    std::mt19937 gen(5);
    for (char& c : noise) {
        c = static_cast<char>(gen());
    }
    // 150000 random bytes fit under the 160000-byte limit in the temporary file, but their
    // compressed form does not, so compress must report 1.
    int compressedBig = withFileSizeLimit(160000, [&] {
        TempBoskFile t;
        if (t.write(noise.data(), static_cast<int>(noise.size())) != 0) {
            return 2;
        }
        return t.compress(path("packed3")) == 1 ? 0 : 1;
    });
    EXPECT_EQ(compressedBig, 0);
}

} // namespace
