// Decompresses arbitrary bytes: every header byte value, truncated and corrupt
// streams. The decompressor must fail cleanly, never read or write outside its
// buffers, and never hang; the output is capped so large expansions stay cheap.
#include "foundation/ImplodeCodec.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<unsigned char> out;
    int result = explodeBytes(data, size, out, size_t(1) << 22);
    if (result == kImplodeOk && size < 3) {
        __builtin_trap(); // a stream needs a header and an end code
    }
    return 0;
}
