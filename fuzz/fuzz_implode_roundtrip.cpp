// Compresses arbitrary bytes with options taken from the first byte, then
// decompresses the result: it must give back exactly the input.
#include "foundation/ImplodeCodec.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ImplodeOptions options;
    if (size > 0) {
        options.literalMode = data[0] & 1;
        options.dictionarySize = 1024 << ((data[0] >> 1) % 3);
        ++data;
        --size;
    }
    std::vector<unsigned char> packed;
    if (implodeBytes(data, size, packed, options) != kImplodeOk) {
        __builtin_trap();
    }
    std::vector<unsigned char> out;
    if (explodeBytes(packed.data(), packed.size(), out, size) != kImplodeOk || out.size() != size
        || (size > 0 && !std::equal(out.begin(), out.end(), data))) {
        __builtin_trap();
    }
    return 0;
}
