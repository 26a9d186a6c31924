// Arbitrary bytes as a proxy's answer to CONNECT, fed in two pieces split at
// the first byte: the reader must stay within its head cap, only open the
// tunnel on a 2xx status, and keep its status line short and printable.
#include "retrieval/TunnelReply.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const char* bytes = reinterpret_cast<const char*>(data + 1);
    size_t split = data[0] % size;
    TunnelReply reply;
    reply.feed(bytes, split);
    TunnelReply::Status status = reply.feed(bytes + split, size - 1 - split);
    if (status == TunnelReply::Status::Open && (reply.statusCode() < 200 || reply.statusCode() > 299))
        std::abort();
    std::string line = reply.statusLine();
    if (line.size() > 200)
        std::abort();
    for (char c : line) {
        if (c < 0x20 || c > 0x7E)
            std::abort();
    }
    return 0;
}
