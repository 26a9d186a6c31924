/*
 * Holds one malloc'd byte array with its length, capacity and a read cursor, and writes and reads
 * little-endian integers and counted strings on it. Every append ends in cat(const void*, int),
 * which grows the array through size(). Every read ends in get(void*, int), which moves the cursor
 * only when all the bytes are there. Running out of memory or growing past the int range aborts
 * through fail.
 */
#include "foundation/MemBlock.h"

#include "foundation/Str.h"

#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

[[noreturn]] void fail(const char* what)
{
    std::fprintf(stderr, "MemBlock: %s\n", what);
    std::abort();
}

int byteCount(int width)
{
    // Width 3 or 0 becomes 4.
    return width == 1 || width == 2 ? width : 4;
}

} // namespace

MemBlock::MemBlock()
{
    init();
}

MemBlock::MemBlock(const void* p, int n)
{
    init();
    set(p, n);
}

MemBlock::~MemBlock()
{
    std::free(m_data);
}

void MemBlock::init()
{
    m_len = 0;
    m_cap = 0;
    m_data = nullptr;
    m_cursor = 0;
}

void MemBlock::clear()
{
    std::free(m_data);
    init();
}

void MemBlock::size(int n)
{
    if (m_cap >= n)
        return;
    // Grow by a quarter, computed wide so that a capacity near the int limit
    // cannot wrap; the int limit itself is the largest block there can be.
    int64_t grown = static_cast<int64_t>(m_cap) + m_cap / 4;
    // For example, with capacity 100 and n = 101, the quarter growth gives 125. With capacity 0
    // and n = 10, the growth gives 0, so n itself is used.
    int newCap = grown >= n ? static_cast<int>(grown > INT_MAX ? INT_MAX : grown) : n;
    char* data = static_cast<char*>(std::malloc(static_cast<size_t>(newCap)));
    if (!data)
        fail("out of memory");
    if (m_len > 0)
        std::memcpy(data, m_data, static_cast<size_t>(m_len));
    std::free(m_data);
    m_data = data;
    m_cap = newCap;
}

void MemBlock::set(const void* p, int n)
{
    clear();
    cat(p, n);
    m_cursor = 0;
}

void MemBlock::cat(const void* p, int n)
{
    if (!p || n <= 0)
        return;
    // Written as a subtraction so that m_len + n is never computed when it would overflow.
    if (n > INT_MAX - m_len)
        fail("length beyond the int range");
    // p may point into this block, which size() may move.
    const char* src = static_cast<const char*>(p);
    // The offset is taken before size() frees the old array, then reapplied to the new one.
    const bool inside = m_data && src >= m_data && src < m_data + m_cap;
    const std::ptrdiff_t offset = inside ? src - m_data : 0;
    size(m_len + n);
    if (inside)
        src = m_data + offset;
    std::memmove(m_data + m_len, src, static_cast<size_t>(n));
    m_len += n;
}

void MemBlock::cat(unsigned v, int width)
{
    // Bytes are stored least significant first whatever the host order. Bytes past the width are
    // dropped, so 0x1234 at width 1 stores 0x34.
    unsigned char bytes[4] = {
        static_cast<unsigned char>(v),
        static_cast<unsigned char>(v >> 8),
        static_cast<unsigned char>(v >> 16),
        static_cast<unsigned char>(v >> 24),
    };
    cat(bytes, byteCount(width));
}

void MemBlock::cat(int v, int width)
{
    cat(static_cast<unsigned>(v), width);
}

void MemBlock::cat(const Str& s)
{
    const int n = s.len();
    // A length of 10 is one byte. A length of 255 or more is stored as 255 followed by four bytes,
    // so 300 becomes 255, 0x2C, 0x01, 0, 0.
    if (n < 255) {
        cat(static_cast<unsigned>(n), 1);
    } else {
        cat(255u, 1);
        cat(static_cast<unsigned>(n), 4);
    }
    cat(static_cast<const char*>(s), n);
}

int MemBlock::get(void* dst, int n)
{
    if (!dst || n <= 0)
        return 0;
    // On failure the cursor stays put and dst is untouched.
    if (n > m_len - m_cursor)
        return -1;
    std::memcpy(dst, m_data + m_cursor, static_cast<size_t>(n));
    m_cursor += n;
    return 0;
}

int MemBlock::readUnsigned(unsigned& v, int width)
{
    unsigned char bytes[4];
    const int n = byteCount(width);
    if (get(bytes, n) != 0)
        return -1;
    v = 0;
    // The bytes {0x34, 0x12} give 0x1234.
    for (int i = n - 1; i >= 0; i--)
        v = (v << 8) | bytes[i];
    return 0;
}

int MemBlock::get(unsigned& v, int width)
{
    return readUnsigned(v, width);
}

int MemBlock::get(int& v, int width)
{
    unsigned u;
    if (readUnsigned(u, width) != 0)
        return -1;
    switch (byteCount(width)) {
    case 1:
        // Sign extension turns byte 0xFF into -1, where the unsigned get gives 255.
        v = static_cast<int8_t>(u);
        break;
    case 2:
        v = static_cast<int16_t>(u);
        break;
    default:
        v = static_cast<int32_t>(u);
        break;
    }
    return 0;
}

int MemBlock::get(Str& s)
{
    s.clear();
    std::string_view text;
    if (get(text) != 0)
        return -1;
    // Str takes NUL-terminated text, so a zero byte cuts the string there.
    if (!text.empty())
        s.cpy(std::string(text).c_str());
    return 0;
}

int MemBlock::get(std::string_view& text)
{
    text = {};
    // Saved so that a prefix cut off after the 255 marker does not leave the cursor moved.
    const int start = m_cursor;
    unsigned n = 0;
    if (readUnsigned(n, 1) != 0 || (n == 255 && readUnsigned(n, 4) != 0)) {
        m_cursor = start;
        return -1;
    }
    // The length comes from the data: check it against what remains before
    // allocating anything for it.
    if (n > static_cast<unsigned>(m_len - m_cursor)) {
        m_cursor = start;
        return -1;
    }
    // The view points into m_data, so a cat that reallocates, or a clear, leaves it dangling.
    text = std::string_view(m_data + m_cursor, n);
    m_cursor += static_cast<int>(n);
    return 0;
}
