#include "foundation/ImplodeCodec.h"
#include "foundation/ImplodeFormat.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <new>

using namespace ImplodeFormat;

namespace {

constexpr int kInputSize = 16384;
// Output is collected in a window that keeps the largest dictionary's worth of
// history in front of each chunk of new output; a chunk is written out and the
// history moved to the front once the write position passes kWindowLimit.
constexpr int kOutputChunk = 32768;
constexpr int kHistory = kMaxDictionarySize;
constexpr int kWindowLimit = kHistory + kOutputChunk;
constexpr int kCopySlack = 8; // matches are copied eight bytes at a time
constexpr int kWindowSize = kWindowLimit + kMaxMatch + kCopySlack;
// The longest item: flag, length code and extra bits, distance code, low distance bits.
constexpr int kMaxItemBits = 1 + kMaxLengthCodeBits + 8 + kMaxDistanceCodeBits + kMaxDictionaryBits;

// Decoding tables indexed by the next bits of the stream (first bit in bit 0):
// each entry holds the symbol in its low byte and the code length above it.
struct ExplodeWork {
    unsigned char input[kInputSize];
    unsigned char window[kWindowSize];
    uint16_t literals[1 << kMaxLiteralCodeBits];
    uint16_t lengths[1 << kMaxLengthCodeBits];
    uint16_t distances[1 << kMaxDistanceCodeBits];
};

template <int N, int Bits> void buildDecodeTable(const CodeTable<N>& code, uint16_t (&table)[1 << Bits])
{
    for (int symbol = 0; symbol < N; ++symbol) {
        const CodeWord& word = code[symbol];
        for (int index = word.bits; index < (1 << Bits); index += 1 << word.length) {
            table[index] = static_cast<uint16_t>(symbol | (word.length << 8));
        }
    }
}

uint64_t loadLittleEndian64(const unsigned char* p)
{
    uint64_t v = 0;
    for (int i = 7; i >= 0; --i) {
        v = (v << 8) | p[i];
    }
    return v;
}

} // namespace

int explode(ImplodeReadFn read, ImplodeWriteFn write, void* param)
{
    std::unique_ptr<ExplodeWork> work(new (std::nothrow) ExplodeWork);
    if (!work) {
        return kImplodeNoMemory;
    }
    buildDecodeTable<kLiteralSymbols, kMaxLiteralCodeBits>(literalCode(), work->literals);
    buildDecodeTable<kLengthSymbols, kMaxLengthCodeBits>(lengthCode(), work->lengths);
    buildDecodeTable<kDistanceSymbols, kMaxDistanceCodeBits>(distanceCode(), work->distances);

    const unsigned char* in = work->input;
    unsigned char* window = work->window;
    int inPos = 0;
    int inLen = 0;
    bool endOfInput = false;
    // Bits not yet used, first bit in bit 0. bitCount may go negative when the
    // input ends in the middle of an item; the item is then rejected.
    uint64_t bitBuf = 0;
    int bitCount = 0;

    // Tops the bit buffer up to at least 57 bits unless the input ends first.
    auto refill = [&]() -> int {
        while (bitCount <= 56) {
            if (inLen - inPos >= 8) {
                // Bytes beyond the counted ones are the next bytes of the
                // stream, so OR-ing them in again later changes nothing.
                bitBuf |= loadLittleEndian64(in + inPos) << bitCount;
                int n = (63 - bitCount) >> 3;
                inPos += n;
                bitCount += n * 8;
                break;
            }
            if (inPos == inLen) {
                if (endOfInput) {
                    break;
                }
                int got = read(work->input, kInputSize, param);
                if (got < 0) {
                    return kImplodeReadError;
                }
                if (got == 0) {
                    endOfInput = true;
                    break;
                }
                inPos = 0;
                inLen = got < kInputSize ? got : kInputSize;
                continue;
            }
            bitBuf |= static_cast<uint64_t>(in[inPos++]) << bitCount;
            bitCount += 8;
        }
        return kImplodeOk;
    };
    auto consume = [&](int n) {
        bitBuf >>= n;
        bitCount -= n;
    };

    // Header: literal mode, then dictionary size code.
    if (int r = refill()) {
        return r;
    }
    if (bitCount < 16) {
        return kImplodeTruncated;
    }
    const int literalMode = static_cast<int>(bitBuf & 0xFF);
    const int dictionaryBits = static_cast<int>((bitBuf >> 8) & 0xFF);
    consume(16);
    if (literalMode != kBinaryLiterals && literalMode != kAsciiLiterals) {
        return kImplodeBadLiteralMode;
    }
    if (dictionaryBits < kMinDictionaryBits || dictionaryBits > kMaxDictionaryBits) {
        return kImplodeBadDictionarySize;
    }
    const bool codedLiterals = literalMode == kAsciiLiterals;
    const uint64_t dictionaryMask = (1u << dictionaryBits) - 1;

    int pos = 0; // next write position in the window
    int flushed = 0; // window bytes before this position have been written out
    for (;;) {
        if (pos >= kWindowLimit) {
            if (write(window + flushed, pos - flushed, param) != 0) {
                return kImplodeWriteError;
            }
            std::memmove(window, window + pos - kHistory, kHistory);
            pos = kHistory;
            flushed = kHistory;
        }
        if (bitCount < kMaxItemBits) {
            if (int r = refill()) {
                return r;
            }
        }

        // Literal.
        if ((bitBuf & 1) == 0) {
            int symbol;
            if (codedLiterals) {
                uint16_t entry = work->literals[(bitBuf >> 1) & ((1u << kMaxLiteralCodeBits) - 1)];
                symbol = entry & 0xFF;
                consume(1 + (entry >> 8));
            } else {
                symbol = static_cast<int>((bitBuf >> 1) & 0xFF);
                consume(9);
            }
            if (bitCount < 0) {
                return kImplodeTruncated;
            }
            window[pos++] = static_cast<unsigned char>(symbol);
            continue;
        }

        // Match: length, then distance.
        consume(1);
        uint16_t entry = work->lengths[bitBuf & ((1u << kMaxLengthCodeBits) - 1)];
        const int lengthSymbol = entry & 0xFF;
        consume(entry >> 8);
        const int extra = kLengthExtra[lengthSymbol];
        const int length = kLengthBase[lengthSymbol] + static_cast<int>(bitBuf & ((1u << extra) - 1));
        consume(extra);
        if (length == kEndOfData) {
            if (bitCount < 0) {
                return kImplodeTruncated;
            }
            break;
        }
        entry = work->distances[bitBuf & ((1u << kMaxDistanceCodeBits) - 1)];
        const int distanceSymbol = entry & 0xFF;
        consume(entry >> 8);
        int distance;
        if (length == 2) {
            distance = (distanceSymbol << kShortMatchDistanceBits) + static_cast<int>(bitBuf & 3) + 1;
            consume(kShortMatchDistanceBits);
        } else {
            distance = (distanceSymbol << dictionaryBits) + static_cast<int>(bitBuf & dictionaryMask) + 1;
            consume(dictionaryBits);
        }
        if (bitCount < 0) {
            return kImplodeTruncated;
        }
        // Until the first chunk is written out the window holds the whole
        // output; afterwards it always holds kHistory bytes of it.
        if (distance > pos) {
            return kImplodeBadDistance;
        }
        unsigned char* dst = window + pos;
        const unsigned char* src = dst - distance;
        if (distance >= 8) {
            for (int i = 0; i < length; i += 8) {
                std::memcpy(dst + i, src + i, 8);
            }
        } else {
            for (int i = 0; i < length; ++i) {
                dst[i] = src[i];
            }
        }
        pos += length;
    }

    if (pos > flushed && write(window + flushed, pos - flushed, param) != 0) {
        return kImplodeWriteError;
    }
    return kImplodeOk;
}
