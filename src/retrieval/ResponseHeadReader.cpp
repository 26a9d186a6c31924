#include "retrieval/ResponseHeadReader.h"

#include "retrieval/ResponseFraming.h"

#include <algorithm>
#include <cctype>
#include <string_view>

namespace {

const std::string_view kStart = "HTTP/";

} // namespace

size_t ResponseHeadReader::headEnd(std::string_view text, size_t from)
{
    for (size_t i = from; i < text.size(); ++i) {
        if (text[i] != '\n')
            continue;
        if (i + 1 < text.size() && text[i + 1] == '\n')
            return i + 2;
        if (i + 2 < text.size() && text[i + 1] == '\r' && text[i + 2] == '\n')
            return i + 3;
    }
    return std::string_view::npos;
}

size_t ResponseHeadReader::feed(const char* bytes, size_t length)
{
    if (m_state != State::Reading)
        return m_state == State::Invalid ? length : 0;
    // Where this piece begins in m_head: below zero once interim heads before
    // it were dropped.
    long long pieceStart = static_cast<long long>(m_head.size());
    size_t taken = 0;
    auto takeMore = [&] {
        const size_t more = std::min(length - taken, maxHeadLength - m_head.size());
        m_head.append(bytes + taken, more);
        taken += more;
    };
    takeMore();
    size_t searchFrom = pieceStart >= 2 ? static_cast<size_t>(pieceStart - 2) : 0;
    for (;;) {
        checkStart();
        if (m_state == State::Invalid)
            return length;
        const size_t end = headEnd(m_head, searchFrom);
        if (end == std::string::npos) {
            if (m_head.size() >= maxHeadLength)
                m_state = State::Invalid;
            return length;
        }
        parse(end);
        if (m_state == State::Complete)
            return static_cast<size_t>(static_cast<long long>(end) - pieceStart);
        if (m_state == State::Invalid)
            return length;
        // An interim response: the final one follows.
        m_head.erase(0, end);
        pieceStart -= static_cast<long long>(end);
        searchFrom = 0;
        takeMore();
    }
}

// A response begins with "HTTP/": as soon as the bytes so far differ from
// that, it is not one.
void ResponseHeadReader::checkStart()
{
    const size_t compared = std::min(m_head.size(), kStart.size());
    if (m_head.compare(0, compared, kStart.substr(0, compared)) != 0)
        m_state = State::Invalid;
}

// Reads the head that ends at `end`. An interim response leaves the state
// Reading; a 101, a length stated differently twice, or too many interim
// responses make it Invalid.
void ResponseHeadReader::parse(size_t end)
{
    const std::string_view head = std::string_view(m_head).substr(0, end);
    const std::string statusLine(trimmedField(head.substr(0, head.find('\n'))));
    // "HTTP/1.1 200 OK": the code is the three characters after the first space.
    const size_t space = statusLine.find(' ');
    std::string_view code
        = space == std::string::npos ? std::string_view() : std::string_view(statusLine).substr(space + 1, 3);
    if (code.size() != 3 || !isDigits(code)
        || (statusLine.size() > space + 4 && statusLine[space + 4] != ' ')) {
        m_state = State::Invalid;
        return;
    }
    const int status = (code[0] - '0') * 100 + (code[1] - '0') * 10 + (code[2] - '0');
    if (isInterimStatus(status)) {
        if (++m_interimResponses > maxInterimResponses)
            m_state = State::Invalid;
        return;
    }
    const StatedLength stated = statedContentLength(head);
    const bool chunkedOrOther = !transferCodings(head).empty();
    if (status == 101 || (stated.kind == StatedLength::Kind::Conflicting && !chunkedOrOther)) {
        m_state = State::Invalid;
        return;
    }
    m_status = status;
    m_statusLine = statusLine;
    if (stated.kind == StatedLength::Kind::Valid && !chunkedOrOther)
        m_contentLength = stated.value;
    m_head.clear();
    m_head.shrink_to_fit();
    m_state = State::Complete;
}
