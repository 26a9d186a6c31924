#pragma once

#include "foundation/ByteArray.h"

// Arrays of fixed-width numbers kept in one ByteArray, in machine byte order:
// IntArray and UIntArray hold 4-byte elements, ShortArray and UShortArray
// 2-byte ones. All four behave alike; only the element type differs.
template <class T> class FixedArray {
public:
    int len() const { return m_bytes.len() / static_cast<int>(sizeof(T)); }

    // Element i; the caller keeps i within 0..len()-1.
    T& operator[](int i) { return elements()[i]; }
    T operator[](int i) const { return elements()[i]; }

    void add(T v) { m_bytes.append(&v, sizeof(T)); }

    // Removes element i; nothing when i is out of range.
    void del(int i)
    {
        if (i >= 0 && i < len())
            m_bytes.remove(i * static_cast<int>(sizeof(T)), sizeof(T));
    }

    // Index of the first element equal to v, or -1.
    int find(T v) const
    {
        const int n = len();
        for (int i = 0; i < n; i++)
            if (elements()[i] == v)
                return i;
        return -1;
    }

private:
    T* elements() { return reinterpret_cast<T*>(m_bytes.getAddr()); }
    const T* elements() const { return reinterpret_cast<const T*>(m_bytes.getAddr()); }

    ByteArray m_bytes;
};

class IntArray : public FixedArray<int> { };
class UIntArray : public FixedArray<unsigned int> { };
class ShortArray : public FixedArray<short> { };
class UShortArray : public FixedArray<unsigned short> { };
