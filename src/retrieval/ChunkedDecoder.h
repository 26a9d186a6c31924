#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Incremental decoder of the chunked transfer coding (RFC 9112, section 7.1):
// hex size lines with optional extensions, data, CRLF, a zero-size last chunk
// and optional trailer lines. Bytes can arrive split anywhere. Bare LF is
// accepted where CRLF is expected. Size lines and trailer lines are limited in
// length, and a size beyond 2^60 is refused, so arbitrary input costs bounded
// memory.
class ChunkedDecoder {
public:
    enum class Status { More, Done, Malformed };

    // Decodes `length` bytes, appending the data to `out`. After Done the
    // remaining bytes (what follows the message) are ignored; after Malformed
    // nothing more is decoded.
    Status feed(const char* data, size_t length, std::string& out);
    Status status() const { return m_status; }
    // Bytes of the call that ended the message that came after its end.
    size_t unusedBytes() const { return m_unused; }

private:
    enum class State { Size, Extension, SizeLineEnd, Data, DataEnd, DataLineEnd, Trailer, TrailerLineEnd };

    Status fail() { return m_status = Status::Malformed; }
    Status end(size_t unused)
    {
        m_unused = unused;
        return m_status = Status::Done;
    }

    State m_state = State::Size;
    Status m_status = Status::More;
    uint64_t m_remaining = 0;
    int m_sizeDigits = 0;
    size_t m_lineLength = 0;
    size_t m_unused = 0;
    bool m_trailerLineEmpty = true;
};
