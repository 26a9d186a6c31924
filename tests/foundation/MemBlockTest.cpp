/*
 * Checks a growable byte buffer with a read cursor that is used as a little-endian record format:
 * integers of 1, 2 or 4 bytes, length-prefixed strings and raw bytes. Writes go through cat and
 * set, and reads go through get. Each read advances a cursor; getstart rewinds it, and appending
 * leaves it alone. Reads return 0 on success and -1 on failure. The helpers below turn the buffer
 * into a byte vector for comparison, and they use one-byte reads to probe where the cursor stands.
 */
#include "foundation/MemBlock.h"
#include "foundation/Str.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

// Copies len() bytes starting at getAddr(). An empty block has a null address, and that gives an
// empty vector rather than a read from null.
Bytes bytesOf(const MemBlock& m)
{
    const auto* p = reinterpret_cast<const unsigned char*>(m.getAddr());
    return p ? Bytes(p, p + m.len()) : Bytes();
}

void load(MemBlock& m, const Bytes& b)
{
    // set replaces the content and also rewinds the cursor, so each case starts reading at byte 0.
    m.set(b.data(), static_cast<int>(b.size()));
}

// The next byte at the cursor, or -1 at the end: shows where the cursor is.
int nextByte(MemBlock& m)
{
    unsigned char c;
    // A one-byte read moves the cursor on by one, so calling this consumes the byte it reports.
    return m.get(&c, 1) == 0 ? c : -1;
}

// Both overloads write the low byte first. The width picks 1, 2 or 4 bytes. Narrow widths drop the
// high bytes: 0x12345678 at width 2 keeps 0x5678 as 78 56, and -2 at width 2 is 0xFFFE, written FE
// FF.
TEST(MemBlockTest, IntegerEncoding)
{
    struct Case {
        long long v;
        int width;
        Bytes expected;
    } cases[] = {
        { 0x1234, 2, { 0x34, 0x12 } },
        { 0x1234, 1, { 0x34 } },
        { 0x12345678, 2, { 0x78, 0x56 } },
        { 0x12345678, 4, { 0x78, 0x56, 0x34, 0x12 } },
        { 0x12345678, 3, { 0x78, 0x56, 0x34, 0x12 } }, // any other width is 4
        { 0x12345678, 0, { 0x78, 0x56, 0x34, 0x12 } },
        { -1, 1, { 0xFF } },
        { -2, 2, { 0xFE, 0xFF } },
        { -1, 4, { 0xFF, 0xFF, 0xFF, 0xFF } },
        { 0x80000000LL, 4, { 0x00, 0x00, 0x00, 0x80 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.v << " width " << c.width);
        MemBlock asUnsigned, asInt;
        // The same value goes through both the unsigned and the int overload. 0x80000000 cast to
        // int is negative, yet both overloads must give the same four bytes.
        asUnsigned.cat(static_cast<unsigned>(c.v), c.width);
        asInt.cat(static_cast<int>(c.v), c.width);
        EXPECT_EQ(bytesOf(asUnsigned), c.expected);
        EXPECT_EQ(bytesOf(asInt), c.expected);
    }
}

// The int read sign-extends from the top bit of the width, and the unsigned read fills with zeros,
// so 80 at width 1 gives -128 or 128. A width of 9 reads 4 bytes, like the fallback width when
// writing.
TEST(MemBlockTest, IntegerDecodingExtendsBySignedness)
{
    struct Case {
        Bytes bytes;
        int width;
        int asInt;
        unsigned asUnsigned;
    } cases[] = {
        { { 0xFF, 0xFF }, 2, -1, 65535 },
        { { 0x80 }, 1, -128, 128 },
        { { 0x7F }, 1, 127, 127 },
        { { 0x00, 0x80 }, 2, -32768, 32768 },
        { { 0xFF, 0x7F }, 2, 32767, 32767 },
        { { 0xFF, 0xFF, 0xFF, 0xFF }, 4, -1, 0xFFFFFFFF },
        { { 0x01, 0x00, 0x00, 0x80 }, 4, INT_MIN + 1, 0x80000001 },
        { { 0x78, 0x56, 0x34, 0x12 }, 9, 0x12345678, 0x12345678 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "width " << c.width << " value " << c.asInt);
        MemBlock m;
        load(m, c.bytes);
        int i = 0;
        unsigned u = 0;
        ASSERT_EQ(m.get(i, c.width), 0);
        EXPECT_EQ(i, c.asInt);
        // getstart rewinds the cursor so that the unsigned read sees the same bytes.
        m.getstart();
        ASSERT_EQ(m.get(u, c.width), 0);
        EXPECT_EQ(u, c.asUnsigned);
        // Each read consumed exactly its width, with nothing left over.
        EXPECT_EQ(nextByte(m), -1);
    }
}

// Lengths up to 254 take one prefix byte. Lengths of 255 and above write 0xFF and then the length
// in four bytes, low byte first. So 255 itself is FF FF 00 00 00, and 300 (0x012C) is FF 2C 01 00
// 00.
TEST(MemBlockTest, CountedStringEncoding)
{
    struct Case {
        int length;
        Bytes prefix;
    } cases[] = {
        { 0, { 0x00 } },
        { 1, { 0x01 } },
        { 254, { 0xFE } },
        { 255, { 0xFF, 0xFF, 0x00, 0x00, 0x00 } },
        { 300, { 0xFF, 0x2C, 0x01, 0x00, 0x00 } },
        { 70000, { 0xFF, 0x70, 0x11, 0x01, 0x00 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.length);
        std::string text;
        for (int i = 0; i < c.length; i++)
            text += static_cast<char>('a' + i % 26);
        MemBlock m;
        m.cat(Str(text.c_str()));
        Bytes expected = c.prefix;
        expected.insert(expected.end(), text.begin(), text.end());
        EXPECT_EQ(bytesOf(m), expected);

        // The string starts non-empty so the test shows that get replaces the old text instead of
        // adding to it.
        Str back("previous");
        ASSERT_EQ(m.get(back), 0);
        EXPECT_EQ(std::string(back), text);
        EXPECT_EQ(nextByte(m), -1);
    }
}

// Each case puts a 0x2A byte first and reads it, so a failed get must put the cursor back to 1,
// not 0, and the string comes back empty. A four-byte length with the top bit set, such as
// 0x80000000, is rejected like any other length longer than the data left.
TEST(MemBlockTest, CountedStringFailuresLeaveCursorAndEmptyString)
{
    struct Case {
        const char* label;
        Bytes bytes;
    } cases[] = {
        { "no data", {} },
        { "length 5, three characters", { 0x05, 'a', 'b', 'c' } },
        { "long form cut in its length", { 0xFF, 0x10, 0x00 } },
        { "long form, characters missing", { 0xFF, 0x00, 0x01, 0x00, 0x00, 'a' } },
        { "length of 2 GiB", { 0xFF, 0x00, 0x00, 0x00, 0x80, 'a', 'b' } },
        { "length of 4 GiB", { 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 'a', 'b' } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        MemBlock m;
        Bytes data = { 0x2A }; // one byte read first, so the cursor is not at 0
        data.insert(data.end(), c.bytes.begin(), c.bytes.end());
        load(m, data);
        ASSERT_EQ(nextByte(m), 0x2A);
        Str s("junk");
        EXPECT_EQ(m.get(s), -1);
        EXPECT_EQ(s.len(), 0);
        // The next byte is the first byte of the failed string, which shows the cursor did not
        // move.
        EXPECT_EQ(nextByte(m), c.bytes.empty() ? -1 : c.bytes[0]);
    }
}

// The prefix 3 covers 'a', 0 and 'b'. The string ends at the zero byte, but the cursor passes all
// three bytes, so the next read finds the prefix 1 and 'z'.
TEST(MemBlockTest, CountedStringStopsAtZeroByteButConsumesItsLength)
{
    MemBlock m;
    load(m, { 0x03, 'a', 0x00, 'b', 0x01, 'z' });
    Str s;
    ASSERT_EQ(m.get(s), 0);
    EXPECT_EQ(std::string(s), "a");
    ASSERT_EQ(m.get(s), 0);
    EXPECT_EQ(std::string(s), "z");
}

// get with a count of 0, a null buffer or a negative count does nothing and reports success. A
// count beyond the remaining bytes fails without copying any of them.
TEST(MemBlockTest, ShortReadsReadNothing)
{
    MemBlock m;
    load(m, { 1, 2, 3 });
    unsigned char buf[4] = { 9, 9, 9, 9 };
    EXPECT_EQ(m.get(buf, 0), 0);
    EXPECT_EQ(m.get(nullptr, 2), 0);
    EXPECT_EQ(m.get(buf, -1), 0);
    EXPECT_EQ(m.get(buf, 4), -1);
    EXPECT_EQ(buf[0], 9);

    int v = 77;
    unsigned u = 77;
    EXPECT_EQ(m.get(v, 4), -1);
    EXPECT_EQ(m.get(u, 4), -1);
    EXPECT_EQ(v, 77);
    EXPECT_EQ(u, 77u);
    EXPECT_EQ(nextByte(m), 1); // nothing above moved the cursor

    // The probe above left the cursor at 1, so this reads the last two bytes, and the one-byte int
    // read after it fails at the end.
    ASSERT_EQ(m.get(buf, 2), 0);
    EXPECT_EQ(buf[0], 2);
    EXPECT_EQ(buf[1], 3);
    EXPECT_EQ(m.get(v, 1), -1);
}

TEST(MemBlockTest, CursorAndLengthMoveIndependently)
{
    // The length counts every appended byte. The cursor moves only on reads, getstart, set and
    // clear.
    MemBlock m(nullptr, 0);
    EXPECT_EQ(m.len(), 0);
    EXPECT_EQ(m.getAddr(), nullptr);

    m.cat("abcd", 4);
    EXPECT_EQ(nextByte(m), 'a');
    EXPECT_EQ(nextByte(m), 'b');
    m.cat("ef", 2); // appending keeps the cursor
    // A null source and a zero count both append nothing, so the length stays at 4 + 2 = 6.
    m.cat(nullptr, 3);
    m.cat("xyz", 0);
    EXPECT_EQ(m.len(), 6);
    EXPECT_EQ(nextByte(m), 'c');
    m.getstart();
    EXPECT_EQ(nextByte(m), 'a');

    m.set("uv", 2); // set replaces the content and rewinds
    EXPECT_EQ(bytesOf(m), (Bytes { 'u', 'v' }));
    EXPECT_EQ(nextByte(m), 'u');

    // clear empties the block down to a null address and leaves nothing to read.
    m.clear();
    EXPECT_EQ(m.len(), 0);
    EXPECT_EQ(m.getAddr(), nullptr);
    EXPECT_EQ(nextByte(m), -1);

    MemBlock made("pq", 2);
    EXPECT_EQ(bytesOf(made), (Bytes { 'p', 'q' }));
}

TEST(MemBlockTest, RecordRoundTrip)
{
    MemBlock m;
    m.cat(7, 1);
    m.cat(-300, 2);
    m.cat(123456789u, 4);
    m.cat(Str("index.html"));
    m.cat(Str(""));
    m.cat(-5, 4);

    int a, b, f;
    unsigned c;
    Str d, e;
    ASSERT_EQ(m.get(a, 1), 0);
    ASSERT_EQ(m.get(b, 2), 0);
    ASSERT_EQ(m.get(c, 4), 0);
    ASSERT_EQ(m.get(d), 0);
    ASSERT_EQ(m.get(e), 0);
    ASSERT_EQ(m.get(f, 4), 0);
    EXPECT_EQ(a, 7);
    EXPECT_EQ(b, -300);
    EXPECT_EQ(c, 123456789u);
    EXPECT_EQ(std::string(d), "index.html");
    EXPECT_EQ(e.len(), 0);
    EXPECT_EQ(f, -5);
    EXPECT_EQ(m.get(d), -1);
}

// size reserves room ahead. After asking for 1000 bytes, 999 one-byte appends fit without moving
// the data.
TEST(MemBlockTest, ReservedCapacityKeepsDataInPlace)
{
    MemBlock m;
    m.cat("a", 1);
    m.size(1000);
    const char* before = m.getAddr();
    for (int i = 0; i < 999; i++)
        m.cat("b", 1);
    EXPECT_EQ(m.getAddr(), before);
    EXPECT_EQ(m.len(), 1000);
    m.size(10); // never shrinks
    EXPECT_EQ(m.len(), 1000);
    EXPECT_EQ(m.getAddr()[0], 'a');
}

TEST(MemBlockTest, AppendingItsOwnBytesAcrossGrowth)
{
    // Each pass appends the block to itself, doubling 10 bytes six times to 10 × 64 = 640. The
    // source lies inside the same buffer that the append enlarges, and the loop below checks every
    // byte against the 0 to 9 pattern.
    MemBlock m;
    m.cat("0123456789", 10);
    for (int i = 0; i < 6; i++)
        m.cat(m.getAddr(), m.len());
    ASSERT_EQ(m.len(), 640);
    for (int i = 0; i < m.len(); i++)
        ASSERT_EQ(m.getAddr()[i], '0' + i % 10) << i;
}

TEST(MemBlockDeathTest, LengthBeyondIntRangeEndsTheProcess)
{
    // The threadsafe style runs each death check in a freshly started copy of the test binary.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    MemBlock m;
    m.cat("ab", 2);
    const char small[1] = { 'x' };
    // The source is one byte long: a wrapped length check would copy 2 GiB from it.
    EXPECT_DEATH(m.cat(small, INT_MAX), "length beyond the int range");
    // Both 2 + INT_MAX and 2 + INT_MAX - 1 exceed INT_MAX. The death check matches on the message
    // text.
    EXPECT_DEATH(m.cat(small, INT_MAX - 1), "length beyond the int range");
}

} // namespace
