// The files the commands write (export, crawl --save-map, find --report and
// --save-criteria), over every kind of target a user may name: each is
// replaced whole keeping its mode, links are followed, pipes written
// through, and names that cannot be written are refused before any work.
#include "support/FaultServer.h"
#include "support/FileFacts.h"
#include "support/TempDir.h"

#include "CliRunner.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

// One command that writes a file, and how its content begins.
struct Writer {
    // Holds a label for the trace, the full argument list for a given target with the command word
    // first, the bytes the written content must start with, and whether the command also reads
    // m_map.
    const char* name;
    std::function<std::vector<std::string>(const std::string& target)> args;
    std::string begins;
    bool readsTheMap;
};

// One kind of target, prepared in an empty folder of its own.
struct Target {
    // A success case names the file that must hold the content and its expected mode. A refusal
    // gives the exit status and a fragment of the error text.
    const char* kind;
    // Makes what the kind needs in `folder` and returns the name to give.
    std::function<std::string(const std::string& folder)> prepare;
    int status;
    const char* message; // part of the error text; "" for success
    const char* written; // the file that must hold the content, in the folder
    mode_t mode; // its mode after the write, 0 to leave unchecked
};

// The mode is set explicitly after writing, so the umask does not decide the old file's mode.
void writeOld(const std::string& path, mode_t mode)
{
    std::ofstream(path) << "old";
    ::chmod(path.c_str(), mode);
}

class OutputFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // With umask 022, newly created files are expected at 0644. TearDown restores the previous
        // mask.
        m_mask = ::umask(022);
        ASSERT_TRUE(m_server.ok());
        // Every test starts from a map saved by crawling the one-page server. Its bytes are kept
        // so later checks can show that no write touched it.
        CliResult saved = m_cli.run({ "--save-map", m_map, m_server.url("/a.html") });
        ASSERT_EQ(saved.status, 0) << saved.err;
        m_mapBytes = fileContent(m_map);
    }
    void TearDown() override { ::umask(m_mask); }

    std::vector<Writer> writers() const
    {
        const std::string map = m_map;
        const std::string url = m_server.url("/a.html");
        // The lambdas capture copies of map and url, so they stay valid wherever writers() is
        // used. The save-map start is built with an explicit length of 2 because its first byte is
        // zero, and a literal alone would end there.
        return {
            { "export",
                [map](const std::string& t) {
                    return std::vector<std::string> { "export", map, t };
                },
                "<HTML><HEAD>", true },
            { "crawl --save-map",
                [url](const std::string& t) {
                    return std::vector<std::string> { "crawl", "--save-map", t, url };
                },
                std::string("\x00\x05", 2), false },
            { "find --report",
                [map](const std::string& t) {
                    return std::vector<std::string> { "find", "--map", map, "--report", t };
                },
                "<HTML><meta charset=\"utf-8\"><TITLE>Trellisway Find Results", true },
            { "find --save-criteria",
                [map](const std::string& t) {
                    return std::vector<std::string> { "find", "--map", map, "--save-criteria", t };
                },
                "VARNOCRIT1.0", true },
        };
    }

    // Splits the command word from the arguments and runs the command with folder as its working
    // directory. Relative names such as ".", "sub/" or the long names therefore resolve inside the
    // case's own folder.
    CliResult run(const Writer& writer, const std::string& target, const std::string& folder)
    {
        std::vector<std::string> args = writer.args(target);
        const std::string command = args.front();
        args.erase(args.begin());
        m_cli.setWorkingDirectory(folder);
        return m_cli.run(command, args);
    }

    mode_t m_mask = 0;
    FaultServer m_server { FaultServer::reply("HTTP/1.1 200 OK\r\n\r\n<html><title>Only</title></html>") };
    TempDir m_home { "tw-cli-out" };
    CliRunner m_cli { m_home };
    std::string m_map = m_home.file("site.web");
    std::string m_mapBytes;
};

TEST_F(OutputFileTest, EveryKindOfTargetIsReplacedWrittenThroughOrRefused)
{
    // 245 and 251 letters plus ".web" give names of 249 and 255 bytes. 255 is the largest single
    // name Linux file systems accept, and both names must be written as given.
    const std::string long249 = std::string(245, 'l') + ".web";
    const std::string long255 = std::string(251, 'm') + ".web";
    const std::string map = m_map;
    // An existing 0600 file keeps 0600 rather than becoming 0644. A link to a 0640 file writes
    // into the link's target and keeps 0640. A dangling link creates its target, sub/future.web,
    // at 0644. The empty name has message "", which every error text contains, so for it only
    // status 2 and a non-empty stderr matter.
    const Target targets[] = {
        { "new file", [](const std::string& f) { return f + "/out.web"; }, 0, "", "out.web", 0644 },
        { "existing private file",
            [](const std::string& f) {
                writeOld(f + "/out.web", 0600);
                return f + "/out.web";
            },
            0, "", "out.web", 0600 },
        { "link to a file",
            [](const std::string& f) {
                writeOld(f + "/real.web", 0640);
                fs::create_symlink("real.web", f + "/out.web");
                return f + "/out.web";
            },
            0, "", "real.web", 0640 },
        { "dangling link",
            [](const std::string& f) {
                fs::create_directory(f + "/sub");
                fs::create_symlink("sub/future.web", f + "/out.web");
                return f + "/out.web";
            },
            0, "", "sub/future.web", 0644 },
        { "name of 249 bytes", [long249](const std::string&) { return long249; }, 0, "", long249.c_str(),
            0644 },
        { "name of 255 bytes", [long255](const std::string&) { return long255; }, 0, "", long255.c_str(),
            0644 },
        { "folder",
            [](const std::string& f) {
                fs::create_directory(f + "/out.web");
                return f + "/out.web";
            },
            2, "it is a folder", nullptr, 0 },
        { "dot", [](const std::string&) { return std::string("."); }, 2, "a folder's, not a file's", nullptr,
            0 },
        { "name ending in a slash",
            [](const std::string& f) {
                fs::create_directory(f + "/sub");
                return f + "/sub/";
            },
            2, "a folder's, not a file's", nullptr, 0 },
        { "missing folder", [](const std::string& f) { return f + "/no/such.web"; }, 2,
            "No such file or directory", nullptr, 0 },
        { "empty name", [](const std::string&) { return std::string(); }, 2, "", nullptr, 0 },
    };
    // Each writer and target pair gets a fresh folder, w1, w2 and so on. w3 is the first writer
    // with "link to a file", checked after the loops to be still a link.
    int folderNumber = 0;
    for (const Writer& writer : writers()) {
        for (const Target& target : targets) {
            SCOPED_TRACE(std::string(writer.name) + " into " + target.kind);
            const std::string folder = m_home.file(std::string("w").append(std::to_string(++folderNumber)));
            fs::create_directory(folder);
            const std::string name = target.prepare(folder);
            CliResult result = run(writer, name, folder);
            EXPECT_EQ(result.status, target.status) << result.err;
            // A refused target must also leave stdout empty.
            if (target.status != 0) {
                EXPECT_NE(result.err, "");
                EXPECT_NE(result.err.find(target.message), std::string::npos) << result.err;
                EXPECT_EQ(result.out, "");
                continue;
            }
            const std::string written = folder + "/" + target.written;
            EXPECT_EQ(fileContent(written).rfind(writer.begins, 0), 0u);
            EXPECT_EQ(fileMode(written), target.mode);
            int temporaries = 0;
            // After a successful write, no file whose name starts with ".trellisway-" may remain
            // anywhere under the folder, subfolders included.
            for (const auto& entry : fs::recursive_directory_iterator(folder))
                temporaries += entry.path().filename().string().rfind(".trellisway-", 0) == 0;
            EXPECT_EQ(temporaries, 0);
        }
    }
    EXPECT_TRUE(fs::is_symlink(m_home.file("w3/out.web")));
    // The map that three of the writers read is byte for byte what SetUp saved.
    EXPECT_EQ(fileContent(m_map), m_mapBytes);
}

TEST_F(OutputFileTest, APipeIsWrittenThroughAndStaysAPipe)
{
    for (const Writer& writer : writers()) {
        SCOPED_TRACE(writer.name);
        const std::string fifo = m_home.file("pipe.web");
        ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
        // Held open for reading, so that the program's open does not wait.
        const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
        ASSERT_GE(reader, 0);
        CliResult result = run(writer, fifo, m_home.path());
        EXPECT_EQ(result.status, 0) << result.err;
        // A single read of up to 64 KiB is taken. Only the start is compared, and a failed read (n
        // < 0) leaves an empty string that fails the check.
        std::string got(65536, '\0');
        const ssize_t n = ::read(reader, got.data(), got.size());
        ::close(reader);
        got.resize(n > 0 ? static_cast<size_t>(n) : 0);
        EXPECT_EQ(got.rfind(writer.begins, 0), 0u);
        // Writing must not have replaced the named pipe with a regular file.
        EXPECT_TRUE(fs::is_fifo(fifo));
        fs::remove(fifo);
    }
}

TEST_F(OutputFileTest, StandardOutputIsWrittenThroughAlsoWhenItIsAPipe)
{
    for (const Writer& writer : writers()) {
        SCOPED_TRACE(writer.name);
        // The target names the program's own standard output, so the content must appear in the
        // output the run captured.
        std::vector<std::string> args = writer.args("/dev/stdout");
        const std::string command = args.front();
        args.erase(args.begin());
        CliResult result = m_cli.runThroughPipe(command, args);
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_NE(result.out.find(writer.begins), std::string::npos) << result.err;
    }
}

// A character device that is no terminal (here one that refuses every
// write) is refused with the other unusable targets: exit 2, before the
// command does any work.
TEST_F(OutputFileTest, ADeviceThatIsNotATerminalIsRefusedBeforeAnyWork)
{
    if (!std::filesystem::is_character_file("/dev/full"))
        GTEST_SKIP() << "/dev/full is missing";
    // The connection count is taken before the runs. If it is unchanged afterwards, the crawl
    // writer was refused before contacting the server.
    const int connections = m_server.connectionCount();
    for (const Writer& writer : writers()) {
        SCOPED_TRACE(writer.name);
        CliResult result = run(writer, "/dev/full", m_home.path());
        EXPECT_EQ(result.status, 2) << result.err;
        EXPECT_NE(result.err.find("/dev/full"), std::string::npos) << result.err;
        EXPECT_NE(result.err.find("not a regular file, a pipe or a terminal"), std::string::npos)
            << result.err;
    }
    EXPECT_EQ(m_server.connectionCount(), connections) << "the crawl ran";
}

TEST_F(OutputFileTest, TheMapBeingReadIsNeverTheFileWritten)
{
    // The map's own path, a symlink to it and a hard link to it all name the same file. Each must
    // be refused with status 2 by every writer that reads the map.
    fs::create_symlink(m_map, m_home.file("link.web"));
    fs::create_hard_link(m_map, m_home.file("hard.web"));
    for (const Writer& writer : writers()) {
        if (!writer.readsTheMap)
            continue;
        // "./hard.web" adds a path step, so the name matches no other name as text.
        for (const std::string& name : { m_map, m_home.file("link.web"), m_home.file("./hard.web") }) {
            SCOPED_TRACE(std::string(writer.name) + " into " + name);
            CliResult result = run(writer, name, m_home.path());
            EXPECT_EQ(result.status, 2);
            EXPECT_NE(result.err.find("that is read; choose another name"), std::string::npos) << result.err;
            EXPECT_EQ(fileContent(m_map), m_mapBytes);
            // The symlink itself must not have been replaced by a file.
            EXPECT_TRUE(fs::is_symlink(m_home.file("link.web")));
        }
    }
}

} // namespace
