#pragma once

#include <array>
#include <cstdint>

// The fixed parameters and code tables of the implode format.
//
// A stream is two header bytes (literal mode 0 or 1, then the dictionary size
// as 4, 5 or 6 for 1024, 2048 or 4096 bytes) followed by a bit stream taken
// from each byte starting at its least significant bit. Each item starts with
// one bit: 0 for a literal, 1 for a match. A literal is the byte itself in
// 8 bits (binary mode) or its literal code (ASCII mode). A match is a length
// code with its extra bits, then a distance code giving the high six bits of
// distance - 1, followed by its low bits in plain form (two bits for a match
// of length 2, otherwise as many bits as the dictionary size code). The length
// 519 marks the end of the data; the rest of the last byte is padding.
//
// The three codes are fixed prefix codes. Each is described by its code
// lengths; the bit strings are the canonical code for those lengths (shorter
// codes first, equal lengths in symbol order) with every bit inverted, sent
// first bit first.
namespace ImplodeFormat {

constexpr int kBinaryLiterals = 0;
constexpr int kAsciiLiterals = 1;
constexpr int kMinDictionaryBits = 4;
constexpr int kMaxDictionaryBits = 6;
constexpr int kMaxDictionarySize = 64 << kMaxDictionaryBits; // 4096

constexpr int kMinMatch = 2;
constexpr int kMaxMatch = 518;
constexpr int kEndOfData = 519;
constexpr int kShortMatchDistanceBits = 2; // low distance bits of a length-2 match
constexpr int kMaxShortMatchDistance = 64 << kShortMatchDistanceBits; // 256

constexpr int kLiteralSymbols = 256;
constexpr int kLengthSymbols = 16;
constexpr int kDistanceSymbols = 64;
constexpr int kMaxLiteralCodeBits = 13;
constexpr int kMaxLengthCodeBits = 7;
constexpr int kMaxDistanceCodeBits = 8;

// Match lengths: symbol s stands for kLengthBase[s] plus kLengthExtra[s] plain bits.
constexpr std::array<uint16_t, kLengthSymbols> kLengthBase
    = { 3, 2, 4, 5, 6, 7, 8, 9, 10, 12, 16, 24, 40, 72, 136, 264 };
constexpr std::array<uint8_t, kLengthSymbols> kLengthExtra
    = { 0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8 };

// One prefix code word, with its bits in stream order: the first bit to send is bit 0.
struct CodeWord {
    uint16_t bits = 0;
    uint8_t length = 0;
};

template <int N> using CodeTable = std::array<CodeWord, N>;

const CodeTable<kLiteralSymbols>& literalCode();
const CodeTable<kLengthSymbols>& lengthCode();
const CodeTable<kDistanceSymbols>& distanceCode();

} // namespace ImplodeFormat
