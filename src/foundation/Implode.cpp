#include "foundation/ImplodeCodec.h"
#include "foundation/ImplodeFormat.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

using namespace ImplodeFormat;

namespace {

// Input is read into a window that keeps the largest dictionary's worth of
// history in front of a chunk of new data, and enough look-ahead for one block
// of the parser plus the longest match starting at its last position.
constexpr int kHistory = kMaxDictionarySize;
constexpr int kInputChunk = 32768;
constexpr int kBlock = 4096;
constexpr int kLookahead = kBlock + kMaxMatch + 16;
constexpr int kCompareSlack = 8; // match lengths are measured eight bytes at a time
constexpr int kWindowCapacity = kHistory + kInputChunk + kLookahead;

constexpr int kHash3Bits = 13;
// The output buffer holds at least one block's worth of codes (at most 30 bits
// an item) besides what is already in it.
constexpr int kMaxBlockOutput = kBlock * 30 / 8 + 8;
constexpr int kOutputSize = 2 * kMaxBlockOutput;

// Match finder effort: a search stops after kMaxChain candidates or at a match
// of kNiceLength bytes, which the parser then takes as it is.
constexpr int kMaxChain = 24;
constexpr int kNiceLength = 28;
// Inside a match of kSkipLength bytes or more, the positions up to its last
// byte are not searched along the hash chains: walking a chain is a series of
// dependent loads and hard-to-predict branches, and matches starting there
// rarely pay. They still get the nearest 2-byte candidate, which follows the
// match along.
constexpr int kSkipLength = 14;

// Prices stay below 2^31: kUnreached, and kFarBits plus any price of a block.
constexpr uint32_t kUnreached = 0x7FFFFFFFu;
constexpr uint32_t kFarBits = 0x20000000u; // added to a price, never the cheapest

// One code word of at most 32 bits in stream order.
struct Bits {
    uint32_t bits = 0;
    int count = 0;
};

// Parser state for the positions of a block: the cheapest known way to reach
// each in bits, and the last item on that way as length << 16 | distance
// (length 1 for a literal).
constexpr int kBlockReach = kBlock + kMaxMatch + 1;
struct Parse {
    uint32_t price[kBlockReach];
    uint32_t last[kBlockReach];
    uint16_t next[kBlockReach]; // filled when tracing the chosen way forward
};

struct ImplodeWork {
    unsigned char window[kWindowCapacity + kCompareSlack];
    // The low 16 bits of the stream offset of the most recent position with
    // each 2-byte value and with each 3-byte hash. The dictionary reaches back
    // at most 4096 bytes, so the distance is the difference modulo 2^16; a
    // stale entry only costs a comparison, as every candidate is checked
    // against the data.
    uint16_t head2[1 << 16];
    uint16_t head3[1 << kHash3Bits];
    // For the position p (modulo the history size), the distance back to the
    // previous position with the same 3-byte hash, modulo 2^16.
    uint16_t prev[kHistory];
    unsigned char output[kOutputSize];
    // Flag and code of every literal.
    Bits literal[256];
    // Match flag, length code and extra bits for every length 2..519.
    Bits lengthBits[kEndOfData + 1];
    // lengthBits[n].count, compact for the parser's inner loop, and as 32-bit
    // values for its vector form; with room for lanes past the longest length.
    uint8_t lengthCost[kEndOfData + 4];
    uint32_t lengthCost32[kEndOfData + 4];
    // Bits of a literal (flag included) and of a distance code with its low bits.
    uint32_t literalBits[256];
    uint32_t longDistanceBits[kDistanceSymbols];
    uint32_t shortDistanceBits[kMaxDictionarySize >> kShortMatchDistanceBits];
    Parse parse;
};

// Hash of the three bytes at p. On little-endian machines one 4-byte load
// serves (the fourth byte is masked off; the window has slack after its data).
inline uint32_t hash3(const unsigned char* p)
{
    uint32_t v;
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(&v, p, 4);
        v &= 0xFFFFFFu;
    } else {
        v = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16;
    }
    return (v * 2654435761u) >> (32 - kHash3Bits);
}

inline uint32_t load16(const unsigned char* p)
{
    uint16_t v;
    std::memcpy(&v, p, 2);
    return v;
}

// The two bytes at p as a table index (in either byte order).
inline uint32_t key2(const unsigned char* p)
{
    return load16(p);
}

inline uint32_t load32(const unsigned char* p)
{
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

// The mask that keeps the first n bytes of a load32 value.
constexpr uint32_t firstBytes(int n)
{
    return std::endian::native == std::endian::little ? 0xFFFFFFFFu >> (8 * (4 - n))
                                                      : 0xFFFFFFFFu << (8 * (4 - n));
}

// All ones when the condition holds, else zero: a selection without a branch.
inline uint32_t choose(bool condition)
{
    return 0u - static_cast<uint32_t>(condition);
}

inline uint64_t load64(const unsigned char* p)
{
    uint64_t v;
    std::memcpy(&v, p, 8);
    return v;
}

// Length of the common prefix of a and b, at most limit; both may be read up
// to limit rounded up to a multiple of eight.
inline int commonLength(const unsigned char* a, const unsigned char* b, int limit)
{
    int n = 0;
    if constexpr (std::endian::native == std::endian::little) {
        while (n < limit) {
            uint64_t diff = load64(a + n) ^ load64(b + n);
            if (diff != 0) {
                n += __builtin_ctzll(diff) >> 3; // the lowest differing byte comes first
                return n < limit ? n : limit;
            }
            n += 8;
        }
        return limit;
    }
    while (n < limit && a[n] == b[n]) {
        ++n;
    }
    return n;
}

class Imploder {
public:
    Imploder(ImplodeWork& work, ImplodeReadFn read, ImplodeWriteFn write, void* param, int literalMode,
        int dictionaryBits)
        : m_w(work)
        , m_read(read)
        , m_write(write)
        , m_param(param)
        , m_literalMode(literalMode)
        , m_dictionaryBits(dictionaryBits)
        , m_dictionarySize(64 << dictionaryBits)
    {
    }

    int run();

private:
    void buildCostTables();
    int fillWindow();
    void insert(int index);
    int parseBlock(int pos, int size);
    template <bool kSteady> int parseBlockAs(int pos, int size);
    void putBits(uint32_t bits, int count);
    int putItems(int pos, int end);
    int writeOutput();
    int finish();

    ImplodeWork& m_w;
    ImplodeReadFn m_read;
    ImplodeWriteFn m_write;
    void* m_param;
    int m_literalMode;
    int m_dictionaryBits;
    int m_dictionarySize;

    uint64_t m_base = 0; // stream offset of window[0]
    int m_avail = 0; // bytes held in the window
    bool m_endOfInput = false;

    uint64_t m_bitBuf = 0;
    int m_bitCount = 0;
    int m_outLen = 0;
};

void Imploder::buildCostTables()
{
    for (int symbol = 0; symbol < kLengthSymbols; ++symbol) {
        const CodeWord& word = lengthCode()[symbol];
        for (int extra = 0; extra < (1 << kLengthExtra[symbol]); ++extra) {
            Bits& b = m_w.lengthBits[kLengthBase[symbol] + extra];
            b.bits = 1u | (uint32_t(word.bits) << 1) | (uint32_t(extra) << (1 + word.length));
            b.count = 1 + word.length + kLengthExtra[symbol];
            m_w.lengthCost[kLengthBase[symbol] + extra] = static_cast<uint8_t>(b.count);
            m_w.lengthCost32[kLengthBase[symbol] + extra] = static_cast<uint32_t>(b.count);
        }
    }
    for (int c = 0; c < 256; ++c) {
        const CodeWord& word = literalCode()[c];
        m_w.literal[c] = m_literalMode == kBinaryLiterals
            ? Bits { static_cast<uint32_t>(c) << 1, 9 }
            : Bits { static_cast<uint32_t>(word.bits) << 1, 1 + word.length };
        m_w.literalBits[c] = static_cast<uint32_t>(m_w.literal[c].count);
    }
    for (int symbol = 0; symbol < kDistanceSymbols; ++symbol) {
        m_w.longDistanceBits[symbol] = distanceCode()[symbol].length + m_dictionaryBits;
        m_w.shortDistanceBits[symbol] = distanceCode()[symbol].length + kShortMatchDistanceBits;
    }
    // Distances beyond the reach of a length-2 match.
    for (int code = kDistanceSymbols; code < (kMaxDictionarySize >> kShortMatchDistanceBits); ++code) {
        m_w.shortDistanceBits[code] = kFarBits;
    }
}

int Imploder::fillWindow()
{
    while (m_avail < kWindowCapacity && !m_endOfInput) {
        int want = kWindowCapacity - m_avail;
        int got = m_read(m_w.window + m_avail, want, m_param);
        if (got < 0) {
            return kImplodeReadError;
        }
        if (got == 0) {
            m_endOfInput = true;
        } else {
            m_avail += got < want ? got : want;
        }
    }
    return kImplodeOk;
}

// Enters the position at window index i in the hash tables without searching it.
void Imploder::insert(int i)
{
    const unsigned char* p = m_w.window + i;
    const uint16_t tag = static_cast<uint16_t>(m_base + static_cast<uint64_t>(i));
    if (i + 2 < m_avail) {
        uint16_t& head = m_w.head3[hash3(p)];
        m_w.prev[i & (kHistory - 1)] = static_cast<uint16_t>(tag - head);
        head = tag;
    }
    if (i + 1 < m_avail) {
        m_w.head2[key2(p)] = tag;
    }
}

int Imploder::parseBlock(int pos, int size)
{
    const uint64_t streamPos = m_base + static_cast<uint64_t>(pos);
    if (streamPos >= static_cast<uint64_t>(m_dictionarySize) && m_avail - pos >= size + kMaxMatch) {
        return parseBlockAs<true>(pos, size);
    }
    return parseBlockAs<false>(pos, size);
}

// Chooses the cheapest sequence of literals and matches, in coded bits, for the
// `size` bytes at window index pos (the codes are fixed, so the price of every
// choice is exact), and sends it. Every position is searched (along the
// chains only outside long matches, see kSkipLength) and entered in the hash
// tables on the way. A match of kNiceLength bytes or more ends the
// block early and is taken whole. Returns the number of bytes consumed, or a
// negative result code. In a steady block the whole dictionary lies behind
// every position and the longest match fits ahead of each, which spares the
// per-position limits.
template <bool kSteady> int Imploder::parseBlockAs(int pos, int size)
{
    uint32_t* const price = m_w.parse.price;
    uint32_t* const last = m_w.parse.last;
    uint16_t* const next = m_w.parse.next;
    const unsigned char* const window = m_w.window;
    const uint8_t* const lengthCost = m_w.lengthCost;
    [[maybe_unused]] const uint32_t* const lengthCost32 = m_w.lengthCost32;
    const uint32_t* const literalBits = m_w.literalBits;
    const uint32_t* const longDistanceBits = m_w.longDistanceBits;
    const uint32_t* const shortDistanceBits = m_w.shortDistanceBits;
    uint16_t* const head2 = m_w.head2;
    uint16_t* const head3 = m_w.head3;
    uint16_t* const prev = m_w.prev;
    const int dictionaryBits = m_dictionaryBits;
    const int dictionarySize = m_dictionarySize;
    const int avail = m_avail;

    // Distances reach back to the start of the stream at most.
    const uint64_t streamPos = m_base + static_cast<uint64_t>(pos);
    const int history
        = streamPos < static_cast<uint64_t>(dictionarySize) ? static_cast<int>(streamPos) : dictionarySize;
    uint16_t tag = static_cast<uint16_t>(streamPos);

    // Offers reach at most kNiceLength - 1 bytes ahead (a longer match ends the
    // block), so only that far is cleared in advance, one more each step. (An
    // offer's lanes past its last length write back what they read.)
    price[0] = 0;
    for (int j = 1; j < kNiceLength; ++j) {
        price[j] = kUnreached;
    }

    int end = size;
    int searchFrom = 0; // the first position whose chains are walked again
    for (int i = 0; i < end; ++i, ++tag) {
        price[i + kNiceLength] = kUnreached;
        const int index = pos + i;
        const unsigned char* const here = window + index;
        const uint32_t cost = price[i];
        const uint32_t literal = cost + literalBits[here[0]];
        {
            const uint32_t oldBits = price[i + 1];
            const uint32_t oldLast = last[i + 1];
            const bool better = literal < oldBits;
            price[i + 1] = better ? literal : oldBits;
            last[i + 1] = better ? 1u << 16 : oldLast;
        }
        int limit = kMaxMatch;
        int lowest = index - dictionarySize; // window index of the farthest candidate
        if constexpr (!kSteady) {
            limit = avail - index;
            if (limit < kMinMatch) {
                continue;
            }
            if (limit > kMaxMatch) {
                limit = kMaxMatch;
            }
            if (history + i < dictionarySize) {
                lowest = index - history - i;
            }
        }
        uint32_t* const p = price + i;
        uint32_t* const l = last + i;
        // Offers lengths [from, to] of the match at `distance`, whose distance
        // code and the price so far add up to base (firstBase for length
        // `from`, which differs for length 2 and its short distance code).
        auto offer = [&](int from, int to, uint32_t firstBase, uint32_t base, uint32_t distance) {
            // Most ranges are short: the first four lengths are done without
            // branches, which would be mispredicted often, the rest in a loop.
            int length = from;
#if defined(__SSE2__)
            {
                // Prices stay below 2^31, so signed comparisons serve.
                const __m128i bits
                    = _mm_add_epi32(_mm_setr_epi32(static_cast<int>(firstBase), static_cast<int>(base),
                                        static_cast<int>(base), static_cast<int>(base)),
                        _mm_loadu_si128(reinterpret_cast<const __m128i*>(lengthCost32 + from)));
                const __m128i oldBits = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + from));
                const __m128i inRange
                    = _mm_cmpgt_epi32(_mm_set1_epi32(to - from + 1), _mm_setr_epi32(0, 1, 2, 3));
                const __m128i better = _mm_and_si128(_mm_cmpgt_epi32(oldBits, bits), inRange);
                _mm_storeu_si128(reinterpret_cast<__m128i*>(p + from),
                    _mm_or_si128(_mm_and_si128(better, bits), _mm_andnot_si128(better, oldBits)));
                const __m128i items = _mm_add_epi32(
                    _mm_set1_epi32(static_cast<int>(static_cast<uint32_t>(from) << 16 | distance)),
                    _mm_setr_epi32(0, 1 << 16, 2 << 16, 3 << 16));
                const __m128i oldLast = _mm_loadu_si128(reinterpret_cast<const __m128i*>(l + from));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(l + from),
                    _mm_or_si128(_mm_and_si128(better, items), _mm_andnot_si128(better, oldLast)));
                length += 4;
            }
#else
            for (int k = 0; k < 4; ++k, ++length) {
                const uint32_t bits = (k == 0 ? firstBase : base) + lengthCost[length];
                const uint32_t oldBits = p[length];
                const uint32_t oldLast = l[length];
                const uint32_t better = choose((bits < oldBits) & (length <= to));
                p[length] = (bits & better) | (oldBits & ~better);
                l[length] = ((static_cast<uint32_t>(length) << 16 | distance) & better) | (oldLast & ~better);
            }
#endif
            for (; length <= to; ++length) {
                const uint32_t bits = base + lengthCost[length];
                if (bits < p[length]) {
                    p[length] = bits;
                    l[length] = static_cast<uint32_t>(length) << 16 | distance;
                }
            }
        };

        // The nearest position sharing the first two bytes gives the cheapest
        // match of length 2 and the first candidate for longer ones.
        int longest = 1;
        int found = 0; // distance of a match of kNiceLength or more
        const uint32_t k2 = key2(here);
        const int c2 = index - static_cast<uint16_t>(tag - head2[k2]);
        head2[k2] = tag;
        if (c2 >= lowest && c2 < index && load16(window + c2) == load16(here)) {
            longest = commonLength(here, window + c2, limit);
            const int distance = index - c2;
            if (longest >= kNiceLength) {
                found = distance;
            } else {
                // Length 2 takes a short distance code; farther ones price
                // beyond any real offer.
                offer(2, longest, cost + shortDistanceBits[(distance - 1) >> kShortMatchDistanceBits],
                    cost + longDistanceBits[(distance - 1) >> dictionaryBits], distance);
            }
        }

        if (kSteady || limit >= 3) {
            uint16_t& head = head3[hash3(here)];
            const uint16_t step = static_cast<uint16_t>(tag - head);
            prev[index & (kHistory - 1)] = step;
            head = tag;
            // Without a 2-byte match within reach there is no longer one either.
            if (longest >= 2 && found == 0 && longest < limit && i >= searchFrom) {
                // Walk nearest first. A link from a stale or empty entry leads to
                // this position itself (examined again, harmlessly) or beyond
                // the dictionary (the end of the walk).
                ptrdiff_t c = index - step;
                int chain = kMaxChain;
                bool more = step != 0 && c >= lowest;
                // Measures the candidate at window index c; offers it when it
                // is longer than the longest so far. False ends the walk.
                auto consider = [&](ptrdiff_t c) {
                    int length = commonLength(here, window + c, limit);
                    if (length <= longest) {
                        return true;
                    }
                    const int distance = static_cast<int>(index - c);
                    if (length >= kNiceLength) {
                        found = distance;
                        longest = length;
                        return false;
                    }
                    const uint32_t base = cost + longDistanceBits[(distance - 1) >> dictionaryBits];
                    offer(longest < 3 ? 3 : longest + 1, length, base, base, distance);
                    longest = length;
                    return length < limit;
                };
                auto advance = [&]() {
                    c -= prev[c & (kHistory - 1)];
                    more = (--chain != 0) & (c >= lowest);
                };
                if (longest == 2) {
                    // The nearest match of three bytes or more.
                    const uint32_t want = load32(here) & firstBytes(3);
                    while (more && (load32(window + c) & firstBytes(3)) != want) {
                        advance();
                    }
                    if (more && consider(c)) {
                        advance();
                    } else {
                        more = false;
                    }
                }
                // Each candidate must beat the longest so far, so the four
                // bytes ending at that length are compared first.
                while (more) {
                    const unsigned char* const probe = window + (longest - 3);
                    const uint32_t want = load32(here + longest - 3);
                    do {
                        if (load32(probe + c) == want) {
                            break;
                        }
                        advance();
                    } while (more);
                    if (!more) {
                        break;
                    }
                    if (consider(c)) {
                        advance();
                    } else {
                        more = false;
                    }
                }
            }
        }

        if (longest >= kSkipLength) {
            searchFrom = i + longest - 1;
        }
        if (found != 0) {
            // Take the long match whole: it ends the block, and the positions it
            // covers are only entered in the hash tables.
            end = i + longest;
            last[end] = static_cast<uint32_t>(longest) << 16 | static_cast<uint32_t>(found);
            for (int j = i + 1; j < end; ++j) {
                insert(pos + j);
            }
            break;
        }
    }

    // Trace the cheapest way back from the end, then send it forwards.
    for (int j = end; j > 0;) {
        int from = j - static_cast<int>(last[j] >> 16);
        next[from] = static_cast<uint16_t>(j);
        j = from;
    }
    if (int r = putItems(pos, end)) {
        return -r;
    }
    return end;
}

void Imploder::putBits(uint32_t bits, int count)
{
    m_bitBuf |= static_cast<uint64_t>(bits) << m_bitCount;
    m_bitCount += count;
    if (m_bitCount >= 32) {
        unsigned char* out = m_w.output + m_outLen;
        for (int k = 0; k < 4; ++k) {
            out[k] = static_cast<unsigned char>(m_bitBuf >> (8 * k));
        }
        m_outLen += 4;
        m_bitBuf >>= 32;
        m_bitCount -= 32;
    }
}

int Imploder::writeOutput()
{
    if (m_outLen > 0) {
        if (m_write(m_w.output, m_outLen, m_param) != 0) {
            return kImplodeWriteError;
        }
        m_outLen = 0;
    }
    return kImplodeOk;
}

int Imploder::putItems(int pos, int end)
{
    // A block codes into at most kMaxBlockOutput bytes; make room for it first.
    if (m_outLen > kOutputSize - kMaxBlockOutput) {
        if (int r = writeOutput()) {
            return r;
        }
    }
    const uint32_t* const last = m_w.parse.last;
    const uint16_t* const next = m_w.parse.next;
    const int low = m_dictionaryBits;
    const CodeTable<kDistanceSymbols>& distanceWords = distanceCode();
    for (int j = 0; j < end; j = next[j]) {
        // Both codes are worked out and one is chosen: whether an item is a
        // literal or a match follows no pattern a branch predictor could use.
        const uint32_t item = last[next[j]];
        const uint32_t length = item >> 16;
        const Bits& literal = m_w.literal[m_w.window[pos + j]];
        // Length and distance together take at most 30 bits.
        const Bits& code = m_w.lengthBits[length];
        const uint32_t d = (item - 1) & 0xFFFF;
        const int lowBits = low - static_cast<int>(length == 2) * (low - kShortMatchDistanceBits);
        const CodeWord& word = distanceWords[(d >> lowBits) & (kDistanceSymbols - 1)];
        const uint32_t distanceBits = word.bits | ((d & ((1u << lowBits) - 1)) << word.length);
        const uint32_t matchBits = code.bits | distanceBits << code.count;
        const int matchCount = code.count + word.length + lowBits;
        const uint32_t isLiteral = choose(length == 1);
        putBits((literal.bits & isLiteral) | (matchBits & ~isLiteral),
            static_cast<int>((static_cast<uint32_t>(literal.count) & isLiteral)
                | (static_cast<uint32_t>(matchCount) & ~isLiteral)));
    }
    return kImplodeOk;
}

int Imploder::finish()
{
    const Bits& end = m_w.lengthBits[kEndOfData];
    putBits(end.bits, end.count);
    // Whole bytes of the bits left, the last padded with zero bits.
    for (; m_bitCount > 0; m_bitCount -= 8) {
        m_w.output[m_outLen++] = static_cast<unsigned char>(m_bitBuf);
        m_bitBuf >>= 8;
    }
    return writeOutput();
}

int Imploder::run()
{
    buildCostTables();
    m_w.output[0] = static_cast<unsigned char>(m_literalMode);
    m_w.output[1] = static_cast<unsigned char>(m_dictionaryBits);
    m_outLen = 2;

    int pos = 0;
    for (;;) {
        if (!m_endOfInput && m_avail - pos < kLookahead) {
            // Keep at least kHistory bytes before pos and refill the rest. The
            // window moves by whole multiples of kHistory, so that a window
            // index modulo kHistory is also the stream offset modulo kHistory.
            int shift = (pos - kHistory) & ~(kHistory - 1);
            if (shift > 0) {
                std::memmove(m_w.window, m_w.window + shift, m_avail - shift);
                m_avail -= shift;
                m_base += shift;
                pos -= shift;
            }
            if (int r = fillWindow()) {
                return r;
            }
        }
        if (pos >= m_avail) {
            break;
        }
        int size = m_avail - pos < kBlock ? m_avail - pos : kBlock;
        int consumed = parseBlock(pos, size);
        if (consumed < 0) {
            return -consumed;
        }
        pos += consumed;
    }

    return finish();
}

} // namespace

int implode(ImplodeReadFn read, ImplodeWriteFn write, void* param, const ImplodeOptions& options)
{
    if (options.literalMode != kBinaryLiterals && options.literalMode != kAsciiLiterals) {
        return kImplodeBadOptions;
    }
    int dictionaryBits = 0;
    for (int bits = kMinDictionaryBits; bits <= kMaxDictionaryBits; ++bits) {
        if (options.dictionarySize == (64 << bits)) {
            dictionaryBits = bits;
        }
    }
    if (dictionaryBits == 0) {
        return kImplodeBadOptions;
    }
    // Value-initialised: the hash tables start empty and the comparison slack
    // past the data is defined.
    std::unique_ptr<ImplodeWork> work(new (std::nothrow) ImplodeWork());
    if (!work) {
        return kImplodeNoMemory;
    }
    Imploder imploder(*work, read, write, param, options.literalMode, dictionaryBits);
    return imploder.run();
}
