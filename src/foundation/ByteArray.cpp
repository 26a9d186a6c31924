/*
 * A growable byte buffer on malloc and free: append grows the capacity through realloc, copies go
 * through clear and append, and a length beyond int or a failed allocation ends the process
 * through fail.
 */
#include "foundation/ByteArray.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

[[noreturn]] void fail(const char* what)
{
    std::fprintf(stderr, "ByteArray: %s\n", what);
    std::abort();
}

} // namespace

ByteArray::ByteArray()
{
    init();
}

ByteArray::ByteArray(const ByteArray& o)
{
    // init must come first, because copyFrom calls clear, which frees m_data.
    init();
    copyFrom(o);
}

ByteArray& ByteArray::operator=(const ByteArray& o)
{
    if (this != &o)
        copyFrom(o);
    return *this;
}

ByteArray::~ByteArray()
{
    std::free(m_data);
}

void ByteArray::init()
{
    m_len = 0;
    m_cap = 0;
    m_data = nullptr;
}

void ByteArray::clear()
{
    std::free(m_data);
    init();
}

void ByteArray::copyFrom(const ByteArray& o)
{
    if (this == &o)
        return;
    clear();
    append(o.m_data, o.m_len);
}

void ByteArray::realloc(int n)
{
    if (m_cap >= n)
        return;
    // Checked before rounding so that n + 15 cannot overflow; n = 17 gives a capacity of 32.
    if (n > INT_MAX - 15)
        fail("length beyond the int range");
    const int newCap = (n + 15) & ~15;
    auto* data = static_cast<unsigned char*>(std::malloc(static_cast<size_t>(newCap)));
    if (!data)
        fail("out of memory");
    if (m_len > 0)
        std::memcpy(data, m_data, static_cast<size_t>(m_len));
    std::free(m_data);
    m_data = data;
    m_cap = newCap;
}

void ByteArray::append(const void* p, int n)
{
    if (!p || n <= 0)
        return;
    // Written as a subtraction so that m_len + n is never computed when it would overflow.
    if (n > INT_MAX - m_len)
        fail("length beyond the int range");
    // p may point into this array, which realloc() may move.
    auto* src = static_cast<const unsigned char*>(p);
    const bool inside = m_data && src >= m_data && src < m_data + m_cap;
    const auto offset = inside ? src - m_data : 0;
    realloc(m_len + n);
    if (inside)
        src = m_data + offset;
    std::memmove(m_data + m_len, src, static_cast<size_t>(n));
    m_len += n;
}

void ByteArray::remove(int pos, int n)
{
    // The test n > m_len - pos also keeps pos + n from overflowing; with a length of 10, remove(8,
    // 3) does nothing.
    if (pos < 0 || n <= 0 || n > m_len - pos)
        return;
    std::memmove(m_data + pos, m_data + pos + n, static_cast<size_t>(m_len - pos - n));
    m_len -= n;
}
