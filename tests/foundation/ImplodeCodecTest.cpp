/*
 * Tests for the implode codec: implodeBytes and explodeBytes work on whole buffers, and implode
 * and explode work on read and write callbacks. Helpers make repeatable inputs: seeded random
 * bytes, word text and repeated units. The tests check fixed streams byte for byte and round trips
 * over many sizes, literal modes and dictionary sizes. They also check compression ratios,
 * rejected options, and the error codes for damaged streams, failing callbacks and the output cap.
 */
#include "foundation/ImplodeCodec.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

// Compresses with the given options, or the defaults when none are given. A failure is recorded in
// the test, and whatever output was produced is still returned.
Bytes compress(const Bytes& in, const ImplodeOptions& options = {})
{
    Bytes out;
    EXPECT_EQ(implodeBytes(in.data(), in.size(), out, options), kImplodeOk);
    return out;
}

// Caps output at 64 MiB, far above any input these tests decode.
int decompress(const Bytes& in, Bytes& out)
{
    return explodeBytes(in.data(), in.size(), out, 64u << 20);
}

// The seed fixes the bytes, so a given size and seed give the same content on every run.
Bytes randomBytes(size_t n, uint32_t seed)
{
    std::mt19937 gen(seed);
    Bytes b(n);
    for (auto& c : b) {
        c = static_cast<unsigned char>(gen());
    }
    return b;
}

// Always seed 7 and the same word list. The text is cut at exactly n bytes, so the last word may
// be partial.
Bytes englishText(size_t n)
{
    static const char* words[] = { "the ", "site ", "map ", "explorer ", "of ", "pages ", "links\n", "and ",
        "copyright ", "License, ", "version ", "2.0 ", "GNU ", "General ", "Public ", "software ", "free ",
        "which " };
    std::mt19937 gen(7);
    Bytes b;
    while (b.size() < n) {
        const char* w = words[gen() % (sizeof words / sizeof *words)];
        b.insert(b.end(), w, w + std::strlen(w));
    }
    b.resize(n);
    return b;
}

Bytes repeated(const std::string& unit, size_t n)
{
    Bytes b;
    while (b.size() < n) {
        b.insert(b.end(), unit.begin(), unit.end());
    }
    b.resize(n);
    return b;
}

// Delivers the input one byte per call and takes the output as it comes, to
// exercise every refill and flush path of the codec.
struct Trickle {
    const Bytes* in;
    size_t pos = 0;
    Bytes out;
    // Returns at most one byte per call, whatever size is asked for, and 0 at the end of input or
    // for a size of zero or less.
    static int read(unsigned char* buf, int size, void* param)
    {
        Trickle& t = *static_cast<Trickle*>(param);
        if (size <= 0 || t.pos == t.in->size()) {
            return 0;
        }
        buf[0] = (*t.in)[t.pos++];
        return 1;
    }
    // Takes every write and returns 0 for success; the failing writer in a later test returns
    // nonzero.
    static int write(const unsigned char* buf, int size, void* param)
    {
        Trickle& t = *static_cast<Trickle*>(param);
        t.out.insert(t.out.end(), buf, buf + size);
        return 0;
    }
};

TEST(ImplodeCodec, KnownStreamDecodesAndIsReproduced)
{
    // Binary literals, 1024-byte dictionary: "AI" then a match of length 11 at distance 2.
    const Bytes stream = { 0x00, 0x04, 0x82, 0x24, 0x25, 0x8f, 0x80, 0x7f };
    Bytes out;
    ASSERT_EQ(decompress(stream, out), kImplodeOk);
    EXPECT_EQ(std::string(out.begin(), out.end()), "AIAIAIAIAIAIA");
    // Compressing the decoded text with binary literals and a 1024-byte dictionary must give back
    // the very same bytes, so the encoder has to choose the same match the stream holds.
    EXPECT_EQ(compress(out, { 0, 1024 }), stream);
}

TEST(ImplodeCodec, HandMadeAsciiStreamDecodes)
{
    // ASCII literals, 4096-byte dictionary: literal 'E' (11101), literal ' ' (1111),
    // match length 3 (11) distance 2 (11 + six low bits 100000), end of data.
    const Bytes stream = { 0x01, 0x06, 0xae, 0xff, 0x41, 0xc0, 0x3f };
    Bytes out;
    ASSERT_EQ(decompress(stream, out), kImplodeOk);
    EXPECT_EQ(std::string(out.begin(), out.end()), "E E E");
}

TEST(ImplodeCodec, EmptyInputIsHeaderAndEndCode)
{
    // Even empty input yields the two header bytes and an end code.
    Bytes packed = compress({});
    EXPECT_EQ(packed, (Bytes { 0x00, 0x05, 0x01, 0xff }));
    Bytes out { 1, 2, 3 };
    // out starts non-empty; a successful decode must leave only the decoded bytes, here none.
    ASSERT_EQ(decompress(packed, out), kImplodeOk);
    EXPECT_TRUE(out.empty());
}

TEST(ImplodeCodec, DefaultStreamStartsWithBinaryModeAnd2048Dictionary)
{
    Bytes packed = compress(englishText(5000));
    // Header byte 0 is the literal mode, 0 for binary, and byte 1 is the dictionary code, 5 for
    // 2048 bytes.
    ASSERT_GE(packed.size(), 2u);
    EXPECT_EQ(packed[0], 0x00);
    EXPECT_EQ(packed[1], 0x05);
}

TEST(ImplodeCodec, RoundTripsAcrossSizesAndContents)
{
    // Sizes cover tiny inputs and the values just below, at and above 1024, 2048 and 4096, plus
    // larger inputs.
    const size_t sizes[] = { 0, 1, 2, 3, 4, 517, 518, 519, 520, 1023, 1024, 1025, 2047, 2048, 2049, 2050,
        4095, 4096, 4097, 8192, 40000, 200000 };
    struct Content {
        const char* name;
        Bytes (*make)(size_t);
    };
    // Contents range from random bytes that hardly compress to long runs of one byte, and include
    // patterns repeating at the dictionary size.
    const Content contents[] = {
        { "text", englishText },
        { "random", [](size_t n) { return randomBytes(n, static_cast<uint32_t>(n)); } },
        { "one byte run", [](size_t n) { return Bytes(n, 'a'); } },
        { "zero run", [](size_t n) { return Bytes(n, 0); } },
        { "short pattern", [](size_t n) { return repeated("abc", n); } },
        { "pattern longer than the longest match",
            [](size_t n) { return repeated(std::string(700, 'x') + "y", n); } },
        { "pattern at the dictionary size",
            [](size_t n) { return repeated(std::string((char*)randomBytes(2048, 1).data(), 2048), n); } },
        { "text and binary mixed",
            [](size_t n) {
                Bytes b = englishText(n);
                Bytes r = randomBytes(n, 3);
                for (size_t i = 0; i < n; i += 3)
                    b[i] = r[i];
                return b;
            } },
    };
    for (const Content& c : contents) {
        for (size_t size : sizes) {
            Bytes in = c.make(size);
            Bytes out;
            ASSERT_EQ(decompress(compress(in), out), kImplodeOk) << c.name << " " << size;
            ASSERT_EQ(out, in) << c.name << " " << size;
        }
    }
}

TEST(ImplodeCodec, EveryLiteralModeAndDictionarySizeRoundTrips)
{
    const Bytes inputs[] = { englishText(30000), randomBytes(9000, 11), repeated("0123456789", 5000),
        repeated(std::string((char*)randomBytes(3000, 5).data(), 3000), 12000), Bytes { 'q' } };
    for (int mode : { 0, 1 }) {
        for (int dictionary : { 1024, 2048, 4096 }) {
            for (const Bytes& in : inputs) {
                Bytes packed = compress(in, { mode, dictionary });
                ASSERT_EQ(packed[0], mode);
                // Dictionaries of 1024, 2048 and 4096 bytes appear as header codes 4, 5 and 6, and
                // the mode as the first byte.
                ASSERT_EQ(packed[1], dictionary == 1024 ? 4 : dictionary == 2048 ? 5 : 6);
                Bytes out;
                ASSERT_EQ(decompress(packed, out), kImplodeOk) << mode << " " << dictionary;
                ASSERT_EQ(out, in) << mode << " " << dictionary;
            }
        }
    }
}

TEST(ImplodeCodec, LargerDictionaryFindsFartherRepeats)
{
    // A 3000-byte random block repeated: only the 4096-byte dictionary reaches back to it.
    Bytes in = repeated(std::string((char*)randomBytes(3000, 9).data(), 3000), 30000);
    // With 3000-byte repeats, only the 4096-byte dictionary reaches the previous copy. Its stream
    // must be less than a quarter of the size of the 2048-byte one.
    EXPECT_LT(compress(in, { 0, 4096 }).size() * 4, compress(in, { 0, 2048 }).size());
}

TEST(ImplodeCodec, UnsupportedOptionsAreRejected)
{
    Bytes out;
    const unsigned char one = 'x';
    // Only modes 0 and 1 and dictionaries of 1024, 2048 or 4096 are accepted, so mode 2 and a
    // 3000-byte dictionary are refused.
    EXPECT_EQ(implodeBytes(&one, 1, out, { 2, 2048 }), kImplodeBadOptions);
    EXPECT_EQ(implodeBytes(&one, 1, out, { 0, 3000 }), kImplodeBadOptions);
}

TEST(ImplodeCodec, RandomDataGrowsByAtMostAnEighthAndABit)
{
    Bytes in = randomBytes(1 << 16, 42);
    // Random input may grow by at most 13 percent: 65536 bytes may pack to no more than 74055.
    EXPECT_LE(compress(in).size(), in.size() * 113 / 100);
}

TEST(ImplodeCodec, OneByteReadsGiveTheSameResult)
{
    Bytes in = englishText(50000);
    // One-byte reads through the callbacks must produce exactly the bytes of the buffer form, and
    // must decode back the same way.
    Trickle c { &in, 0, {} };
    ASSERT_EQ(implode(Trickle::read, Trickle::write, &c), kImplodeOk);
    EXPECT_EQ(c.out, compress(in));
    Trickle d { &c.out, 0, {} };
    ASSERT_EQ(explode(Trickle::read, Trickle::write, &d), kImplodeOk);
    EXPECT_EQ(d.out, in);
}

TEST(ImplodeCodec, BadStreamsFail)
{
    struct Case {
        const char* name;
        Bytes stream;
        int result;
    };
    // Literal modes other than 0 and 1, dictionary codes other than 4 to 6, streams that stop
    // early, and matches reaching back before the first output byte each map to their own code.
    const Case cases[] = {
        { "empty", {}, kImplodeTruncated },
        { "one byte", { 0x00 }, kImplodeTruncated },
        { "header only", { 0x00, 0x05 }, kImplodeTruncated },
        { "literal mode 2", { 0x02, 0x05, 0x01, 0xff }, kImplodeBadLiteralMode },
        { "literal mode 255", { 0xff, 0x05, 0x01, 0xff }, kImplodeBadLiteralMode },
        { "dictionary code 3", { 0x00, 0x03, 0x01, 0xff }, kImplodeBadDictionarySize },
        { "dictionary code 7", { 0x00, 0x07, 0x01, 0xff }, kImplodeBadDictionarySize },
        { "dictionary code 0", { 0x01, 0x00, 0x01, 0xff }, kImplodeBadDictionarySize },
        // Match of length 3 at distance 1 before any output.
        { "distance before the start", { 0x00, 0x05, 0x1f, 0x04, 0xfc, 0x03 }, kImplodeBadDistance },
        // Literal 'A', then a match of length 3 at distance 2.
        { "distance one past the start", { 0x00, 0x05, 0x82, 0x7e, 0x08, 0xf8, 0x07 }, kImplodeBadDistance },
        { "end code cut short", { 0x00, 0x05, 0x01 }, kImplodeTruncated },
    };
    for (const Case& c : cases) {
        Bytes out;
        EXPECT_EQ(decompress(c.stream, out), c.result) << c.name;
    }
}

TEST(ImplodeCodec, EveryProperPrefixOfAStreamFails)
{
    for (int mode : { 0, 1 }) {
        Bytes packed = compress(englishText(3000), { mode, 2048 });
        // Every cut, from zero bytes to one byte short of the whole stream, must fail, so the end
        // code is required and no prefix decodes as complete.
        for (size_t n = 0; n < packed.size(); ++n) {
            Bytes out;
            Bytes prefix(packed.begin(), packed.begin() + static_cast<std::ptrdiff_t>(n));
            ASSERT_NE(decompress(prefix, out), kImplodeOk) << mode << " " << n;
        }
    }
}

TEST(ImplodeCodec, ReadAndWriteFailuresAreReported)
{
    Bytes text = englishText(100000);
    Bytes packed = compress(text);
    auto failingRead = [](unsigned char*, int, void*) { return -1; };
    auto failingWrite = [](const unsigned char*, int, void*) { return 1; };
    struct Source {
        const Bytes* in;
        size_t pos;
    };
    auto sourceRead = [](unsigned char* buf, int size, void* param) {
        Source& s = *static_cast<Source*>(param);
        size_t n = std::min(static_cast<size_t>(size), s.in->size() - s.pos);
        std::memcpy(buf, s.in->data() + s.pos, n);
        s.pos += n;
        return static_cast<int>(n);
    };
    Source none { &text, 0 };
    // With a failing reader, both directions report a read error; the same Source is reused, since
    // failingRead never touches it.
    EXPECT_EQ(implode(failingRead, failingWrite, &none), kImplodeReadError);
    EXPECT_EQ(explode(failingRead, failingWrite, &none), kImplodeReadError);
    Source plain { &text, 0 };
    // With a working reader, the failing writer turns both directions into a write error.
    EXPECT_EQ(implode(sourceRead, failingWrite, &plain), kImplodeWriteError);
    Source compressed { &packed, 0 };
    EXPECT_EQ(explode(sourceRead, failingWrite, &compressed), kImplodeWriteError);
}

TEST(ImplodeCodec, OutputCapStopsDecompression)
{
    Bytes packed = compress(Bytes(100000, 'z'));
    Bytes out;
    // Exactly 100000 bytes of output passes a cap of 100000 but not one of 99999, so output equal
    // to the cap is allowed.
    EXPECT_EQ(explodeBytes(packed.data(), packed.size(), out, 99999), kImplodeWriteError);
    EXPECT_EQ(explodeBytes(packed.data(), packed.size(), out, 100000), kImplodeOk);
}

} // namespace
