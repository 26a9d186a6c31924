// The decompressor read on demand: the same bytes as the whole-stream form,
// in any pieces, with input pulled only as far as the output asked for.
#include "foundation/ExplodeStream.h"
#include "foundation/ImplodeCodec.h"
#include "support/ImplodeBomb.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

// Compressed bytes handed out in pieces, counting what was asked for.
struct Source {
    // The compressed stream, the read position, and a running count of bytes handed to the
    // decoder. The count lets a test bound how far input was pulled.
    std::string bytes;
    size_t pos = 0;
    size_t delivered = 0;

    // A read callback in the form ExplodeStream takes: copies up to size bytes from pos on and
    // returns how many, zero once the bytes run out.
    static int read(unsigned char* buf, int size, void* param)
    {
        Source& s = *static_cast<Source*>(param);
        const size_t n = std::min(static_cast<size_t>(size), s.bytes.size() - s.pos);
        std::memcpy(buf, s.bytes.data() + s.pos, n);
        s.pos += n;
        s.delivered += n;
        return static_cast<int>(n);
    }
};

// The fixed seed 7 makes every run build the same text of repeated words, cut to exactly size
// bytes.
std::string sampleText(size_t size)
{
    std::mt19937 gen(7);
    const char* words[] = { "garden ", "club ", "<p>", "</p>\n", "show ", "plant ", "sale ", "2026 " };
    std::string out;
    while (out.size() < size)
        out += words[gen() % 8];
    out.resize(size);
    return out;
}

// Compresses with default options through the whole-buffer implodeBytes. A failure is recorded,
// but the test goes on with what was produced.
std::string compressed(const std::string& content)
{
    std::vector<unsigned char> packed;
    EXPECT_EQ(implodeBytes(reinterpret_cast<const unsigned char*>(content.data()), content.size(), packed),
        kImplodeOk);
    return std::string(packed.begin(), packed.end());
}

TEST(ExplodeStream, PiecesOfAnySizeGiveTheWholeContent)
{
    const std::string content = sampleText(300000);
    const std::string packed = compressed(content);
    // Piece sizes range from one byte to more than the whole packed stream, so reads end inside
    // matches as well as covering everything in one call.
    for (int piece : { 1, 7, 4096, 40000, 1 << 20 }) {
        SCOPED_TRACE(piece);
        Source source { packed };
        ExplodeStream stream(Source::read, &source);
        ASSERT_EQ(stream.start(), kImplodeOk);
        std::string back;
        std::vector<unsigned char> buffer(static_cast<size_t>(piece));
        for (;;) {
            // atEnd may turn true only after all of the content has been read.
            EXPECT_FALSE(back.size() < content.size() && stream.atEnd());
            const int got = stream.read(buffer.data(), piece);
            ASSERT_GE(got, 0);
            // A read of zero marks the end; a negative one would already have failed the check
            // above.
            if (got == 0)
                break;
            back.append(buffer.begin(), buffer.begin() + got);
        }
        EXPECT_EQ(back, content);
        EXPECT_TRUE(stream.atEnd());
        EXPECT_EQ(stream.result(), kImplodeOk);
    }
}

TEST(ExplodeStream, AStreamThatUnpacksHugeIsReadOnlyAsFarAsAsked)
{
    // A gigabyte of content in a stream of under two megabytes.
    Source source { ImplodeBomb::make("header", uint64_t(1) << 30) };
    ExplodeStream stream(Source::read, &source);
    ASSERT_EQ(stream.start(), kImplodeOk);
    std::vector<unsigned char> buffer(1 << 20);
    // Only one megabyte of the gigabyte is asked for. A full buffer comes back, the header
    // followed by its last byte repeated, while less than 64 KiB of compressed input is consumed.
    ASSERT_EQ(stream.read(buffer.data(), static_cast<int>(buffer.size())), static_cast<int>(buffer.size()));
    EXPECT_EQ(std::string(buffer.begin(), buffer.begin() + 8), "headerrr");
    EXPECT_FALSE(stream.atEnd());
    EXPECT_LT(source.delivered, 64u * 1024u) << "input is pulled as the output needs it";
}

TEST(ExplodeStream, DamageFailsTheReadThatReachesIt)
{
    const std::string content = sampleText(100000);
    const std::string packed = compressed(content);
    struct Case {
        const char* name;
        std::string bytes;
        int result;
    };
    // Damage is met only while reading: start still succeeds, reads go on until one returns -1,
    // and result then names the cause.
    const Case cases[] = {
        { "cut in half", packed.substr(0, packed.size() / 2), kImplodeTruncated },
        { "end code missing", packed.substr(0, packed.size() - 1), kImplodeTruncated },
        { "distance before the start", std::string("\0\5\x1f\x04\xfc\x03", 6), kImplodeBadDistance },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Source source { c.bytes };
        ExplodeStream stream(Source::read, &source);
        ASSERT_EQ(stream.start(), kImplodeOk);
        std::vector<unsigned char> buffer(4096);
        int got = 0;
        while ((got = stream.read(buffer.data(), static_cast<int>(buffer.size()))) > 0) { }
        EXPECT_EQ(got, -1);
        EXPECT_EQ(stream.result(), c.result);
        EXPECT_FALSE(stream.atEnd());
    }
    // With no bytes at all, start itself reports truncation, and any later read returns -1.
    Source empty;
    ExplodeStream stream(Source::read, &empty);
    EXPECT_EQ(stream.start(), kImplodeTruncated);
    unsigned char byte = 0;
    EXPECT_EQ(stream.read(&byte, 1), -1);
}

} // namespace
