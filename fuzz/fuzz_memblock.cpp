// Feeds arbitrary bytes to MemBlock's readers. Input layout: byte 0 is the
// length k of a script, bytes 1..k are the script, the rest is the data placed
// in the block. Each script byte picks one read (raw bytes, a signed or
// unsigned integer of width 1, 2, 4 or another width, a counted string), a
// rewind, or an append of a data slice. A plain model of the block predicts
// every result, so a read past the length, a cursor moved by a failed read or
// a wrong decoding aborts.

#include "foundation/MemBlock.h"
#include "foundation/Str.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

void check(bool ok, int line = __builtin_LINE())
{
    if (!ok) {
        std::fprintf(stderr, "property failed at line %d\n", line);
        std::abort();
    }
}

// What the block should hold and where its cursor should be.
struct Model {
    std::vector<unsigned char> data;
    size_t cursor = 0;

    size_t remaining() const { return data.size() - cursor; }

    // Reads an unsigned little-endian integer of n bytes, or fails.
    bool take(size_t n, uint32_t& v)
    {
        if (n > remaining())
            return false;
        v = 0;
        for (size_t i = n; i-- > 0;)
            v = (v << 8) | data[cursor + i];
        cursor += n;
        return true;
    }
};

int widthOf(unsigned selector)
{
    static const int widths[] = { 1, 2, 4, 3, 0, -1 };
    return widths[selector % 6];
}

size_t bytesOf(int width)
{
    return width == 1 || width == 2 ? static_cast<size_t>(width) : 4;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* input, size_t size)
{
    if (size == 0)
        return 0;
    const size_t scriptLen = std::min<size_t>(input[0], size - 1);
    const uint8_t* script = input + 1;
    const uint8_t* data = input + 1 + scriptLen;
    const size_t dataLen = size - 1 - scriptLen;

    MemBlock block;
    block.set(data, static_cast<int>(dataLen));
    Model model;
    model.data.assign(data, data + dataLen);
    check(block.len() == static_cast<int>(dataLen));

    for (size_t step = 0; step < scriptLen; step++) {
        const unsigned op = script[step] & 7;
        const unsigned arg = script[step] >> 3; // 0..31
        switch (op) {
        case 0: { // raw bytes; counts from -4 to 27
            const int n = static_cast<int>(arg) - 4;
            std::vector<unsigned char> buf(32, 0xA5);
            const int r = block.get(buf.data(), n);
            if (n <= 0) {
                check(r == 0);
            } else if (static_cast<size_t>(n) > model.remaining()) {
                check(r == -1);
                check(buf[0] == 0xA5);
            } else {
                check(r == 0);
                check(std::memcmp(buf.data(), model.data.data() + model.cursor, static_cast<size_t>(n)) == 0);
                model.cursor += static_cast<size_t>(n);
            }
            break;
        }
        case 1: { // signed integer
            const int width = widthOf(arg);
            int v = 12345;
            const int r = block.get(v, width);
            uint32_t u;
            if (!model.take(bytesOf(width), u)) {
                check(r == -1 && v == 12345);
                break;
            }
            check(r == 0);
            int expected = bytesOf(width) == 1 ? static_cast<int8_t>(u)
                : bytesOf(width) == 2          ? static_cast<int16_t>(u)
                                               : static_cast<int32_t>(u);
            check(v == expected);
            break;
        }
        case 2: { // unsigned integer
            const int width = widthOf(arg);
            unsigned v = 12345;
            const int r = block.get(v, width);
            uint32_t u;
            if (!model.take(bytesOf(width), u)) {
                check(r == -1 && v == 12345);
                break;
            }
            check(r == 0 && v == u);
            break;
        }
        case 3:
        case 4: { // counted string
            Str s("previous");
            const int r = block.get(s);
            const size_t start = model.cursor;
            uint32_t n;
            bool ok = model.take(1, n) && (n != 255 || model.take(4, n)) && n <= model.remaining();
            if (!ok) {
                model.cursor = start;
                check(r == -1 && s.len() == 0);
                break;
            }
            check(r == 0);
            std::string text(reinterpret_cast<const char*>(model.data.data() + model.cursor), n);
            text.resize(std::strlen(text.c_str())); // a zero byte ends the text
            check(static_cast<size_t>(s.len()) == text.size() && text == static_cast<const char*>(s));
            model.cursor += n;
            break;
        }
        case 5: // rewind
            block.getstart();
            model.cursor = 0;
            break;
        case 6: { // append a slice of the data; the cursor stays
            const size_t from = dataLen ? arg % dataLen : 0;
            const size_t n = std::min<size_t>(arg, dataLen - from);
            block.cat(data + from, static_cast<int>(n));
            model.data.insert(model.data.end(), data + from, data + from + n);
            break;
        }
        default: { // append an integer or a string built from the script itself
            if (arg & 1) {
                block.cat(static_cast<int>(arg) - 16, widthOf(arg >> 1));
                const uint32_t v = static_cast<uint32_t>(static_cast<int>(arg) - 16);
                for (size_t i = 0; i < bytesOf(widthOf(arg >> 1)); i++)
                    model.data.push_back(static_cast<unsigned char>(v >> (8 * i)));
            } else {
                std::string text(static_cast<size_t>(arg) * 10, 'q'); // up to 310: both length forms
                block.cat(Str(text.c_str()));
                if (text.size() < 255) {
                    model.data.push_back(static_cast<unsigned char>(text.size()));
                } else {
                    model.data.push_back(255);
                    for (int i = 0; i < 4; i++)
                        model.data.push_back(static_cast<unsigned char>(text.size() >> (8 * i)));
                }
                model.data.insert(model.data.end(), text.begin(), text.end());
            }
            break;
        }
        }
        check(block.len() == static_cast<int>(model.data.size()));
    }
    // Whatever is left reads back exactly.
    std::vector<unsigned char> rest(model.remaining() + 1);
    check(block.get(rest.data(), static_cast<int>(model.remaining() + 1)) == -1);
    check(block.get(rest.data(), static_cast<int>(model.remaining())) == 0);
    check(std::equal(rest.begin(), rest.begin() + static_cast<std::ptrdiff_t>(model.remaining()),
        model.data.begin() + static_cast<std::ptrdiff_t>(model.cursor)));
    return 0;
}
