// Runs the built twpack tool on files: round trips, bad streams, usage errors.
#include "support/ProgramRun.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <sstream>
#include <string>

namespace {

std::string twpack()
{
    // builtProgram gives the path of the freshly built tool.
    return builtProgram("src/cli/twpack");
}

// Runs twpack with `args`, standard input from `in` and standard output to `out`
// (the subshell keeps these redirections over the /dev/null runProgram adds).
ProgramRun runTwpack(const std::string& args, const std::string& in, const std::string& out)
{
    std::string command = "(";
    command += twpack();
    // The paths are wrapped in single quotes, so they must not themselves contain one; the TempDir
    // paths used here do not.
    command += " " + args + " <'" + in + "' >'" + out + "')";
    return runProgram(command);
}

std::string readFile(const std::string& path)
{
    // A missing file reads as an empty string.
    std::ifstream f(path, std::ios::binary);
    std::ostringstream text;
    text << f.rdbuf();
    return text.str();
}

std::string randomText(size_t n, unsigned seed)
{
    // A fixed seed gives the same bytes on every run, and the bytes have nearly nothing for
    // compression to find.
    std::mt19937 gen(seed);
    std::string s(n, '\0');
    for (char& c : s) {
        c = static_cast<char>(gen());
    }
    return s;
}

std::string repeatedText(size_t n)
{
    std::string s;
    while (s.size() < n) {
        // One line repeated, then cut to exactly n bytes: highly compressible.
        s += "Permission is hereby granted, free of charge, to any person obtaining a copy\n";
    }
    s.resize(n);
    return s;
}

TEST(Twpack, CompressAndDecompressRoundTripThroughFiles)
{
    struct Case {
        const char* name;
        std::string content;
    };
    const Case cases[] = {
        { "empty", "" },
        { "one byte", "x" },
        { "text", repeatedText(300000) },
        { "random", randomText(100000, 5) },
    };
    TempDir dir;
    ASSERT_FALSE(dir.path().empty());
    // "plain", "packed" and "unpacked" are reused, and each case overwrites them.
    for (const Case& c : cases) {
        ASSERT_TRUE(dir.write("plain", c.content)) << c.name;
        ProgramRun packed = runTwpack("-c", dir.file("plain"), dir.file("packed"));
        ASSERT_EQ(packed.status, 0) << c.name << ": " << packed.err;
        EXPECT_TRUE(packed.err.empty()) << c.name;
        const std::string compressed = readFile(dir.file("packed"));
        // Even empty input packs to at least four bytes. The first two bytes must equal these
        // constants for every input.
        ASSERT_GE(compressed.size(), 4u) << c.name;
        EXPECT_EQ(compressed.substr(0, 2), std::string("\x00\x05", 2)) << c.name;

        ProgramRun unpacked = runTwpack("-d", dir.file("packed"), dir.file("unpacked"));
        ASSERT_EQ(unpacked.status, 0) << c.name << ": " << unpacked.err;
        // Comparing with == inside EXPECT_TRUE keeps a failure from printing both buffers, which
        // can be 300000 bytes long.
        EXPECT_TRUE(readFile(dir.file("unpacked")) == c.content) << c.name;
    }
    // The last case: random bytes grow by little more than an eighth.
    EXPECT_LT(readFile(dir.file("packed")).size(), 100000u + 100000u / 8 + 16);
    // Repetitive text shrinks to a small part.
    ASSERT_TRUE(dir.write("plain", repeatedText(300000)));
    ASSERT_EQ(runTwpack("-c", dir.file("plain"), dir.file("packed")).status, 0);
    // The bound is 30000 bytes, a tenth of the input.
    EXPECT_LT(readFile(dir.file("packed")).size(), 300000u / 10);
}

TEST(Twpack, BadStreamsExitWithStatusOneAndAMessage)
{
    struct Case {
        const char* name;
        std::string stream;
    };
    // Each stream is malformed in a different way, including an empty stream and plain text.
    const Case cases[] = {
        { "empty", "" },
        { "unknown literal mode", std::string("\x07\x05\x01\xff", 4) },
        { "unknown dictionary size", std::string("\x00\x09\x01\xff", 4) },
        { "truncated", std::string("\x00\x05\x82", 3) },
        { "text, not a stream", "hello, world\n" },
    };
    TempDir dir;
    ASSERT_FALSE(dir.path().empty());
    for (const Case& c : cases) {
        ASSERT_TRUE(dir.write("bad", c.stream)) << c.name;
        ProgramRun run = runTwpack("-d", dir.file("bad"), dir.file("out"));
        EXPECT_EQ(run.status, 1) << c.name;
        // rfind with position 0 only matches at the start, so the message must begin with "twpack:
        // ".
        EXPECT_EQ(run.err.rfind("twpack: ", 0), 0u) << c.name << ": " << run.err;
    }
}

TEST(Twpack, FullDestinationExitsWithStatusOne)
{
    TempDir dir;
    ASSERT_TRUE(dir.write("plain", repeatedText(100000)));
    // This packed file is the valid input for the -d run below.
    ASSERT_EQ(runTwpack("-c", dir.file("plain"), dir.file("packed")).status, 0);
    for (const char* args : { "-c", "-d" }) {
        // args[1] is 'c' or 'd', so compression reads the plain file and decompression reads the
        // packed one.
        const std::string in = dir.file(args[1] == 'c' ? "plain" : "packed");
        // Every write to /dev/full fails with ENOSPC, so the tool must report it.
        ProgramRun run = runTwpack(args, in, "/dev/full");
        EXPECT_EQ(run.status, 1) << args;
        EXPECT_NE(run.err.find("cannot write"), std::string::npos) << args << ": " << run.err;
    }
}

TEST(Twpack, WrongUsageExitsWithStatusTwo)
{
    const char* argumentLists[] = { "", "-x", "-c -d", "c", "--compress" };
    for (const char* args : argumentLists) {
        // This calls runProgram directly with no redirections, unlike runTwpack.
        ProgramRun run = runProgram(twpack() + " " + args);
        EXPECT_EQ(run.status, 2) << "'" << args << "'";
        EXPECT_NE(run.err.find("usage: twpack"), std::string::npos) << "'" << args << "'";
        EXPECT_TRUE(run.out.empty()) << "'" << args << "'";
    }
}

} // namespace
