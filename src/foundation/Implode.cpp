#include "foundation/ImplodeCodec.h"
#include "foundation/ImplodeFormat.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>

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

constexpr int kHash3Bits = 15;
constexpr int kOutputSize = 16384;
constexpr int kOutputFlushAt = kOutputSize - 16;

// Match finder effort: a search stops after kMaxChain candidates or at a match
// of kNiceLength bytes, which the parser then takes as it is.
constexpr int kMaxChain = 16;
constexpr int kNiceLength = 32;
constexpr int kMaxCandidates = kMaxChain + 2;

constexpr uint16_t kNoLink = 0xFFFF; // farther than any dictionary reaches
constexpr uint32_t kUnreached = 0xFFFFFFFFu;

// A match candidate: the nearest distance at which `length` bytes match.
struct Match {
    int length = 0;
    int distance = 0;
};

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
    // Most recent position + 1 of each 3-byte hash and of each 2-byte value;
    // 0 means none. Positions are stream offsets modulo 2^32; every candidate
    // is checked against the data, so a stale entry only costs a comparison.
    uint32_t head3[1 << kHash3Bits];
    uint32_t head2[1 << 16];
    // For a position p, the distance back to the previous position with the
    // same 3-byte hash, or kNoLink when none lies within the dictionary.
    uint16_t prev[kHistory];
    unsigned char output[kOutputSize];
    // Match flag, length code and extra bits for every length 2..519.
    Bits lengthBits[kEndOfData + 1];
    // lengthBits[n].count, compact for the parser's inner loop.
    uint8_t lengthCost[kEndOfData + 1];
    // Bits of a literal (flag included) and of a distance code with its low bits.
    int literalBits[256];
    int longDistanceBits[kDistanceSymbols];
    int shortDistanceBits[kDistanceSymbols];
    Parse parse;
    Match candidates[kMaxCandidates];
};

// Hash of the three bytes at p. On little-endian machines one 4-byte load
// serves (the fourth byte is masked off; the window has slack after its data).
uint32_t hash3(const unsigned char* p) {
    uint32_t v;
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(&v, p, 4);
        v &= 0xFFFFFFu;
    } else {
        v = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16;
    }
    return (v * 2654435761u) >> (32 - kHash3Bits);
}

uint64_t load64(const unsigned char* p) {
    uint64_t v;
    std::memcpy(&v, p, 8);
    return v;
}

// Length of the common prefix of a and b, at most limit; both may be read up
// to limit rounded up to a multiple of eight.
int commonLength(const unsigned char* a, const unsigned char* b, int limit) {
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
        : m_w(work), m_read(read), m_write(write), m_param(param), m_literalMode(literalMode),
          m_dictionaryBits(dictionaryBits), m_dictionarySize(64 << dictionaryBits) {}

    int run();

private:
    void buildCostTables();
    int fillWindow();
    void insertUpTo(uint64_t streamPos);
    int findCandidates(int pos);
    int parseBlock(int pos, int size);
    void putBits(uint32_t bits, int count);
    int flushOutput(bool all);
    int putLiteral(unsigned char c);
    int putMatch(int length, int distance);

    ImplodeWork& m_w;
    ImplodeReadFn m_read;
    ImplodeWriteFn m_write;
    void* m_param;
    int m_literalMode;
    int m_dictionaryBits;
    int m_dictionarySize;

    uint64_t m_base = 0; // stream offset of window[0]
    int m_avail = 0;     // bytes held in the window
    bool m_endOfInput = false;
    uint64_t m_inserted = 0; // positions before this stream offset are in the hash tables

    uint64_t m_bitBuf = 0;
    int m_bitCount = 0;
    int m_outLen = 0;
};

void Imploder::buildCostTables() {
    for (int symbol = 0; symbol < kLengthSymbols; ++symbol) {
        const CodeWord& word = lengthCode()[symbol];
        for (int extra = 0; extra < (1 << kLengthExtra[symbol]); ++extra) {
            Bits& b = m_w.lengthBits[kLengthBase[symbol] + extra];
            b.bits = 1u | (uint32_t(word.bits) << 1) | (uint32_t(extra) << (1 + word.length));
            b.count = 1 + word.length + kLengthExtra[symbol];
            m_w.lengthCost[kLengthBase[symbol] + extra] = static_cast<uint8_t>(b.count);
        }
    }
    for (int c = 0; c < 256; ++c) {
        m_w.literalBits[c] = m_literalMode == kBinaryLiterals ? 9 : 1 + literalCode()[c].length;
    }
    for (int symbol = 0; symbol < kDistanceSymbols; ++symbol) {
        m_w.longDistanceBits[symbol] = distanceCode()[symbol].length + m_dictionaryBits;
        m_w.shortDistanceBits[symbol] = distanceCode()[symbol].length + kShortMatchDistanceBits;
    }
}

int Imploder::fillWindow() {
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

void Imploder::insertUpTo(uint64_t streamPos) {
    while (m_inserted < streamPos) {
        int i = static_cast<int>(m_inserted - m_base);
        uint32_t tag = static_cast<uint32_t>(m_inserted) + 1;
        if (i + 2 < m_avail) {
            uint32_t h = hash3(m_w.window + i);
            uint32_t delta = tag - m_w.head3[h];
            m_w.prev[m_inserted & (kHistory - 1)] =
                delta - 1 < static_cast<uint32_t>(m_dictionarySize) ? static_cast<uint16_t>(delta) : kNoLink;
            m_w.head3[h] = tag;
        }
        if (i + 1 < m_avail) {
            m_w.head2[(m_w.window[i] << 8) | m_w.window[i + 1]] = tag;
        }
        ++m_inserted;
    }
}

// Fills m_w.candidates with the matches at window index pos, nearest first,
// keeping only those longer than every nearer one: for each length the nearest
// distance is the cheapest to code. Returns their number.
int Imploder::findCandidates(int pos) {
    int limit = m_avail - pos;
    if (limit > kMaxMatch) {
        limit = kMaxMatch;
    }
    if (limit < kMinMatch) {
        return 0;
    }
    const uint64_t streamPos = m_base + pos;
    const uint32_t maxDistance =
        streamPos < static_cast<uint64_t>(m_dictionarySize) ? static_cast<uint32_t>(streamPos) : m_dictionarySize;
    const unsigned char* here = m_w.window + pos;
    const uint32_t tag = static_cast<uint32_t>(streamPos) + 1;
    int count = 0;
    int longest = 1;

    // Catch up on positions passed without a search, then take the heads for
    // this position and enter it in their place.
    insertUpTo(streamPos);
    const uint32_t key2 = (here[0] << 8) | here[1];
    const uint32_t h2 = m_w.head2[key2];
    m_w.head2[key2] = tag;
    uint32_t h3 = 0;
    if (limit >= 3) {
        const uint32_t key3 = hash3(here);
        h3 = m_w.head3[key3];
        m_w.head3[key3] = tag;
        uint32_t delta = tag - h3;
        m_w.prev[streamPos & (kHistory - 1)] =
            delta - 1 < static_cast<uint32_t>(m_dictionarySize) ? static_cast<uint16_t>(delta) : kNoLink;
    }
    m_inserted = streamPos + 1;

    // The nearest position sharing the first two bytes.
    if (h2 != 0) {
        uint32_t distance = tag - h2;
        if (distance > 0 && distance <= maxDistance) {
            const unsigned char* there = here - distance;
            if (there[0] == here[0] && there[1] == here[1]) {
                longest = commonLength(here, there, limit);
                m_w.candidates[count++] = Match{longest, static_cast<int>(distance)};
            }
        }
    }

    if (limit >= 3 && longest < limit && longest < kNiceLength) {
        // An empty head (0) or a stale one gives a distance of 0 or beyond
        // maxDistance, which ends the walk, as does the kNoLink step at the end
        // of a chain. (A head can equal this position's tag again only after
        // 2^32 bytes; distance 0 must never become a candidate.)
        uint32_t distance = tag - h3;
        for (int chain = kMaxChain; distance - 1 < maxDistance;
             distance += m_w.prev[(streamPos - distance) & (kHistory - 1)]) {
            const unsigned char* there = here - distance;
            // Cheap test first: the candidate must be longer than the longest so far.
            if (there[longest] == here[longest] && there[0] == here[0]) {
                int length = commonLength(here, there, limit);
                if (length > longest) {
                    longest = length;
                    m_w.candidates[count++] = Match{length, static_cast<int>(distance)};
                    if (length >= kNiceLength || length == limit) {
                        break;
                    }
                }
            }
            if (--chain == 0) {
                break;
            }
        }
    }
    return count;
}

// Chooses the cheapest sequence of literals and matches, in coded bits, for the
// `size` bytes at window index pos (the codes are fixed, so the price of every
// choice is exact), and sends it. A match of kNiceLength bytes or more ends the
// block early and is taken whole. Returns the number of bytes consumed, or a
// negative result code.
int Imploder::parseBlock(int pos, int size) {
    uint32_t* price = m_w.parse.price;
    uint32_t* last = m_w.parse.last;
    uint16_t* next = m_w.parse.next;
    // Positions up to `known` have a price; later ones are unreached. Blocks
    // often end early, so the prices are cleared only as far as offers reach.
    int known = 0;
    price[0] = 0;
    auto reachTo = [&](int j) {
        if (known < j) {
            // Clear a little ahead, so that short offers rarely need a call.
            int upTo = j + 64 < kBlockReach ? j + 64 : kBlockReach - 1;
            std::fill(price + known + 1, price + upTo + 1, kUnreached);
            known = upTo;
        }
    };
    // Offers every length in [from, to] of a match at `distance` from position i.
    auto relaxRange = [&](int i, int from, int to, uint32_t base, int distance) {
        reachTo(i + to);
        uint32_t* p = price + i;
        uint32_t* l = last + i;
        for (int length = from; length <= to; ++length) {
            // Written without a branch: whether an offer wins is unpredictable.
            uint32_t offer = base + m_w.lengthCost[length];
            bool better = offer < p[length];
            p[length] = better ? offer : p[length];
            l[length] = better ? static_cast<uint32_t>(length << 16 | distance) : l[length];
        }
    };

    int end = size;
    for (int i = 0; i < end; ++i) {
        const uint32_t here = price[i];
        uint32_t literal = here + static_cast<uint32_t>(m_w.literalBits[m_w.window[pos + i]]);
        reachTo(i + 1);
        if (literal < price[i + 1]) {
            price[i + 1] = literal;
            last[i + 1] = 1u << 16;
        }
        int count = findCandidates(pos + i);
        if (count == 0) {
            continue;
        }
        const Match& longest = m_w.candidates[count - 1];
        if (longest.length >= kNiceLength) {
            int d = longest.distance - 1;
            uint32_t base = here + m_w.longDistanceBits[d >> m_dictionaryBits];
            relaxRange(i, longest.length, longest.length, base, longest.distance);
            end = i + longest.length;
            break;
        }
        int shortest = kMinMatch;
        for (int k = 0; k < count; ++k) {
            const Match& m = m_w.candidates[k];
            int d = m.distance - 1;
            if (shortest == 2) {
                if (m.distance <= kMaxShortMatchDistance) {
                    relaxRange(i, 2, 2, here + m_w.shortDistanceBits[d >> kShortMatchDistanceBits], m.distance);
                }
                shortest = 3;
            }
            relaxRange(i, shortest, m.length, here + m_w.longDistanceBits[d >> m_dictionaryBits], m.distance);
            shortest = m.length + 1;
        }
    }

    // Trace the cheapest way back from the end, then send it forwards.
    for (int j = end; j > 0;) {
        int from = j - static_cast<int>(last[j] >> 16);
        next[from] = static_cast<uint16_t>(j);
        j = from;
    }
    for (int j = 0; j < end; j = next[j]) {
        uint32_t item = last[next[j]];
        int length = static_cast<int>(item >> 16);
        int r = length == 1 ? putLiteral(m_w.window[pos + j]) : putMatch(length, static_cast<int>(item & 0xFFFF));
        if (r != kImplodeOk) {
            return -r;
        }
    }
    return end;
}

void Imploder::putBits(uint32_t bits, int count) {
    m_bitBuf |= static_cast<uint64_t>(bits) << m_bitCount;
    m_bitCount += count;
    while (m_bitCount >= 8) {
        m_w.output[m_outLen++] = static_cast<unsigned char>(m_bitBuf);
        m_bitBuf >>= 8;
        m_bitCount -= 8;
    }
}

int Imploder::flushOutput(bool all) {
    if (all && m_bitCount > 0) {
        // Pad the last byte with zero bits.
        putBits(0, 8 - m_bitCount);
    }
    if (m_outLen > 0 && (all || m_outLen >= kOutputFlushAt)) {
        if (m_write(m_w.output, m_outLen, m_param) != 0) {
            return kImplodeWriteError;
        }
        m_outLen = 0;
    }
    return kImplodeOk;
}

int Imploder::putLiteral(unsigned char c) {
    if (m_literalMode == kBinaryLiterals) {
        putBits(static_cast<uint32_t>(c) << 1, 9);
    } else {
        const CodeWord& word = literalCode()[c];
        putBits(static_cast<uint32_t>(word.bits) << 1, 1 + word.length);
    }
    return flushOutput(false);
}

int Imploder::putMatch(int length, int distance) {
    const Bits& code = m_w.lengthBits[length];
    putBits(code.bits, code.count);
    int low = length == 2 ? kShortMatchDistanceBits : m_dictionaryBits;
    uint32_t d = static_cast<uint32_t>(distance - 1);
    const CodeWord& word = distanceCode()[d >> low];
    putBits(word.bits | ((d & ((1u << low) - 1)) << word.length), word.length + low);
    return flushOutput(false);
}

int Imploder::run() {
    buildCostTables();
    m_w.output[0] = static_cast<unsigned char>(m_literalMode);
    m_w.output[1] = static_cast<unsigned char>(m_dictionaryBits);
    m_outLen = 2;

    int pos = 0;
    for (;;) {
        if (!m_endOfInput && m_avail - pos < kLookahead) {
            // Keep kHistory bytes before pos and refill the rest.
            int shift = pos - kHistory;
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

    const Bits& end = m_w.lengthBits[kEndOfData];
    putBits(end.bits, end.count);
    return flushOutput(true);
}

} // namespace

int implode(ImplodeReadFn read, ImplodeWriteFn write, void* param, const ImplodeOptions& options) {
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
