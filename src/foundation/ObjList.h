#pragma once

// ObjList<T>: a list of owned objects, shaped like PtrList (a count, a
// capacity and a slot array of pointers that grows by 32 slots). Unlike
// PtrList it owns its items: add and ins store a copy, del and clear delete.
// Used as ObjList<Str>.

#include <cstring>
#include <new>
#include <utility>

template <class T> class ObjList {
public:
    ObjList() = default;
    ObjList(const ObjList& o) { copyFrom(o); }
    ObjList(ObjList&& o) noexcept { swap(o); }
    ~ObjList() { clear(); }

    ObjList& operator=(const ObjList& o)
    {
        if (this != &o) {
            ObjList tmp(o);
            swap(tmp);
        }
        return *this;
    }
    ObjList& operator=(ObjList&& o) noexcept
    {
        if (this != &o) {
            clear();
            swap(o);
        }
        return *this;
    }

    // Deletes every item and frees the slot array; count and capacity become 0.
    void clear()
    {
        for (int i = 0; i < m_count; i++)
            delete m_items[i];
        delete[] m_items;
        m_items = nullptr;
        m_count = 0;
        m_capacity = 0;
    }

    // Appends a copy of v.
    void add(const T& v) { ins(v, m_count); }

    // Inserts a copy of v before item i; i >= len() appends, i < 0 inserts at 0.
    void ins(const T& v, int i)
    {
        T* item = new T(v); // copied first: v may be an item of this list
        grow();
        if (i > m_count)
            i = m_count;
        if (i < 0)
            i = 0;
        std::memmove(m_items + i + 1, m_items + i, sizeof(T*) * (m_count - i));
        m_items[i] = item;
        m_count++;
    }

    // Deletes item i; nothing when i is out of range. Deleting the last
    // remaining item frees the slot array.
    void del(int i)
    {
        if (i < 0 || i >= m_count)
            return;
        T* item = m_items[i];
        std::memmove(m_items + i, m_items + i + 1, sizeof(T*) * (m_count - i - 1));
        m_count--;
        m_items[m_count] = nullptr;
        delete item;
        if (m_count == 0)
            clear();
    }

    // Item i, or null when i is out of range.
    T* get(int i) const { return i >= 0 && i < m_count ? m_items[i] : nullptr; }

    int len() const { return m_count; }

    // Item i; the caller keeps i within 0..len()-1.
    T& operator[](int i) { return *m_items[i]; }
    const T& operator[](int i) const { return *m_items[i]; }

private:
    static constexpr int kGrowBy = 32;

    // Makes room for one more item: 32 slots at first, then 32 more each time
    // the list is full.
    void grow()
    {
        if (m_count < m_capacity)
            return;
        T** items = new T*[m_capacity + kGrowBy]();
        if (m_count > 0)
            std::memcpy(items, m_items, sizeof(T*) * m_count);
        delete[] m_items;
        m_items = items;
        m_capacity += kGrowBy;
    }

    void copyFrom(const ObjList& o)
    {
        for (int i = 0; i < o.m_count; i++)
            add(*o.m_items[i]);
    }

    void swap(ObjList& o) noexcept
    {
        std::swap(m_count, o.m_count);
        std::swap(m_capacity, o.m_capacity);
        std::swap(m_items, o.m_items);
    }

    int m_count = 0;
    int m_capacity = 0;
    T** m_items = nullptr;
};
