#include "foundation/PtrList.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Small lists grow 32 slots at a time. Large ones grow by a quarter
// (rounded down to whole 32-slot steps), so a page with hundreds of thousands
// of links is filled in linear rather than quadratic time.
constexpr int kGrowth = 32;

int growthStep(int capacity)
{
    const int quarter = capacity / 4 / kGrowth * kGrowth;
    return quarter > kGrowth ? quarter : kGrowth;
}

} // namespace

PtrList::PtrList()
{
    init();
}

PtrList::~PtrList()
{
    std::free(m_items);
}

void PtrList::init()
{
    m_count = 0;
    m_capacity = 0;
    m_items = nullptr;
}

void PtrList::clear()
{
    std::free(m_items);
    init();
}

void PtrList::growIfFull()
{
    if (m_count < m_capacity)
        return;
    const int step = growthStep(m_capacity);
    if (m_capacity > INT_MAX - step) {
        std::fprintf(stderr, "PtrList: too many items\n");
        std::abort();
    }
    const int newCapacity = m_capacity + step;
    auto** items = static_cast<void**>(std::calloc(static_cast<size_t>(newCapacity), sizeof(void*)));
    if (!items) {
        std::fprintf(stderr, "PtrList: out of memory\n");
        std::abort();
    }
    if (m_count > 0)
        std::memcpy(items, m_items, sizeof(void*) * static_cast<size_t>(m_count));
    std::free(m_items);
    m_items = items;
    m_capacity = newCapacity;
}

void PtrList::add(const void* p)
{
    growIfFull();
    m_items[m_count++] = const_cast<void*>(p);
}

void PtrList::ins(const void* p, int i)
{
    if (i >= m_count) {
        add(p);
        return;
    }
    growIfFull();
    if (i < 0)
        i = 0;
    std::memmove(m_items + i + 1, m_items + i, sizeof(void*) * static_cast<size_t>(m_count - i));
    m_items[i] = const_cast<void*>(p);
    m_count++;
}

void* PtrList::del(int i)
{
    if (i < 0 || i >= m_count)
        return nullptr;
    void* item = m_items[i];
    std::memmove(m_items + i, m_items + i + 1, sizeof(void*) * static_cast<size_t>(m_count - i - 1));
    m_count--;
    m_items[m_count] = nullptr;
    if (m_count == 0)
        clear();
    return item;
}

void* PtrList::get(int i) const
{
    if (i < 0 || i >= m_count)
        return nullptr;
    return m_items[i];
}
