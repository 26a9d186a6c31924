// Drives the words of a checked link's answer over arbitrary responses: the
// result always ends with the status in brackets, or is "Status N", and never
// holds a line break.

#include "retrieval/ResponseHelpers.h"
#include "site/LinkChecker.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const Str response(bytes.c_str());
    const int status = parseStatusCode(response);
    const std::string text = LinkChecker::statusText(response, status);
    const std::string code = std::to_string(status);
    const bool bracketed = text.size() >= code.size() + 2
        && text.compare(text.size() - code.size() - 2, std::string::npos, "(" + code + ")") == 0;
    if ((!bracketed && text != "Status " + code) || text.find_first_of("\r\n") != std::string::npos) {
        std::fprintf(stderr, "unexpected text\n");
        std::abort();
    }
    return 0;
}
