#pragma once

#include "foundation/Str.h"

#include <string_view>

// An immutable text shared by every holder of the same characters: a crawl
// stores millions of addresses and link names, and most of their parts
// (hosts, folders, file names, fragments, link texts) repeat from link to
// link. Each distinct text is kept once, process-wide, with a count of its
// holders, and goes when the last holder does. A handle is one pointer; the
// empty text holds nothing. Handles may be made, copied and dropped on any
// thread.
class SharedText {
public:
    SharedText() = default;
    SharedText(const Str& text)
        : m_entry(intern(text))
    {
    }
    SharedText(const char* text);
    SharedText(const SharedText& other);
    SharedText(SharedText&& other) noexcept
        : m_entry(other.m_entry)
    {
        other.m_entry = nullptr;
    }
    ~SharedText() { release(m_entry); }

    SharedText& operator=(const SharedText& other);
    SharedText& operator=(SharedText&& other) noexcept;
    SharedText& operator=(const Str& text);
    SharedText& operator=(const char* text);
    // Characters up to a zero byte, as Str keeps them; no Str is made when
    // the text is already shared.
    SharedText& operator=(std::string_view text);

    void clear();

    // The text; it stays valid while this handle holds it unchanged.
    const Str& str() const;
    operator const Str&() const { return str(); }
    explicit operator const char*() const { return str(); }

    int len() const { return str().len(); }
    int operator[](int i) const { return str()[i]; }
    int cmp(const Str& s) const { return str().cmp(s); }
    int cmp(const char* s) const { return str().cmp(s); }
    int icmp(const Str& s) const { return str().icmp(s); }
    int ncmp(const Str& s, int n) const { return str().ncmp(s, n); }
    int find(char c, int start = 0) const { return str().find(c, start); }
    int findr(char c, int start = -1) const { return str().findr(c, start); }
    void substr(int off, int n, Str& out) const { str().substr(off, n, out); }
    void substr(int off, Str& out) const { str().substr(off, out); }
    const char* c_str() const { return str(); }
    friend bool operator==(const SharedText& a, const char* b) { return a.str().cmp(b) == 0; }
    friend bool operator==(const SharedText& a, const Str& b) { return a.str().cmp(b) == 0; }
    friend bool operator==(const SharedText& a, const SharedText& b)
    {
        return a.m_entry == b.m_entry || a.str().cmp(b.str()) == 0;
    }

    // The shared text's address: equal for equal texts while both are held.
    const void* identity() const { return m_entry; }
    // Whether both hold the very same shared text (so also equal texts).
    bool sameEntry(const SharedText& other) const { return m_entry == other.m_entry; }

    // Distinct texts held now, process-wide (for tests and measurements).
    static long long distinctCount();

    struct Entry; // the shared text and its count of holders
    static void releaseEntry(Entry* entry) { release(entry); }

private:
    static std::string_view view(const Str& text) { return { text, static_cast<size_t>(text.len()) }; }
    static Entry* intern(const Str& text);
    static Entry* intern(std::string_view text);
    static Entry* internShared(std::string_view text, size_t hash);
    static Entry* makeEntry(std::string_view text, size_t hash);
    static void freeEntry(Entry* entry);
    static void release(Entry* entry);

    Entry* m_entry = nullptr;
};
