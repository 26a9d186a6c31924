/*
 * Parses a proxy's CONNECT reply as it arrives. feed collects bytes in m_head until the empty
 * line, and interpretHead then turns the status line into Open or Refused. The result stays in
 * m_status, and statusLine gives a printable excerpt of the reply for messages.
 */
#include "retrieval/TunnelReply.h"

#include <cctype>

TunnelReply::Status TunnelReply::feed(const char* bytes, size_t length)
{
    if (m_status != Status::NeedMore)
        return m_status = length > 0 ? Status::Malformed : m_status;
    // Backing up three bytes finds a terminator split across two feeds, for example "\r\n\r"
    // followed by "\n".
    size_t scanFrom = m_head.size() > 3 ? m_head.size() - 3 : 0;
    m_head.append(bytes, length > maxHead + 4 ? maxHead + 4 : length);
    size_t end = m_head.find("\r\n\r\n", scanFrom);
    size_t endLength = 4;
    if (end == std::string::npos) {
        end = m_head.find("\n\n", scanFrom);
        endLength = 2;
    }
    if (end == std::string::npos)
        return m_status = m_head.size() > maxHead ? Status::Malformed : Status::NeedMore;
    // The head must end exactly at the last byte received so far.
    if (end + endLength != m_head.size() || end > maxHead)
        return m_status = Status::Malformed;
    return m_status = interpretHead();
}

// "HTTP/1.x NNN reason": the status decides whether the tunnel is open.
TunnelReply::Status TunnelReply::interpretHead()
{
    const std::string prefix = "HTTP/1.";
    if (m_head.compare(0, prefix.size(), prefix) != 0 || m_head.size() < prefix.size() + 5)
        return Status::Malformed;
    size_t at = prefix.size() + 1;
    if (m_head[at] != ' ')
        return Status::Malformed;
    int code = 0;
    for (size_t i = at + 1; i < at + 4; ++i) {
        if (!std::isdigit(static_cast<unsigned char>(m_head[i])))
            return Status::Malformed;
        code = code * 10 + (m_head[i] - '0');
    }
    m_code = code;
    return code >= 200 && code <= 299 ? Status::Open : Status::Refused;
}

std::string TunnelReply::statusLine() const
{
    std::string line = m_head.substr(0, m_head.find_first_of("\r\n"));
    if (line.size() > 200)
        line.resize(200);
    for (char& c : line) {
        if (c < 0x20 || c > 0x7E)
            c = '?';
    }
    return line;
}
