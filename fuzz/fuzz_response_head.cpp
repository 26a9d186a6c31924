// Arbitrary bytes as the start of a downloaded response, read whole and again
// in two pieces split where the first byte says: the head must end at the same
// place, with the same status and length, however the reads split it, and a
// head never claims more bytes than it was given.
#include "retrieval/ResponseHeadReader.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

struct Reading {
    ResponseHeadReader reader;
    size_t headBytes = 0;

    void feed(const char* bytes, size_t length)
    {
        const size_t head = reader.feed(bytes, length);
        if (head > length)
            std::abort();
        headBytes += head;
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const char* bytes = reinterpret_cast<const char*>(data + 1);
    const size_t length = size - 1;
    const size_t split = data[0] % size;

    Reading whole;
    whole.feed(bytes, length);
    Reading pieces;
    pieces.feed(bytes, split);
    pieces.feed(bytes + split, length - split);

    if (whole.reader.state() != pieces.reader.state())
        std::abort();
    if (whole.reader.state() != ResponseHeadReader::State::Complete)
        return 0;
    if (whole.headBytes != pieces.headBytes || whole.headBytes > ResponseHeadReader::maxHeadLength)
        std::abort();
    if (whole.reader.statusCode() != pieces.reader.statusCode() || whole.reader.statusCode() < 0
        || whole.reader.statusCode() > 999)
        std::abort();
    if (whole.reader.contentLength() != pieces.reader.contentLength() || whole.reader.contentLength() < -1)
        std::abort();
    if (whole.reader.statusLine() != pieces.reader.statusLine()
        || whole.reader.statusLine().size() >= whole.headBytes)
        std::abort();
    return 0;
}
