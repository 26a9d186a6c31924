/*
 * Adapts the callback-driven implode and explode codec to in-memory byte buffers, and maps result
 * codes to short English text. One MemoryStreams value is passed through the codec's opaque param.
 * It pairs a reader over the input bytes with the output vector and a byte limit. readMemory hands
 * out the remaining input piece by piece, and writeMemory appends while the limit allows.
 * implodeBytes passes no effective limit, while explodeBytes passes the caller's maxOutput.
 */
#include "foundation/ImplodeCodec.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

struct MemoryReader {
    const unsigned char* data;
    size_t size;
    size_t pos;
};

struct MemoryStreams {
    MemoryReader in;
    std::vector<unsigned char>* out;
    size_t maxOutput;
};

int readMemory(unsigned char* buf, int size, void* param)
{
    MemoryReader& in = static_cast<MemoryStreams*>(param)->in;
    // pos only grows by n, and n is at most what remains, so the subtraction cannot wrap. For
    // example, with size 10 and pos 8, a request for 4 bytes gives n = 2. A later call gives 0,
    // which signals the end of the input.
    size_t n = std::min(static_cast<size_t>(size), in.size - in.pos);
    if (n > 0) {
        std::memcpy(buf, in.data + in.pos, n);
    }
    in.pos += n;
    return static_cast<int>(n);
}

int writeMemory(const unsigned char* buf, int size, void* param)
{
    MemoryStreams& s = *static_cast<MemoryStreams*>(param);
    // Written as a subtraction so the check cannot overflow. With maxOutput 100 and 90 bytes held,
    // a 20-byte write returns 1. The codec then reports kImplodeWriteError, and out keeps the 90
    // bytes.
    if (size < 0 || static_cast<size_t>(size) > s.maxOutput - s.out->size()) {
        return 1;
    }
    s.out->insert(s.out->end(), buf, buf + size);
    return 0;
}

} // namespace

const char* implodeResultText(int result)
{
    switch (result) {
    case kImplodeOk:
        return "success";
    case kImplodeBadLiteralMode:
        return "not a compressed stream (unknown literal mode)";
    case kImplodeBadDictionarySize:
        return "not a compressed stream (unknown dictionary size)";
    case kImplodeBadDistance:
        return "corrupt compressed data (distance before the start of the output)";
    case kImplodeTruncated:
        return "compressed data is truncated";
    case kImplodeReadError:
        return "read error";
    case kImplodeWriteError:
        return "write error";
    case kImplodeNoMemory:
        return "out of memory";
    case kImplodeBadOptions:
        return "unsupported compression options";
    default:
        return "unknown error";
    }
}

int implodeBytes(
    const unsigned char* data, size_t size, std::vector<unsigned char>& out, const ImplodeOptions& options)
{
    out.clear();
    // SIZE_MAX as the limit makes the check in writeMemory pass for any real output size.
    MemoryStreams s { { data, size, 0 }, &out, SIZE_MAX };
    return implode(readMemory, writeMemory, &s, options);
}

int explodeBytes(const unsigned char* data, size_t size, std::vector<unsigned char>& out, size_t maxOutput)
{
    out.clear();
    MemoryStreams s { { data, size, 0 }, &out, maxOutput };
    return explode(readMemory, writeMemory, &s);
}
