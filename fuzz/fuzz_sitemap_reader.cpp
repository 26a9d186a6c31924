// Reads arbitrary bytes as a sitemap file, plain or gzip-compressed. The
// reader must hold to its bounds and refuse with a message or list addresses,
// never both.
#include "site/SitemapReader.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const SitemapReader::Result result = SitemapReader::read(bytes);
    if (!result.ok() && !result.addresses.empty())
        __builtin_trap();
    if (result.addresses.size() > SitemapReader::kMaxAddresses)
        __builtin_trap();
    if (result.ok() && result.kind == SitemapReader::Kind::None)
        __builtin_trap();
    return 0;
}
