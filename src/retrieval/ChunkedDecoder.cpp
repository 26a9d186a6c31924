/*
 * Runs a byte-by-byte state machine over each block, copying chunk data in bulk. Hex digits of a
 * size line accumulate into m_remaining and an optional extension is skipped. The line end leads
 * to Data, or to Trailer for size zero, and each chunk's data must end with a line end before the
 * next size line. State persists between calls, so a block may end anywhere. fail() and end() set
 * a status that stops the loop and every later call.
 */
#include "retrieval/ChunkedDecoder.h"

#include "foundation/HexDigit.h"

namespace {

// Fifteen hex digits keep the size below 2^60, so m_remaining * 16 never overflows uint64_t.
const int maxSizeDigits = 15;
const size_t maxLineLength = 8192;

} // namespace

ChunkedDecoder::Status ChunkedDecoder::feed(const char* data, size_t length, std::string& out)
{
    size_t i = 0;
    while (i < length && m_status == Status::More) {
        char c = data[i];
        switch (m_state) {
        case State::Size: {
            int digit = hexDigitValue(c);
            if (digit >= 0) {
                if (++m_sizeDigits > maxSizeDigits)
                    return fail();
                m_remaining = m_remaining * 16 + static_cast<uint64_t>(digit);
            } else if (m_sizeDigits == 0) {
                return fail();
            } else if (c == ';' || c == ' ' || c == '\t') {
                m_state = State::Extension;
                m_lineLength = 0;
            } else if (c == '\r') {
                m_state = State::SizeLineEnd;
            } else if (c == '\n') {
                // For example "1a\n" sets m_remaining to 26 and goes to Data, while "0\n" goes to
                // Trailer.
                m_state = m_remaining ? State::Data : State::Trailer;
                m_trailerLineEmpty = true;
                m_lineLength = 0;
            } else {
                return fail();
            }
            ++i;
            break;
        }
        case State::Extension:
            if (c == '\r')
                m_state = State::SizeLineEnd;
            else if (c == '\n') {
                m_state = m_remaining ? State::Data : State::Trailer;
                m_trailerLineEmpty = true;
                m_lineLength = 0;
            } else if (++m_lineLength > maxLineLength)
                return fail();
            ++i;
            break;
        case State::SizeLineEnd:
            if (c != '\n')
                return fail();
            m_state = m_remaining ? State::Data : State::Trailer;
            m_trailerLineEmpty = true;
            m_lineLength = 0;
            ++i;
            break;
        case State::Data: {
            // Takes what this block holds of the chunk: with 26 remaining and 10 bytes left in the
            // block, 10 are appended and 16 wait for the next call.
            size_t take = length - i;
            if (take > m_remaining)
                take = static_cast<size_t>(m_remaining);
            out.append(data + i, take);
            i += take;
            m_remaining -= take;
            if (m_remaining == 0)
                m_state = State::DataEnd;
            break;
        }
        case State::DataEnd:
            if (c == '\r')
                m_state = State::DataLineEnd;
            else if (c == '\n') {
                m_state = State::Size;
                m_sizeDigits = 0;
            } else
                return fail();
            ++i;
            break;
        case State::DataLineEnd:
            if (c != '\n')
                return fail();
            m_state = State::Size;
            m_sizeDigits = 0;
            ++i;
            break;
        case State::Trailer:
            // Trailer fields are read and dropped; an empty line ends the message.
            if (c == '\r')
                m_state = State::TrailerLineEnd;
            else if (c == '\n') {
                if (m_trailerLineEmpty)
                    return end(length - i - 1);
                m_trailerLineEmpty = true;
                m_lineLength = 0;
            } else {
                m_trailerLineEmpty = false;
                if (++m_lineLength > maxLineLength)
                    return fail();
            }
            ++i;
            break;
        case State::TrailerLineEnd:
            if (c != '\n')
                return fail();
            // The flag is still true right after the last-chunk line, so "0\r\n\r\n" ends the
            // message here.
            if (m_trailerLineEmpty)
                return end(length - i - 1);
            m_state = State::Trailer;
            m_trailerLineEmpty = true;
            m_lineLength = 0;
            ++i;
            break;
        }
    }
    return m_status;
}
