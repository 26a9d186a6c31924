/*
 * Reads the framing fields of a response head held as one text. fieldMembers walks the header
 * lines after the status line and keeps those whose name matches, ignoring case, directly before a
 * colon. addMembers splits their values on commas, trims and lower-cases each member, and
 * statedContentLength and transferCodings build on that list. No function keeps state between
 * calls.
 */
#include "retrieval/ResponseFraming.h"

#include <algorithm>
#include <cctype>
#include <strings.h>

namespace {

void addMembers(std::string_view value, std::vector<std::string>& members)
{
    size_t start = 0;
    // The loop runs once more when start equals the size, so a trailing comma yields an empty
    // member, which is dropped; "gzip, , chunked" gives "gzip" and "chunked".
    while (start <= value.size()) {
        size_t comma = value.find(',', start);
        if (comma == std::string_view::npos)
            comma = value.size();
        const std::string_view member = trimmedField(value.substr(start, comma - start));
        if (!member.empty()) {
            std::string lower(member);
            std::transform(lower.begin(), lower.end(), lower.begin(),
                [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
            members.push_back(std::move(lower));
        }
        start = comma + 1;
    }
}

} // namespace

int headStatusCode(std::string_view head)
{
    // Position 8 must be the space and 9 to 11 must be digits, so "HTTP/1.1 404 Not Found" gives
    // 404; the version characters at 5 to 7 are not checked.
    if (head.size() < 12 || head.compare(0, 5, "HTTP/") != 0 || head[8] != ' '
        || !isDigits(head.substr(9, 3)))
        return -1;
    return (head[9] - '0') * 100 + (head[10] - '0') * 10 + (head[11] - '0');
}

std::vector<std::string> fieldMembers(std::string_view head, std::string_view name)
{
    std::vector<std::string> members;
    // Starting at the first line feed skips the status line, so only header lines can match.
    size_t lineStart = head.find('\n');
    while (lineStart != std::string_view::npos) {
        ++lineStart;
        const size_t lineEnd = head.find('\n', lineStart);
        const std::string_view line = head.substr(lineStart, lineEnd - lineStart);
        // The colon must follow the name directly, so "Content-Length :" or a line that starts
        // with blanks is not counted.
        if (line.size() > name.size() && line[name.size()] == ':'
            && strncasecmp(line.data(), name.data(), name.size()) == 0)
            addMembers(line.substr(name.size() + 1), members);
        lineStart = lineEnd;
    }
    return members;
}

StatedLength statedContentLength(std::string_view head)
{
    const std::vector<std::string> values = fieldMembers(head, "content-length");
    StatedLength stated;
    if (values.empty())
        return stated;
    // "Content-Length: 10, 10", on one line or on two, gives Valid 10; "10, 12" gives Conflicting.
    const bool allSame
        = std::all_of(values.begin(), values.end(), [&](const std::string& v) { return v == values[0]; });
    if (!allSame) {
        stated.kind = StatedLength::Kind::Conflicting;
    } else if (!isDigits(values[0]) || values[0].size() > 18) {
        stated.kind = StatedLength::Kind::Unreadable;
    } else {
        stated.kind = StatedLength::Kind::Valid;
        stated.value = std::stoll(values[0]);
    }
    return stated;
}

std::vector<std::string> transferCodings(std::string_view head)
{
    return fieldMembers(head, "transfer-encoding");
}

std::string_view trimmedField(std::string_view text)
{
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    const size_t last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

bool isDigits(std::string_view text)
{
    return !text.empty()
        && std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c) != 0; });
}
