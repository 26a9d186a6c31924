// Arbitrary text through the head/body split of a response and through the
// request-target encoding: the split must fall inside the text and, for an
// HTTP response, right after an empty line or at the end; the encoded target
// must hold only bytes a request line may carry.
#include "retrieval/RequestTarget.h"
#include "retrieval/ResponseHelpers.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string bytes(reinterpret_cast<const char*>(data), size);
    Str response(bytes.c_str());
    int start = responseBodyStart(response);
    if (start < 0 || start > response.len())
        std::abort();
    const char* text = response;
    if (isHttpResponse(response) && start < response.len()
        && !(start >= 2 && text[start - 1] == '\n' && (text[start - 2] == '\n' || text[start - 2] == '\r')))
        std::abort();

    for (unsigned char c : encodeTargetBytes(bytes)) {
        if (c <= 0x20 || c >= 0x7F || std::strchr("\"<>\\^`{|}#", c))
            std::abort();
    }
    return 0;
}
