#include "foundation/ExplodeStream.h"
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

// The decoder's state between calls: input and output buffers, the decoding
// tables (indexed by the next bits of the stream, first bit in bit 0; each
// entry holds the symbol in its low byte and the code length above it), and
// where the bit stream and the output stand.
struct ExplodeStream::Work {
    unsigned char input[kInputSize];
    unsigned char window[kWindowSize];
    uint16_t literals[1 << kMaxLiteralCodeBits];
    uint16_t lengths[1 << kMaxLengthCodeBits];
    uint16_t distances[1 << kMaxDistanceCodeBits];

    int inPos = 0;
    int inLen = 0;
    bool endOfInput = false;
    // Bits not yet used, first bit in bit 0. bitCount may go negative when
    // the input ends in the middle of an item; the item is then rejected.
    uint64_t bitBuf = 0;
    int bitCount = 0;
    bool codedLiterals = false;
    int dictionaryBits = 0;
    // The window holds output up to pos; bytes before taken were handed out.
    // Until the first slide it holds the whole output, afterwards always
    // kHistory bytes of it before the new chunk.
    int pos = 0;
    int taken = 0;

    // Tops the bit buffer up to at least 57 bits unless the input ends first.
    int refill(ImplodeReadFn read, void* param)
    {
        while (bitCount <= 56) {
            if (inLen - inPos >= 8) {
                // Bytes beyond the counted ones are the next bytes of the
                // stream, so OR-ing them in again later changes nothing.
                bitBuf |= loadLittleEndian64(input + inPos) << bitCount;
                int n = (63 - bitCount) >> 3;
                inPos += n;
                bitCount += n * 8;
                break;
            }
            if (inPos == inLen) {
                if (endOfInput)
                    break;
                int got = read(input, kInputSize, param);
                if (got < 0)
                    return kImplodeReadError;
                if (got == 0) {
                    endOfInput = true;
                    break;
                }
                inPos = 0;
                inLen = got < kInputSize ? got : kInputSize;
                continue;
            }
            bitBuf |= static_cast<uint64_t>(input[inPos++]) << bitCount;
            bitCount += 8;
        }
        return kImplodeOk;
    }

    // Decodes items until the window's chunk is full, the end code is read
    // (`ended`) or the data fails.
    int decode(ImplodeReadFn read, void* param, bool& ended);
};

int ExplodeStream::Work::decode(ImplodeReadFn read, void* param, bool& ended)
{
    // The hot state lives in locals while decoding: stores into the window
    // could otherwise alias it and force reloads.
    uint64_t bits = bitBuf;
    int count = bitCount;
    int at = pos;
    const uint64_t dictionaryMask = (1u << dictionaryBits) - 1;
    int result = kImplodeOk;
    auto consume = [&](int n) {
        bits >>= n;
        count -= n;
    };
    while (at < kWindowLimit) {
        if (count < kMaxItemBits) {
            bitBuf = bits;
            bitCount = count;
            result = refill(read, param);
            bits = bitBuf;
            count = bitCount;
            if (result != kImplodeOk)
                break;
        }

        // Literal.
        if ((bits & 1) == 0) {
            int symbol;
            if (codedLiterals) {
                uint16_t entry = literals[(bits >> 1) & ((1u << kMaxLiteralCodeBits) - 1)];
                symbol = entry & 0xFF;
                consume(1 + (entry >> 8));
            } else {
                symbol = static_cast<int>((bits >> 1) & 0xFF);
                consume(9);
            }
            if (count < 0) {
                result = kImplodeTruncated;
                break;
            }
            window[at++] = static_cast<unsigned char>(symbol);
            continue;
        }

        // Match: length, then distance.
        consume(1);
        uint16_t entry = lengths[bits & ((1u << kMaxLengthCodeBits) - 1)];
        const int lengthSymbol = entry & 0xFF;
        consume(entry >> 8);
        const int extra = kLengthExtra[lengthSymbol];
        const int length = kLengthBase[lengthSymbol] + static_cast<int>(bits & ((1u << extra) - 1));
        consume(extra);
        if (length == kEndOfData) {
            if (count < 0)
                result = kImplodeTruncated;
            else
                ended = true;
            break;
        }
        entry = distances[bits & ((1u << kMaxDistanceCodeBits) - 1)];
        const int distanceSymbol = entry & 0xFF;
        consume(entry >> 8);
        int distance;
        if (length == 2) {
            distance = (distanceSymbol << kShortMatchDistanceBits) + static_cast<int>(bits & 3) + 1;
            consume(kShortMatchDistanceBits);
        } else {
            distance = (distanceSymbol << dictionaryBits) + static_cast<int>(bits & dictionaryMask) + 1;
            consume(dictionaryBits);
        }
        if (count < 0) {
            result = kImplodeTruncated;
            break;
        }
        if (distance > at) {
            result = kImplodeBadDistance;
            break;
        }
        unsigned char* dst = window + at;
        const unsigned char* src = dst - distance;
        if (distance >= 8) {
            for (int i = 0; i < length; i += 8)
                std::memcpy(dst + i, src + i, 8);
        } else {
            for (int i = 0; i < length; ++i)
                dst[i] = src[i];
        }
        at += length;
    }
    bitBuf = bits;
    bitCount = count;
    pos = at;
    return result;
}

ExplodeStream::ExplodeStream(ImplodeReadFn read, void* param)
    : m_work(new (std::nothrow) Work)
    , m_read(read)
    , m_param(param)
{
    if (!m_work) {
        m_result = kImplodeNoMemory;
        return;
    }
    buildDecodeTable<kLiteralSymbols, kMaxLiteralCodeBits>(literalCode(), m_work->literals);
    buildDecodeTable<kLengthSymbols, kMaxLengthCodeBits>(lengthCode(), m_work->lengths);
    buildDecodeTable<kDistanceSymbols, kMaxDistanceCodeBits>(distanceCode(), m_work->distances);
}

ExplodeStream::~ExplodeStream() = default;

int ExplodeStream::start()
{
    if (m_result != kImplodeOk || m_started)
        return m_result;
    Work& w = *m_work;
    m_result = w.refill(m_read, m_param);
    if (m_result != kImplodeOk)
        return m_result;
    if (w.bitCount < 16)
        return m_result = kImplodeTruncated;
    const int literalMode = static_cast<int>(w.bitBuf & 0xFF);
    const int dictionaryBits = static_cast<int>((w.bitBuf >> 8) & 0xFF);
    w.bitBuf >>= 16;
    w.bitCount -= 16;
    if (literalMode != kBinaryLiterals && literalMode != kAsciiLiterals)
        return m_result = kImplodeBadLiteralMode;
    if (dictionaryBits < kMinDictionaryBits || dictionaryBits > kMaxDictionaryBits)
        return m_result = kImplodeBadDictionarySize;
    w.codedLiterals = literalMode == kAsciiLiterals;
    w.dictionaryBits = dictionaryBits;
    m_started = true;
    return kImplodeOk;
}

void ExplodeStream::produce()
{
    Work& w = *m_work;
    while (w.taken == w.pos && !m_ended && m_result == kImplodeOk) {
        // All output was taken: keep the history a match may reach back to
        // and make room for the next chunk.
        if (w.pos >= kWindowLimit) {
            std::memmove(w.window, w.window + w.pos - kHistory, kHistory);
            w.pos = kHistory;
            w.taken = kHistory;
        }
        m_result = w.decode(m_read, m_param, m_ended);
    }
}

int ExplodeStream::next(const unsigned char*& data, int max)
{
    if (!m_started || m_result != kImplodeOk || max < 0)
        return -1;
    produce();
    if (m_result != kImplodeOk)
        return -1;
    Work& w = *m_work;
    const int n = w.pos - w.taken < max ? w.pos - w.taken : max;
    data = w.window + w.taken;
    w.taken += n;
    return n;
}

int ExplodeStream::read(unsigned char* buf, int n)
{
    int total = 0;
    while (total < n) {
        const unsigned char* data = nullptr;
        const int got = next(data, n - total);
        if (got < 0)
            return total > 0 ? total : -1;
        if (got == 0)
            break;
        std::memcpy(buf + total, data, static_cast<size_t>(got));
        total += got;
    }
    return total;
}

bool ExplodeStream::atEnd()
{
    if (!m_started || m_result != kImplodeOk)
        return false;
    produce();
    return m_result == kImplodeOk && m_ended && m_work->taken == m_work->pos;
}

int explode(ImplodeReadFn read, ImplodeWriteFn write, void* param)
{
    ExplodeStream stream(read, param);
    if (int r = stream.start())
        return r;
    for (;;) {
        const unsigned char* data = nullptr;
        const int got = stream.next(data, kOutputChunk);
        if (got < 0)
            return stream.result();
        if (got == 0)
            return kImplodeOk;
        if (write(data, got, param) != 0)
            return kImplodeWriteError;
    }
}
