// Arbitrary bytes as the body of a response whose head says it is compressed:
// the response decoder takes the transfer framing apart and inflates the
// body. The first byte picks the head (gzip or deflate; chunked, a length or
// up to the close) and the size of the pieces fed; the inflated text must
// stay within the limit whatever the bytes.
#include "retrieval/ResponseDecoder.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

const size_t inflateLimit = 1 << 20;

std::string headFor(uint8_t choice, size_t bodySize)
{
    std::string head = "HTTP/1.1 200 OK\r\nContent-Encoding: ";
    head += choice & 1 ? "deflate" : "gzip";
    head += "\r\n";
    switch ((choice >> 1) % 3) {
    case 0:
        head += "Transfer-Encoding: chunked\r\n";
        break;
    case 1:
        head += "Content-Length: " + std::to_string(bodySize) + "\r\n";
        break;
    default:
        break; // the body ends with the close
    }
    return head + "\r\n";
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const uint8_t choice = data[0];
    const std::string message
        = headFor(choice, size - 1) + std::string(reinterpret_cast<const char*>(data + 1), size - 1);
    const size_t step = choice % 29 + 1;

    ResponseDecoder decoder;
    decoder.decodeContent(inflateLimit);
    std::string out;
    ResponseDecoder::Status status = ResponseDecoder::Status::More;
    for (size_t i = 0; i < message.size() && status == ResponseDecoder::Status::More; i += step)
        status = decoder.feed(message.data() + i, message.size() - i < step ? message.size() - i : step, out);
    if (status == ResponseDecoder::Status::More)
        status = decoder.finish(out);
    if (out.size() > message.size() + inflateLimit)
        std::abort();
    if (status == ResponseDecoder::Status::More)
        std::abort();
    return 0;
}
