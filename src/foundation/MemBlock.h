#pragma once

#include <string_view>

class Str;

// MemBlock: a growable byte buffer with a read cursor, and the binary encodings
// every record of Trellisway is built from:
// - integers of 1, 2 or 4 bytes, least significant byte first (any width other
//   than 1 or 2 means 4); reading sign-extends into int, zero-extends into unsigned;
// - counted strings: one length byte when the length is below 255, otherwise
//   the byte 255 and a 4-byte length; then the characters without terminator.
//
// Appending never moves the cursor; reading never changes the length. A read
// that would pass the end returns -1, reads nothing and leaves the cursor where
// it was. Capacity grows by a quarter (at least to what is needed), so building
// a large record makes a logarithmic number of copies. A length beyond the int
// range ends the process rather than corrupting memory.
class MemBlock {
public:
    MemBlock();
    MemBlock(const void* p, int n);
    ~MemBlock();
    MemBlock(const MemBlock&) = delete;
    MemBlock& operator=(const MemBlock&) = delete;

    void clear(); // frees the data; length, capacity and cursor become 0
    void size(int n); // capacity at least n; content and length unchanged
    void set(const void* p, int n); // clear, append n bytes, cursor 0

    // Appending; nothing for a null p or n <= 0.
    void cat(const void* p, int n);
    void cat(int v, int width);
    void cat(unsigned v, int width);
    void cat(const Str& s);

    // Reading at the cursor: 0 on success, -1 when the data ends early.
    int get(void* dst, int n); // 0 without reading for a null dst or n <= 0
    int get(int& v, int width); // v unchanged on failure
    int get(unsigned& v, int width);
    int get(Str& s); // s is empty after a failure
    // The same string's bytes, in place: valid until the block changes.
    int get(std::string_view& text);

    void getstart() { m_cursor = 0; }
    int len() const { return m_len; }
    // The first byte, or null when the block is empty.
    char* getAddr() { return m_len > 0 ? m_data : nullptr; }
    const char* getAddr() const { return m_len > 0 ? m_data : nullptr; }

private:
    void init();
    int readUnsigned(unsigned& v, int width);

    int m_len; // bytes held
    int m_cap; // bytes allocated
    char* m_data; // owned bytes, null when none
    int m_cursor; // offset of the next byte get reads
};
