// Arbitrary bytes as the body of a response whose head says it is compressed:
// the response decoder drops interim responses, takes the transfer framing
// apart and inflates the body. The first byte picks the head (gzip or
// deflate, or both stacked; chunked, a length, both, or up to the close; a
// length repeated, equal or not; an interim response before it) and the size
// of the pieces fed; the inflated text must stay within the limit whatever
// the bytes, and every message must end in a status.
#include "retrieval/ResponseDecoder.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

const size_t inflateLimit = 1 << 20;

std::string headFor(uint8_t choice, size_t bodySize)
{
    std::string head = choice & 8 ? "HTTP/1.1 100 Continue\r\n\r\n" : "";
    head += "HTTP/1.1 200 OK\r\nContent-Encoding: ";
    head += choice & 64 ? "gzip, " : "";
    head += choice & 1 ? "deflate" : "gzip";
    head += "\r\n";
    const std::string length = "Content-Length: " + std::to_string(bodySize) + "\r\n";
    switch ((choice >> 1) & 3) {
    case 0:
        head += "Transfer-Encoding: chunked\r\n";
        break;
    case 1:
        head += length;
        break;
    case 2:
        head += length + "Transfer-Encoding: chunked\r\n";
        break;
    default:
        break; // the body ends with the close
    }
    if (choice & 16)
        head += choice & 32 ? "Content-Length: 1\r\n" : length;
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
