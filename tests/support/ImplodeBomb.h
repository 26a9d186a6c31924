#pragma once

// Hand-made implode streams that unpack to far more than they take: the
// bytes of a prefix as literals, then its last byte repeated any number of
// times through matches of the longest length at distance 1. A few hundred
// kilobytes of stream stand for hundreds of megabytes of content, without
// the time it would take to compress that much.
#include "foundation/ImplodeFormat.h"

#include <cstdint>
#include <string>

class ImplodeBomb {
public:
    // The stream; `prefix` must not be empty.
    static std::string make(const std::string& prefix, uint64_t repeats)
    {
        ImplodeBomb out;
        out.m_bytes = std::string("\0\5", 2); // binary literals, 2048-byte dictionary
        for (unsigned char c : prefix)
            out.literal(c);
        for (; repeats >= ImplodeFormat::kMaxMatch; repeats -= ImplodeFormat::kMaxMatch)
            out.matchOfLastByte(ImplodeFormat::kMaxMatch);
        if (repeats >= 3)
            out.matchOfLastByte(static_cast<int>(repeats));
        else
            for (; repeats > 0; --repeats)
                out.literal(static_cast<unsigned char>(prefix.back()));
        out.length(ImplodeFormat::kEndOfData);
        return out.finish();
    }

private:
    void put(uint32_t value, int bits)
    {
        m_pending |= uint64_t(value) << m_count;
        m_count += bits;
        while (m_count >= 8) {
            m_bytes += static_cast<char>(m_pending & 0xFF);
            m_pending >>= 8;
            m_count -= 8;
        }
    }
    void literal(unsigned char c)
    {
        put(0, 1);
        put(c, 8);
    }
    void length(int value)
    {
        put(1, 1);
        for (int s = 0; s < ImplodeFormat::kLengthSymbols; ++s) {
            const int base = ImplodeFormat::kLengthBase[s];
            const int extra = ImplodeFormat::kLengthExtra[s];
            if (value >= base && value < base + (1 << extra) && base != 2) {
                const ImplodeFormat::CodeWord& word = ImplodeFormat::lengthCode()[s];
                put(word.bits, word.length);
                put(static_cast<uint32_t>(value - base), extra);
                return;
            }
        }
    }
    // A match of 3 or more bytes at distance 1 (distance code 0, then the
    // five low bits of a 2048-byte dictionary, all zero).
    void matchOfLastByte(int bytes)
    {
        length(bytes);
        const ImplodeFormat::CodeWord& word = ImplodeFormat::distanceCode()[0];
        put(word.bits, word.length);
        put(0, 5);
    }
    std::string finish()
    {
        if (m_count > 0)
            m_bytes += static_cast<char>(m_pending & 0xFF);
        return m_bytes;
    }

    std::string m_bytes;
    uint64_t m_pending = 0;
    int m_count = 0;
};
