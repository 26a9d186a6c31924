// Drives DisplayText over arbitrary bytes: the result never holds a control
// byte, and it is already fit for display (a second pass changes nothing).

#include "foundation/DisplayText.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using DisplayText::Breaks;
    for (Breaks breaks : { Breaks::Keep, Breaks::Space, Breaks::Replace }) {
        std::string out;
        DisplayText::append(out, reinterpret_cast<const char*>(data), size, breaks);
        for (unsigned char c : out) {
            const bool kept = breaks == Breaks::Keep && (c == '\t' || c == '\n' || c == '\r');
            if ((c < 0x20 || c == 0x7f) && !kept) {
                std::fprintf(stderr, "control byte %d left\n", c);
                std::abort();
            }
        }
        std::string again;
        DisplayText::append(again, out.data(), out.size(), breaks);
        if (again != out) {
            std::fprintf(stderr, "second pass changed the text\n");
            std::abort();
        }
    }
    return 0;
}
