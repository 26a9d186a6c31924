/*
 * Tests ReplaceFile. It gives a write path to a temporary name in the target's folder and puts the
 * result in place only on commit, while pipes, terminals and /dev/null are written directly. The
 * tests check the content and mode of the result, and that links are followed to their target and
 * kept. They also check that unsuitable targets are refused with a readable problem and left
 * unchanged. Finally, temporary files left by ended processes must be removed by the next writer.
 * Each test fixes umask at 022 so that modes of new files are predictable.
 */
#include "platform/ReplaceFile.h"

#include "support/FileFacts.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Returns false when the stream fails to open or to flush, for example when the folder is missing.
bool writeFile(const std::string& path, const std::string& content)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
    return static_cast<bool>(out.flush());
}

// Lists direct entries only, not recursively; used to prove that no temporary file stays behind.
std::set<std::string> namesIn(const std::string& folder)
{
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

// Writes "new" through a ReplaceFile and commits it.
bool replace(const std::string& target, std::string* problem = nullptr)
{
    // The problem text is taken before ready is checked, so the caller's assertion can show why a
    // target was refused.
    ReplaceFile file(target);
    if (problem)
        *problem = file.problem();
    // Short-circuits: nothing is written or committed when the target was refused.
    return file.ready() && writeFile(file.writePath(), "new") && file.commit();
}

class ReplaceFileTest : public ::testing::Test {
protected:
    // With umask 022 a newly created file is expected at 0644. The old mask is put back in
    // TearDown.
    void SetUp() override { m_oldMask = ::umask(022); }
    void TearDown() override { ::umask(m_oldMask); }

    TempDir m_dir { "tw-replace" };
    mode_t m_oldMask = 0;
};

TEST_F(ReplaceFileTest, RegularFilesAndLinksAreReplacedWholeKeepingTheirMode)
{
    const std::string d = m_dir.path();
    fs::create_directory(d + "/other");
    struct Case {
        const char* what;
        std::string target; // the name given
        std::string file; // the file that must hold the new content
        // The expected mode: an existing file keeps its own, and a new file follows the umask.
        mode_t mode;
    } cases[] = {
        { "new file", d + "/new.html", d + "/new.html", 0644 },
        { "existing private file", d + "/secret.html", d + "/secret.html", 0600 },
        { "existing shared file", d + "/shared.html", d + "/shared.html", 0664 },
        { "link to a file", d + "/link.html", d + "/other/real.html", 0640 },
        { "dangling link", d + "/dangling.html", d + "/other/future.html", 0644 },
        { "name of 249 bytes", d + "/" + std::string(244, 'n') + ".html",
            d + "/" + std::string(244, 'n') + ".html", 0644 },
        { "name of 255 bytes", d + "/" + std::string(250, 'm') + ".html",
            d + "/" + std::string(250, 'm') + ".html", 0600 },
    };
    writeFile(d + "/secret.html", "old");
    ::chmod((d + "/secret.html").c_str(), 0600);
    writeFile(d + "/shared.html", "old");
    ::chmod((d + "/shared.html").c_str(), 0664);
    writeFile(d + "/other/real.html", "old");
    ::chmod((d + "/other/real.html").c_str(), 0640);
    // The relative link resolves from its own folder to other/real.html. The absolute dangling
    // link means the replace must create other/future.html.
    fs::create_symlink("other/real.html", d + "/link.html");
    fs::create_symlink(d + "/other/future.html", d + "/dangling.html");
    // The 255-byte name, 250 m's plus ".html", exists beforehand with mode 0600, which the replace
    // must keep.
    writeFile(cases[6].file, "old");
    ::chmod(cases[6].file.c_str(), 0600);
    const std::set<std::string> before = namesIn(d);

    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string problem;
        ASSERT_TRUE(replace(c.target, &problem)) << problem;
        EXPECT_EQ(fileContent(c.file), "new");
        EXPECT_EQ(fileMode(c.file), c.mode);
    }
    EXPECT_TRUE(fs::is_symlink(d + "/link.html"));
    EXPECT_TRUE(fs::is_symlink(d + "/dangling.html"));
    std::set<std::string> expected = before;
    // Only two new names may appear in d: new.html and the 249-byte name, since the dangling
    // link's target is created in other.
    expected.insert({ "new.html", fs::path(cases[5].file).filename().string() });
    EXPECT_EQ(namesIn(d), expected) << "no temporary file is left";
    EXPECT_EQ(namesIn(d + "/other"), (std::set<std::string> { "real.html", "future.html" }));
}

TEST_F(ReplaceFileTest, NamesAndKindsThatCannotBeReplacedAreRefusedUntouched)
{
    const std::string d = m_dir.path();
    fs::create_directory(d + "/folder");
    writeFile(d + "/folder/inside", "keep");
    writeFile(d + "/readonly.html", "keep");
    ::chmod((d + "/readonly.html").c_str(), 0444);
    fs::create_symlink("folder", d + "/folder-link");
    fs::create_symlink("loop-b", d + "/loop-a");
    fs::create_symlink("loop-a", d + "/loop-b");
    struct Case {
        std::string target;
        const char* problem;
    };
    // Each case pairs a target with a fragment of the expected problem text: an empty name, names
    // that denote a folder, a folder or a link to one, a missing parent, a link loop, and device
    // kinds that take no file.
    std::vector<Case> cases = {
        { "", "no file name" },
        { ".", "folder's, not a file's" },
        { d + "/folder/", "folder's, not a file's" },
        { d + "/folder/..", "folder's, not a file's" },
        { d + "/folder", "it is a folder" },
        { d + "/folder-link", "it is a folder" },
        { d + "/missing/x.html", "No such file or directory" },
        { d + "/loop-a", "Too many levels of symbolic links" },
        { "/dev/loop0", "not a regular file, a pipe or a terminal" },
        // A character device that is no terminal takes no file.
        { "/dev/full", "not a regular file, a pipe or a terminal" },
        { "/dev/zero", "not a regular file, a pipe or a terminal" },
    };
    // The superuser may write anywhere.
    if (::geteuid() != 0) {
        // A folder with mode 0555 takes no new entries, so creating the temporary file inside it
        // fails.
        fs::create_directory(d + "/closed");
        ::chmod((d + "/closed").c_str(), 0555);
        cases.push_back({ d + "/readonly.html", "Permission denied" });
        cases.push_back({ d + "/closed/new.html", "Permission denied" });
    }
    const std::set<std::string> before = namesIn(d);
    for (const Case& c : cases) {
        // Devices that are missing, or of another kind on this machine, are skipped, so only kinds
        // actually present are checked.
        if ((c.target == "/dev/loop0" && !fs::is_block_file(c.target))
            || (c.target.rfind("/dev/", 0) == 0 && c.target != "/dev/loop0"
                && !fs::is_character_file(c.target)))
            continue;
        SCOPED_TRACE(c.target);
        ReplaceFile file(c.target);
        EXPECT_FALSE(file.ready());
        EXPECT_NE(file.problem().find(c.problem), std::string::npos) << file.problem();
        // A refused target offers no write path and cannot commit. problemWith gives the same text
        // without keeping an object.
        EXPECT_EQ(file.writePath(), "");
        EXPECT_FALSE(file.commit());
        EXPECT_EQ(ReplaceFile::problemWith(c.target), file.problem());
    }
    EXPECT_EQ(namesIn(d), before);
    EXPECT_EQ(fileContent(d + "/folder/inside"), "keep");
    EXPECT_EQ(fileContent(d + "/readonly.html"), "keep");
}

TEST_F(ReplaceFileTest, PipesAndTerminalsAreWrittenThrough)
{
    const std::string fifo = m_dir.file("pipe");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // Held open for reading, so that opening it for writing does not wait.
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    {
        ReplaceFile file(fifo);
        ASSERT_TRUE(file.ready()) << file.problem();
        EXPECT_TRUE(file.writesThrough());
        EXPECT_EQ(file.writePath(), fifo);
        ASSERT_TRUE(writeFile(file.writePath(), "streamed"));
        EXPECT_TRUE(file.commit());
    }
    char got[16] = {};
    // 8 bytes, the length of "streamed", arrive at the reader once the ReplaceFile has gone out of
    // scope.
    EXPECT_EQ(::read(reader, got, sizeof got), 8);
    EXPECT_EQ(std::string(got), "streamed");
    ::close(reader);
    EXPECT_TRUE(fs::is_fifo(fifo)) << "the pipe is not replaced by a file";

    ReplaceFile null("/dev/null");
    EXPECT_TRUE(null.ready()) << null.problem();
    EXPECT_TRUE(null.writesThrough());
    // A pseudo-terminal, as a terminal window's /dev/stdout.
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    // Without a working pseudo-terminal the terminal case is skipped.
    if (master >= 0 && ::grantpt(master) == 0 && ::unlockpt(master) == 0) {
        const std::string terminal = ::ptsname(master);
        ReplaceFile file(terminal);
        EXPECT_TRUE(file.ready()) << terminal << ": " << file.problem();
        EXPECT_TRUE(file.writesThrough());
    }
    if (master >= 0)
        ::close(master);
    // Nothing but the pipe remains in the test folder.
    EXPECT_EQ(namesIn(m_dir.path()), (std::set<std::string> { "pipe" }));
}

// A writer killed before its commit leaves its temporary file beside the
// target. The next ReplaceFile in that folder removes those of processes
// that are gone, and nothing else.
TEST_F(ReplaceFileTest, LeftoversOfKilledWritersAreRemovedByTheNext)
{
    // A child that exits at once and is reaped gives the id of a process that has ended.
    const pid_t gone = ::fork();
    if (gone == 0)
        ::_exit(0);
    ::waitpid(gone, nullptr, 0);
    const std::string dead = std::to_string(gone);
    const std::string live = std::to_string(::getpid());
    const std::string d = m_dir.path();
    // Together with the two removed files, these names show what counts as a leftover. It is a
    // regular file whose name is a dot, "trellisway-", the pid of an ended process, "-", and
    // exactly six letters or digits, with no extension. "ab1" is too short, and a folder with a
    // matching name stays.
    const std::set<std::string> kept = {
        ".trellisway-" + live + "-ab12cd", // this process's own
        ".trellisway-" + dead + "-ab12cd.html", // not a name of ours
        "trellisway-" + dead + "-ab12cd", // the temp folder's naming, not this one's
        ".trellisway-" + dead + "-ab1", // too short
        "page.html",
    };
    for (const std::string& name : kept)
        writeFile(d + "/" + name, "x");
    writeFile(d + "/.trellisway-" + dead + "-ab12cd", "partial");
    writeFile(d + "/.trellisway-" + dead + "-Zz9876", "partial");
    fs::create_directory(d + "/.trellisway-" + dead + "-folder");
    fs::create_directory(d + "/sub");
    writeFile(d + "/sub/.trellisway-" + dead + "-ab12cd", "another folder's");

    // Replacing a file in d starts the cleanup for d alone; sub is not searched.
    ASSERT_TRUE(replace(d + "/new.html"));

    std::set<std::string> expected = kept;
    expected.insert({ "new.html", ".trellisway-" + dead + "-folder", "sub" });
    EXPECT_EQ(namesIn(d), expected);
    EXPECT_EQ(namesIn(d + "/sub"), (std::set<std::string> { ".trellisway-" + dead + "-ab12cd" }));
    // Called directly on sub, removeLeftovers removes its single leftover and returns the count,
    // 1.
    EXPECT_EQ(ReplaceFile::removeLeftovers(d + "/sub"), 1);
}

TEST_F(ReplaceFileTest, UncommittedContentNeverReachesTheTarget)
{
    const std::string target = m_dir.file("tree.html");
    writeFile(target, "old");
    {
        // Going out of scope without commit leaves the target holding "old" and removes the
        // temporary file.
        ReplaceFile file(target);
        ASSERT_TRUE(file.ready());
        const std::string temporary = fs::path(file.writePath()).filename().string();
        EXPECT_EQ(fs::path(file.writePath()).parent_path(), fs::path(m_dir.path()));
        EXPECT_EQ(temporary.rfind(".trellisway-" + std::to_string(::getpid()) + "-", 0), 0u) << temporary;
        // The temporary name stays under 32 characters. For example, ".trellisway-" (12) plus a
        // 7-digit pid, "-" and six characters is 26, short enough beside a 255-byte limit.
        EXPECT_LT(temporary.size(), 32u);
        writeFile(file.writePath(), "half");
    }
    EXPECT_EQ(fileContent(target), "old");
    EXPECT_EQ(namesIn(m_dir.path()), (std::set<std::string> { "tree.html" }));
}

TEST_F(ReplaceFileTest, SameFileSeesThroughLinksAndOtherNames)
{
    const std::string d = m_dir.path();
    writeFile(d + "/a.web", "map");
    writeFile(d + "/b.web", "map");
    fs::create_symlink("a.web", d + "/link.web");
    fs::create_hard_link(d + "/a.web", d + "/hard.web");
    // sameFile follows symbolic links, recognises hard links and "./" in a path, and gives false
    // when either file is missing.
    EXPECT_TRUE(ReplaceFile::sameFile(d + "/a.web", d + "/a.web"));
    EXPECT_TRUE(ReplaceFile::sameFile(d + "/a.web", d + "/link.web"));
    EXPECT_TRUE(ReplaceFile::sameFile(d + "/a.web", d + "/./hard.web"));
    EXPECT_FALSE(ReplaceFile::sameFile(d + "/a.web", d + "/b.web"));
    EXPECT_FALSE(ReplaceFile::sameFile(d + "/a.web", d + "/missing.web"));
}

} // namespace
