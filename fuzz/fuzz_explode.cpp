// Decompresses arbitrary bytes: every header byte value, truncated and corrupt
// streams. The decompressor must fail cleanly, never read or write outside its
// buffers, and never hang; the output is capped so large expansions stay cheap.
// The same bytes are also read on demand in pieces of a size taken from the
// input, which must give the same output, the same verdict and an end only
// where the whole-stream form succeeded.
#include "foundation/ExplodeStream.h"
#include "foundation/ImplodeCodec.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

constexpr size_t kMaxOutput = size_t(1) << 22;

struct Input {
    const uint8_t* data;
    size_t size;
    size_t pos;

    static int read(unsigned char* buf, int want, void* param)
    {
        Input& in = *static_cast<Input*>(param);
        const size_t n = std::min(static_cast<size_t>(want), in.size - in.pos);
        std::memcpy(buf, in.data + in.pos, n);
        in.pos += n;
        return static_cast<int>(n);
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<unsigned char> out;
    int result = explodeBytes(data, size, out, kMaxOutput);
    if (result == kImplodeOk && size < 3) {
        __builtin_trap(); // a stream needs a header and an end code
    }

    Input input { data, size, 0 };
    ExplodeStream stream(Input::read, &input);
    std::vector<unsigned char> pieces;
    if (stream.start() == kImplodeOk) {
        const int piece = size > 2 ? 1 + data[size - 1] % 97 : 1;
        std::vector<unsigned char> buffer(static_cast<size_t>(piece));
        int got = 0;
        while (pieces.size() < kMaxOutput && (got = stream.read(buffer.data(), piece)) > 0)
            pieces.insert(pieces.end(), buffer.begin(), buffer.begin() + got);
    }
    const bool ended = stream.atEnd();
    if (result == kImplodeOk && (!ended || pieces != out))
        __builtin_trap();
    if (ended && result != kImplodeOk)
        __builtin_trap();
    return 0;
}
