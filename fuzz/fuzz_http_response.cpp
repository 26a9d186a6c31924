// Arbitrary bytes through the response parsers and the response decoder: the
// bytes are fed in pieces whose sizes come from the input itself, the decoded
// output must never exceed the input, and every parser runs on the text.
#include "retrieval/ChunkedDecoder.h"
#include "retrieval/ResponseDecoder.h"
#include "retrieval/ResponseHelpers.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const char* bytes = reinterpret_cast<const char*>(data);
    size_t step = size ? data[0] % 61 + 1 : 1;

    ResponseDecoder decoder;
    std::string out;
    for (size_t i = 0; i < size; i += step)
        decoder.feed(bytes + i, size - i < step ? size - i : step, out);
    decoder.finish(out);
    if (out.size() > size)
        std::abort();

    ChunkedDecoder chunks;
    std::string body;
    chunks.feed(bytes, size, body);
    if (body.size() > size)
        std::abort();

    std::string text(bytes, size);
    Str response(text.c_str());
    Str value;
    int code = 0;
    isHttpResponse(response);
    parseStatusCode(response);
    parseStatusCodeRaw(bytes, static_cast<int>(size));
    getHeader("Location", response, value);
    getHeader("Last-Modified", response, value);
    extractRealm(response, value);
    classifyResponse(response, value, code);
    if (code != 0 && (code < 100 || code > 999))
        std::abort();
    return 0;
}
