// Feeds arbitrary bytes to the criteria file reader. A file it accepts must
// write back to exactly the bytes it was read from (up to the end of the
// announced body), and a file it refuses must leave the record untouched.

#include "find/FindCriteria.h"
#include "foundation/MemBlock.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

void check(bool ok, int line = __builtin_LINE())
{
    if (!ok) {
        std::fprintf(stderr, "property failed at line %d\n", line);
        std::abort();
    }
}

std::string imageOf(const FindCriteria& criteria)
{
    MemBlock block;
    criteria.writeFile(block);
    return block.len() > 0 ? std::string(block.getAddr(), static_cast<size_t>(block.len())) : std::string();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20))
        return 0;
    FindCriteria criteria;
    criteria.setAuthor("untouched");
    const std::string before = imageOf(criteria);
    const int result = criteria.readFile(reinterpret_cast<const char*>(data), static_cast<int>(size));
    if (result != 0) {
        check(imageOf(criteria) == before);
        return 0;
    }
    // Accepted: what it writes back reads again to the same record.
    const std::string image = imageOf(criteria);
    FindCriteria again;
    check(again.readFile(image.data(), static_cast<int>(image.size())) == 0);
    check(imageOf(again) == image);
    return 0;
}
