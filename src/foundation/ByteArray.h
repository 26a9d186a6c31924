#pragma once

// ByteArray: a growable array of raw bytes. Its capacity is always a multiple
// of 16 and grows to exactly what an append needs, rounded up. Copies copy the
// bytes. A length beyond the int range ends the process rather than corrupting
// memory.
class ByteArray {
public:
    ByteArray();
    ByteArray(const ByteArray& o);
    ByteArray& operator=(const ByteArray& o);
    ~ByteArray();

    void clear(); // frees the bytes; length and capacity become 0
    void copyFrom(const ByteArray& o); // clear, then append o's bytes
    void append(const void* p, int n); // nothing for a null p or n <= 0
    // Removes n bytes at pos when pos >= 0, n > 0 and pos + n <= len(); otherwise nothing.
    void remove(int pos, int n);

    int len() const { return m_len; }
    int capacity() const { return m_cap; }
    // The first byte, or null when no bytes were ever allocated.
    unsigned char* getAddr() { return m_data; }
    const unsigned char* getAddr() const { return m_data; }

protected:
    void init();
    void realloc(int n); // capacity at least n, rounded up to a multiple of 16

private:
    int m_len; // bytes held
    int m_cap; // bytes allocated, a multiple of 16
    unsigned char* m_data; // owned bytes, null when none
};
