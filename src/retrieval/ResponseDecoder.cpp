#include "retrieval/ResponseDecoder.h"

#include "retrieval/ResponseHeadReader.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace {

// The value of header `name` (lower case, with its colon) in a lower-cased
// head, or an empty string. Only whole lines are matched.
std::string headerValue(const std::string& lowerHead, const char* name)
{
    size_t at = lowerHead.find(std::string("\n") + name);
    if (at == std::string::npos)
        return {};
    size_t start = at + 1 + std::strlen(name);
    size_t end = lowerHead.find('\n', start);
    std::string value = lowerHead.substr(start, end == std::string::npos ? std::string::npos : end - start);
    size_t first = value.find_first_not_of(" \t");
    size_t last = value.find_last_not_of(" \t\r");
    return first == std::string::npos ? std::string() : value.substr(first, last - first + 1);
}

// Status codes whose responses never carry a body (1xx is not among them:
// an interim response is followed by the final one on the same connection).
bool hasNoBody(const std::string& head)
{
    if (head.size() < 12)
        return false;
    std::string code = head.substr(9, 3);
    return code == "204" || code == "304";
}

// The number after "timeout=" in a Keep-Alive value, or -1.
int keepAliveTimeout(const std::string& value)
{
    size_t at = value.find("timeout=");
    if (at == std::string::npos)
        return -1;
    int seconds = 0;
    size_t digits = 0;
    for (size_t i = at + 8; i < value.size() && std::isdigit(static_cast<unsigned char>(value[i])); ++i) {
        if (++digits > 6)
            return -1;
        seconds = seconds * 10 + (value[i] - '0');
    }
    return digits ? seconds : -1;
}

} // namespace

void ResponseDecoder::parseHead(const std::string& head)
{
    std::string lower(head);
    std::transform(lower.begin(), lower.end(), lower.begin(),
        [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    std::string length = headerValue(lower, "content-length:");
    if (!length.empty() && length.size() <= 18
        && std::all_of(length.begin(), length.end(), [](unsigned char c) { return std::isdigit(c); }))
        m_contentLength = std::stoll(length);
    // Chunked coding outranks a stated length; a length that cannot be read
    // leaves the close to end the body, as before lengths were honoured.
    if (hasNoBody(head))
        m_framing = Framing::None;
    else if (headerValue(lower, "transfer-encoding:").find("chunked") != std::string::npos)
        m_framing = Framing::Chunked;
    else if (m_contentLength >= 0)
        m_framing = Framing::Length;
    m_remaining = m_contentLength > 0 ? static_cast<unsigned long long>(m_contentLength) : 0;
    m_keepsConnection = lower.compare(0, 9, "http/1.1 ") == 0
        && headerValue(lower, "connection:").find("close") == std::string::npos;
    m_keepAliveSeconds = keepAliveTimeout(headerValue(lower, "keep-alive:"));
    ContentDecoder::Coding coding;
    if (m_decodedLimit > 0 && m_framing != Framing::None
        && ContentDecoder::codingOf(headerValue(lower, "content-encoding:"), coding))
        m_content = std::make_unique<ContentDecoder>(coding, m_decodedLimit);
}

ResponseDecoder::Status ResponseDecoder::emit(const char* data, size_t length, std::string& out)
{
    if (!m_content) {
        out.append(data, length);
        return Status::More;
    }
    switch (m_content->feed(data, length, out)) {
    case ContentDecoder::Status::Damaged:
        return Status::Damaged;
    case ContentDecoder::Status::TooLarge:
        return Status::TooLarge;
    default:
        return Status::More;
    }
}

ResponseDecoder::Status ResponseDecoder::ended(Status framing) const
{
    if (framing == Status::Done && m_content && m_content->receivedAny()
        && m_content->status() != ContentDecoder::Status::Done)
        return Status::Damaged;
    return framing;
}

ResponseDecoder::Status ResponseDecoder::passRaw(std::string& out)
{
    m_phase = Phase::Raw;
    out += m_head;
    m_head.clear();
    return Status::More;
}

ResponseDecoder::Status ResponseDecoder::feed(const char* data, size_t length, std::string& out)
{
    if (m_phase != Phase::Head)
        return body(data, length, out);

    size_t searchFrom = m_head.size() >= 2 ? m_head.size() - 2 : 0;
    m_head.append(data, length);
    size_t prefix = std::min<size_t>(m_head.size(), 5);
    if (m_head.compare(0, prefix, "HTTP/", prefix) != 0)
        return passRaw(out);
    size_t end = ResponseHeadReader::headEnd(m_head, searchFrom);
    if (end == std::string::npos || end > maxHeadLength) {
        if (m_head.size() > maxHeadLength)
            return passRaw(out);
        return Status::More;
    }
    std::string rest = m_head.substr(end);
    m_head.resize(end);
    parseHead(m_head);
    m_headLength = end;
    out += m_head;
    m_head.clear();
    m_head.shrink_to_fit();
    m_phase = Phase::Body;
    return body(rest.data(), rest.size(), out);
}

ResponseDecoder::Status ResponseDecoder::body(const char* data, size_t length, std::string& out)
{
    if (m_phase == Phase::Complete) {
        m_overran = m_overran || length > 0;
        return Status::Done;
    }
    if (m_phase == Phase::Raw) {
        out.append(data, length);
        return Status::More;
    }
    if (m_framing == Framing::UntilClose)
        return emit(data, length, out);
    Status status = Status::Done;
    if (m_framing == Framing::Chunked)
        status = chunkedBody(data, length, out);
    else if (m_framing == Framing::Length)
        status = lengthBody(data, length, out);
    else
        m_overran = length > 0;
    if (status == Status::Done)
        m_phase = Phase::Complete;
    return ended(status);
}

ResponseDecoder::Status ResponseDecoder::lengthBody(const char* data, size_t length, std::string& out)
{
    size_t take = length < m_remaining ? length : static_cast<size_t>(m_remaining);
    m_remaining -= take;
    m_overran = take < length;
    Status emitted = emit(data, take, out);
    if (emitted != Status::More)
        return emitted;
    return m_remaining == 0 ? Status::Done : Status::More;
}

ResponseDecoder::Status ResponseDecoder::chunkedBody(const char* data, size_t length, std::string& out)
{
    // A coded body is inflated once the chunks are taken apart.
    m_chunkData.clear();
    const ChunkedDecoder::Status chunks = m_chunks.feed(data, length, m_content ? m_chunkData : out);
    if (m_content) {
        Status emitted = emit(m_chunkData.data(), m_chunkData.size(), out);
        if (emitted != Status::More)
            return emitted;
    }
    switch (chunks) {
    case ChunkedDecoder::Status::More:
        return Status::More;
    case ChunkedDecoder::Status::Done:
        m_overran = m_chunks.unusedBytes() > 0;
        return Status::Done;
    case ChunkedDecoder::Status::Malformed:
        break;
    }
    return Status::Malformed;
}

ResponseDecoder::Status ResponseDecoder::finish(std::string& out)
{
    if (m_phase == Phase::Head) {
        // A head the peer never ended is handed on as it came.
        passRaw(out);
        return Status::Done;
    }
    if (m_phase == Phase::Body && (m_framing == Framing::Chunked || m_framing == Framing::Length))
        return Status::Truncated;
    return m_phase == Phase::Body ? ended(Status::Done) : Status::Done;
}
