// Arbitrary bytes as a robots.txt file, then a few paths matched against its
// rules: the reader keeps no more than it read, /robots.txt stays allowed,
// the delay stays within its cap, and an unchanged reading gives the same
// answers.
#include "site/RobotsRules.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string_view text(reinterpret_cast<const char*>(data), size);
    RobotsRules rules;
    rules.parse(text, "Trellisway");
    if (rules.ruleCount() > text.size() / 2 + 1)
        std::abort();
    if (rules.crawlDelay() < 0 || rules.crawlDelay() > RobotsRules::kMaxCrawlDelay)
        std::abort();
    if (!rules.allows("/robots.txt"))
        std::abort();
    // Paths taken from the input itself reach the wildcard matcher with
    // text that resembles the patterns.
    std::string_view tail = text.substr(text.size() / 2);
    std::string fromInput = "/" + std::string(tail.substr(0, 256));
    RobotsRules again;
    again.parse(text, "trellisway");
    for (std::string_view path : { std::string_view("/"), std::string_view("/a/b.html?x=1"),
             std::string_view("/%7Ez/%C3%A9*$"), std::string_view(fromInput) }) {
        if (rules.allows(path) != again.allows(path))
            std::abort();
    }
    return 0;
}
