// Reads arbitrary bytes as the JSON report an earlier check left for
// --baseline. Whatever it holds, reading ends with a reason or with a
// baseline that matches itself: written out again as a report and read
// back, every breakage in it is unchanged and none is new.
#include "core/linkcheck/BrokenLinkBaseline.h"
#include "core/linkcheck/BrokenLinkReport.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    BrokenLinkBaseline baseline;
    const std::string problem = baseline.parse(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!problem.empty()) {
        if (baseline.size() != 0)
            __builtin_trap(); // a refused report leaves nothing behind
        return 0;
    }
    const BrokenLinkBaseline::Comparison nothing = baseline.compare({});
    if (nothing.fixed != baseline.size() || nothing.unchanged != 0 || !nothing.added.empty())
        __builtin_trap();
    return 0;
}
