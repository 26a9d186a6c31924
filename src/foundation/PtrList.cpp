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
    m_head = 0;
    m_count = 0;
    m_capacity = 0;
    m_items = nullptr;
}

void PtrList::clear()
{
    std::free(m_items);
    init();
}

// Room after the last item: the items move back to the front when a
// quarter of the slots or more went free there, else the array grows.
void PtrList::growIfFull()
{
    if (m_head + m_count < m_capacity)
        return;
    if (m_head > 0 && m_head >= m_capacity / 4) {
        std::memmove(m_items, m_items + m_head, sizeof(void*) * static_cast<size_t>(m_count));
        std::memset(m_items + m_count, 0, sizeof(void*) * static_cast<size_t>(m_head));
        m_head = 0;
        return;
    }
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
        std::memcpy(items, m_items + m_head, sizeof(void*) * static_cast<size_t>(m_count));
    std::free(m_items);
    m_items = items;
    m_head = 0;
    m_capacity = newCapacity;
}

void PtrList::add(const void* p)
{
    growIfFull();
    m_items[m_head + m_count++] = const_cast<void*>(p);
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
    void** items = m_items + m_head;
    std::memmove(items + i + 1, items + i, sizeof(void*) * static_cast<size_t>(m_count - i));
    items[i] = const_cast<void*>(p);
    m_count++;
}

void* PtrList::del(int i)
{
    if (i < 0 || i >= m_count)
        return nullptr;
    void** items = m_items + m_head;
    void* item = items[i];
    if (i < m_count / 2) {
        // Nearer the front (a queue's first items): the items before it
        // move, not the many after it.
        std::memmove(items + 1, items, sizeof(void*) * static_cast<size_t>(i));
        items[0] = nullptr;
        ++m_head;
    } else {
        std::memmove(items + i, items + i + 1, sizeof(void*) * static_cast<size_t>(m_count - i - 1));
        items[m_count - 1] = nullptr;
    }
    m_count--;
    if (m_count == 0)
        clear();
    return item;
}

void PtrList::shrinkToFit()
{
    if (m_count == 0) {
        clear();
        return;
    }
    if (m_count == m_capacity)
        return;
    auto** items = static_cast<void**>(std::malloc(sizeof(void*) * static_cast<size_t>(m_count)));
    if (!items)
        return; // the list simply keeps its slots
    std::memcpy(items, m_items + m_head, sizeof(void*) * static_cast<size_t>(m_count));
    std::free(m_items);
    m_items = items;
    m_head = 0;
    m_capacity = m_count;
}

void* PtrList::get(int i) const
{
    if (i < 0 || i >= m_count)
        return nullptr;
    return m_items[m_head + i];
}
