/*
 * Unit tests for ByteArray, a growable byte buffer: removing byte ranges, capacity growth in steps
 * of sixteen, deep copies, and appending bytes taken from its own storage. Each test fills arrays
 * with append and reads them back through textOf, which combines getAddr and len.
 */
#include "foundation/ByteArray.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Gives an empty string when getAddr is null, as it is for an array that never allocated or was
// cleared.
std::string textOf(const ByteArray& a)
{
    const auto* p = reinterpret_cast<const char*>(a.getAddr());
    return p ? std::string(p, static_cast<size_t>(a.len())) : std::string();
}

TEST(ByteArrayTest, RemoveOnlyValidRanges)
{
    struct Case {
        int pos, n;
        const char* expected;
    } cases[] = {
        { 0, 2, "cdef" },
        { 4, 2, "abcd" },
        { 2, 1, "abdef" },
        { 0, 6, "" },
        { 5, 2, "abcdef" },
        { 6, 1, "abcdef" },
        { -1, 2, "abcdef" },
        { 2, 0, "abcdef" },
        { 2, -1, "abcdef" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "remove(" << c.pos << ", " << c.n << ")");
        ByteArray a;
        a.append("abcdef", 6);
        // Only a range lying wholly inside the six bytes changes the text: (5, 2) runs past the
        // end, and a negative start or a count of zero or less is ignored.
        a.remove(c.pos, c.n);
        EXPECT_EQ(textOf(a), c.expected);
    }
}

TEST(ByteArrayTest, CapacityGrowsInSixteens)
{
    ByteArray a;
    a.append(nullptr, 4);
    a.append("x", 0);
    EXPECT_EQ(a.len(), 0);
    EXPECT_EQ(a.capacity(), 0);

    // Each pair is the bytes appended, then the capacity expected, a multiple of 16. Running
    // totals 1, 16, 17, 57 and 65 give 16, 16, 32, 64 and 80.
    const int steps[][2] = { { 1, 16 }, { 15, 16 }, { 1, 32 }, { 40, 64 }, { 8, 80 } };
    int total = 0;
    for (const auto& s : steps) {
        std::string chunk(static_cast<size_t>(s[0]), static_cast<char>('a' + total % 26));
        a.append(chunk.data(), s[0]);
        total += s[0];
        EXPECT_EQ(a.len(), total);
        EXPECT_EQ(a.capacity(), s[1]) << "after " << total << " bytes";
    }
    // clear frees the storage as well as emptying it, so capacity drops back to zero.
    a.clear();
    EXPECT_EQ(a.len(), 0);
    EXPECT_EQ(a.capacity(), 0);
    EXPECT_EQ(a.getAddr(), nullptr);
}

TEST(ByteArrayTest, CopiesAreIndependent)
{
    ByteArray a;
    a.append("hello", 5);
    ByteArray b(a);
    ByteArray c;
    c.append("old", 3);
    c = a;
    a.remove(0, 1);
    EXPECT_EQ(textOf(a), "ello");
    EXPECT_EQ(textOf(b), "hello");
    EXPECT_EQ(textOf(c), "hello");

    ByteArray& same = c;
    c = same;
    // Assigning an array to itself, and copyFrom with itself, must leave the content intact.
    c.copyFrom(c);
    EXPECT_EQ(textOf(c), "hello");

    ByteArray empty;
    c = empty;
    EXPECT_EQ(c.len(), 0);
}

TEST(ByteArrayTest, AppendingItsOwnBytesAcrossGrowth)
{
    ByteArray a;
    a.append("abcdefghij", 10);
    a.append(a.getAddr() + 2, 8); // needs to grow while the source lies inside
    EXPECT_EQ(textOf(a), "abcdefghijcdefghij");
}

} // namespace
