// Arbitrary bytes as the response a page was read from: the page keeps a
// status code of three digits or none, and a Last-Modified value of at most
// 512 bytes from the head only.
#include "site/WebPage.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20))
        return 0;
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    WebPage page;
    page.noteResponse(Str(bytes.c_str()));
    if (page.statusCode != 0 && (page.statusCode < 100 || page.statusCode > 999))
        __builtin_trap();
    if (page.lastModified.len() > 512)
        __builtin_trap();
    if (bytes.rfind("HTTP/", 0) != 0 && (page.statusCode != 0 || page.lastModified.len() != 0))
        __builtin_trap();
    return 0;
}
