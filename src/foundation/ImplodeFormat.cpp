#include "foundation/ImplodeFormat.h"

#include <cstddef>

namespace ImplodeFormat {
namespace {

    // Code lengths in packed form: each byte is one run of equal lengths, the low
    // four bits being the length and the high four bits the run length minus one.
    constexpr uint8_t kPackedLiteralLengths[] = { 11, 124, 8, 7, 28, 7, 188, 13, 76, 4, 10, 8, 12, 10, 12, 10,
        8, 23, 8, 9, 7, 6, 7, 8, 7, 6, 55, 8, 23, 24, 12, 11, 7, 9, 11, 12, 6, 7, 22, 5, 7, 24, 6, 11, 9, 6,
        7, 22, 7, 11, 38, 7, 9, 8, 25, 11, 8, 11, 9, 12, 8, 12, 5, 38, 5, 38, 5, 11, 7, 5, 6, 21, 6, 10, 53,
        8, 7, 24, 10, 27, 44, 253, 253, 253, 252, 252, 252, 13, 12, 45, 12, 45, 12, 61, 12, 45, 44, 173 };
    constexpr uint8_t kPackedLengthLengths[] = { 2, 35, 36, 53, 38, 23 };
    constexpr uint8_t kPackedDistanceLengths[] = { 2, 20, 53, 230, 247, 151, 248 };

    // Expands the packed lengths and assigns the inverted canonical code words,
    // bit-reversed so that the first bit to send is bit 0.
    template <int N, size_t P> constexpr CodeTable<N> buildCode(const uint8_t (&packed)[P])
    {
        uint8_t lengths[N] = {};
        int symbol = 0;
        for (uint8_t run : packed) {
            for (int i = 0; i <= (run >> 4); ++i) {
                lengths[symbol++] = run & 15;
            }
        }
        int count[16] = {};
        for (int s = 0; s < N; ++s) {
            ++count[lengths[s]];
        }
        int next[16] = {};
        int code = 0;
        for (int len = 1; len < 16; ++len) {
            code = (code + count[len - 1]) << 1;
            next[len] = code;
        }
        CodeTable<N> table {};
        for (int s = 0; s < N; ++s) {
            int len = lengths[s];
            int word = ~next[len]++ & ((1 << len) - 1);
            int reversed = 0;
            for (int i = 0; i < len; ++i) {
                reversed |= ((word >> (len - 1 - i)) & 1) << i;
            }
            table[s].bits = static_cast<uint16_t>(reversed);
            table[s].length = static_cast<uint8_t>(len);
        }
        return table;
    }

    constexpr CodeTable<kLiteralSymbols> kLiteralCode = buildCode<kLiteralSymbols>(kPackedLiteralLengths);
    constexpr CodeTable<kLengthSymbols> kLengthCode = buildCode<kLengthSymbols>(kPackedLengthLengths);
    constexpr CodeTable<kDistanceSymbols> kDistanceCode = buildCode<kDistanceSymbols>(kPackedDistanceLengths);

} // namespace

const CodeTable<kLiteralSymbols>& literalCode()
{
    return kLiteralCode;
}
const CodeTable<kLengthSymbols>& lengthCode()
{
    return kLengthCode;
}
const CodeTable<kDistanceSymbols>& distanceCode()
{
    return kDistanceCode;
}

} // namespace ImplodeFormat
