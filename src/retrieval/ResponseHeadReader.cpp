#include "retrieval/ResponseHeadReader.h"

#include <algorithm>
#include <cctype>
#include <string_view>
#include <strings.h>

namespace {

const std::string_view kStart = "HTTP/";

std::string_view trimmed(std::string_view text)
{
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    const size_t last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

// The value of the first header line named `name` (given in lower case,
// without its colon); whether there was one.
bool headerValue(std::string_view head, std::string_view name, std::string_view& value)
{
    size_t lineStart = head.find('\n');
    while (lineStart != std::string_view::npos) {
        ++lineStart;
        const size_t lineEnd = head.find('\n', lineStart);
        std::string_view line = head.substr(lineStart, lineEnd - lineStart);
        if (line.size() > name.size() && line[name.size()] == ':'
            && strncasecmp(line.data(), name.data(), name.size()) == 0) {
            value = trimmed(line.substr(name.size() + 1));
            return true;
        }
        lineStart = lineEnd;
    }
    return false;
}

bool isDigits(std::string_view text)
{
    return !text.empty()
        && std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c) != 0; });
}

bool namesChunked(std::string_view coding)
{
    std::string lower(coding);
    std::transform(lower.begin(), lower.end(), lower.begin(),
        [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower.find("chunked") != std::string::npos;
}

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
    const size_t before = m_head.size();
    const size_t room = maxHeadLength - before;
    m_head.append(bytes, std::min(length, room));
    checkStart();
    if (m_state == State::Invalid)
        return length;
    const size_t end = headEnd(m_head, before >= 2 ? before - 2 : 0);
    if (end == std::string::npos) {
        if (m_head.size() >= maxHeadLength)
            m_state = State::Invalid;
        return length;
    }
    m_head.resize(end);
    parse();
    return end - before;
}

// A response begins with "HTTP/": as soon as the bytes so far differ from
// that, it is not one.
void ResponseHeadReader::checkStart()
{
    const size_t compared = std::min(m_head.size(), kStart.size());
    if (m_head.compare(0, compared, kStart.substr(0, compared)) != 0)
        m_state = State::Invalid;
}

void ResponseHeadReader::parse()
{
    std::string_view head = m_head;
    m_statusLine = std::string(trimmed(head.substr(0, head.find('\n'))));
    // "HTTP/1.1 200 OK": the code is the three characters after the first space.
    const size_t space = m_statusLine.find(' ');
    std::string_view code = space == std::string::npos ? std::string_view()
                                                       : std::string_view(m_statusLine).substr(space + 1, 3);
    if (code.size() != 3 || !isDigits(code)
        || (m_statusLine.size() > space + 4 && m_statusLine[space + 4] != ' ')) {
        m_state = State::Invalid;
        return;
    }
    m_status = (code[0] - '0') * 100 + (code[1] - '0') * 10 + (code[2] - '0');
    std::string_view value;
    if (headerValue(head, "content-length", value) && isDigits(value) && value.size() <= 18)
        m_contentLength = std::stoll(std::string(value));
    if (headerValue(head, "transfer-encoding", value) && namesChunked(value))
        m_contentLength = -1;
    m_head.clear();
    m_head.shrink_to_fit();
    m_state = State::Complete;
}
