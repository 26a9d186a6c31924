// Arbitrary text as a response whose media type is asked for: the type must
// be short, lower case and free of parameters and blanks, and a response
// that names an HTML type must count as HTML.
#include "retrieval/ContentType.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string bytes(reinterpret_cast<const char*>(data), size);
    Str response(bytes.c_str());
    Str mediaType;
    int found = responseMediaType(response, mediaType);
    if (found == 0 && (mediaType.len() == 0 || mediaType.len() > kMaxMediaType))
        std::abort();
    if (found != 0 && mediaType.len() != 0)
        std::abort();
    for (int i = 0; i < mediaType.len(); ++i) {
        char c = mediaType[i];
        if ((c >= 'A' && c <= 'Z') || c == ';' || c == '\r' || c == '\n')
            std::abort();
    }
    bool html = isHtmlResponse(response);
    if (found == 0 && html != isHtmlMediaType(mediaType))
        std::abort();
    return 0;
}
