#include "retrieval/ResponseDecoder.h"

#include "retrieval/ResponseFraming.h"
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
    m_keepsConnection = lower.compare(0, 9, "http/1.1 ") == 0
        && headerValue(lower, "connection:").find("close") == std::string::npos;
    m_keepAliveSeconds = keepAliveTimeout(headerValue(lower, "keep-alive:"));
    chooseFraming(head);
    if (m_problem.empty() && m_decodedLimit > 0 && m_framing != Framing::None)
        chooseContentCoding(head);
}

// RFC 9112, section 6.3. A response whose framing is open to doubt is read
// the way that is safest and leaves the connection closed afterwards: bytes
// that one reading would count as the next response must never become one.
void ResponseDecoder::chooseFraming(const std::string& head)
{
    const StatedLength stated = statedContentLength(head);
    const std::vector<std::string> codings = transferCodings(head);
    const int status = headStatusCode(head);
    if (stated.kind == StatedLength::Kind::Valid)
        m_contentLength = stated.value;
    if (status == 204 || status == 304) {
        m_framing = Framing::None;
        // A length for a 304 describes the page it stands for; a 204 has
        // nothing to describe.
        if (!codings.empty()
            || (status == 204 && stated.kind != StatedLength::Kind::None && stated.value != 0))
            m_keepsConnection = false;
    } else if (!codings.empty()) {
        // Chunked last frames the body; any other last coding leaves the
        // close to end it. A length beside it is ignored (it is a sign of a
        // message smuggled past a proxy), and so is the connection.
        m_framing = codings.back() == "chunked" ? Framing::Chunked : Framing::UntilClose;
        if (stated.kind != StatedLength::Kind::None || m_framing != Framing::Chunked)
            m_keepsConnection = false;
    } else if (stated.kind == StatedLength::Kind::Conflicting) {
        m_problem = "Error - The server stated different lengths for the page";
    } else if (stated.kind == StatedLength::Kind::Valid) {
        m_framing = Framing::Length;
    }
    // A length that cannot be read leaves the close to end the body, as
    // before lengths were honoured.
    m_remaining = m_contentLength > 0 ? static_cast<unsigned long long>(m_contentLength) : 0;
}

// The codings are undone in the reverse of the order they were applied in.
// One coding this decoder does not know leaves the body as it came (the page
// then shows as what it is); a stack that cannot be undone whole is refused.
void ResponseDecoder::chooseContentCoding(const std::string& head)
{
    std::vector<std::string> codings = fieldMembers(head, "content-encoding");
    codings.erase(std::remove(codings.begin(), codings.end(), "identity"), codings.end());
    std::vector<ContentDecoder::Coding> known;
    for (const std::string& name : codings) {
        ContentDecoder::Coding coding;
        if (ContentDecoder::codingOf(name, coding))
            known.push_back(coding);
    }
    if (codings.size() == 1 && known.empty())
        return;
    if (known.size() != codings.size() || known.size() > maxStackedCodings) {
        m_problem = "Error - The page is in a content coding that cannot be decoded";
        return;
    }
    for (auto coding = known.rbegin(); coding != known.rend(); ++coding)
        m_content.push_back(std::make_unique<ContentDecoder>(*coding, m_decodedLimit));
}

ResponseDecoder::Status ResponseDecoder::emit(const char* data, size_t length, std::string& out)
{
    if (m_content.empty()) {
        out.append(data, length);
        return Status::More;
    }
    std::string next;
    for (size_t i = 0; i < m_content.size(); ++i) {
        const bool last = i + 1 == m_content.size();
        std::string& target = last ? out : next;
        ContentDecoder::Status status = m_content[i]->feed(data, length, target);
        if (status == ContentDecoder::Status::Damaged)
            return Status::Damaged;
        if (status == ContentDecoder::Status::TooLarge)
            return Status::TooLarge;
        if (!last) {
            m_stage.swap(next);
            next.clear();
            data = m_stage.data();
            length = m_stage.size();
        }
    }
    return Status::More;
}

ResponseDecoder::Status ResponseDecoder::ended(Status framing) const
{
    if (framing != Status::Done)
        return framing;
    for (const auto& content : m_content) {
        if (content->receivedAny() && content->status() != ContentDecoder::Status::Done)
            return Status::Damaged;
    }
    return framing;
}

ResponseDecoder::Status ResponseDecoder::passRaw(std::string& out)
{
    if (m_interimResponses > 0)
        return refuse("Error - The server's answer is not an HTTP response");
    m_phase = Phase::Raw;
    out += m_head;
    m_head.clear();
    return Status::More;
}

ResponseDecoder::Status ResponseDecoder::refuse(const char* problem)
{
    m_problem = problem;
    m_phase = Phase::Complete;
    m_keepsConnection = false;
    m_head.clear();
    return Status::Malformed;
}

ResponseDecoder::Status ResponseDecoder::feed(const char* data, size_t length, std::string& out)
{
    if (m_phase != Phase::Head)
        return body(data, length, out);
    const size_t searchFrom = m_head.size() >= 2 ? m_head.size() - 2 : 0;
    m_head.append(data, length);
    return readHead(searchFrom, out);
}

// Reads heads until the final one ends: interim responses (RFC 9110,
// section 15.2) are dropped wherever the reads split them.
ResponseDecoder::Status ResponseDecoder::readHead(size_t searchFrom, std::string& out)
{
    for (;;) {
        size_t prefix = std::min<size_t>(m_head.size(), 5);
        if (m_head.compare(0, prefix, "HTTP/", prefix) != 0)
            return passRaw(out);
        size_t end = ResponseHeadReader::headEnd(m_head, searchFrom);
        if (end == std::string::npos || end > maxHeadLength) {
            if (m_head.size() > maxHeadLength)
                return passRaw(out);
            return Status::More;
        }
        const int status = headStatusCode(m_head);
        if (status == 101)
            return refuse("Error - The server switched to another protocol");
        if (!isInterimStatus(status))
            break;
        if (++m_interimResponses > maxInterimResponses)
            return refuse("Error - Too many interim responses");
        m_head.erase(0, end);
        searchFrom = 0;
    }
    const size_t end = ResponseHeadReader::headEnd(m_head, searchFrom);
    std::string rest = m_head.substr(end);
    m_head.resize(end);
    parseHead(m_head);
    if (!m_problem.empty())
        return refuse(m_problem.c_str());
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
        return m_problem.empty() ? Status::Done : Status::Malformed;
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
    const bool coded = !m_content.empty();
    const ChunkedDecoder::Status chunks = m_chunks.feed(data, length, coded ? m_chunkData : out);
    if (coded) {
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
    if (m_phase == Phase::Complete && !m_problem.empty())
        return Status::Malformed;
    if (m_phase == Phase::Head) {
        // Interim responses promise a final one.
        if (m_interimResponses > 0)
            return Status::Truncated;
        // A head the peer never ended is handed on as it came.
        passRaw(out);
        return Status::Done;
    }
    if (m_phase == Phase::Body && (m_framing == Framing::Chunked || m_framing == Framing::Length))
        return Status::Truncated;
    return m_phase == Phase::Body ? ended(Status::Done) : Status::Done;
}
