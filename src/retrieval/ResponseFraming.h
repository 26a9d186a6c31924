#pragma once

#include <string>
#include <string_view>
#include <vector>

// The fields of a response head that decide where its body ends, read the
// same way by the response decoder and the head reader. Header names are
// matched without regard to letter case, on whole lines only, and every line
// of a repeated field counts, as does every member of a comma list.

// `text` without the blanks (and a line's CR) around it.
std::string_view trimmedField(std::string_view text);

// Whether `text` is one or more decimal digits and nothing else.
bool isDigits(std::string_view text);

// The three-digit status code of a head that begins "HTTP/x.y ddd", else -1.
int headStatusCode(std::string_view head);

// An interim (1xx) response precedes the final one on the same connection.
// 101 is not among them: it hands the connection to another protocol.
inline bool isInterimStatus(int code)
{
    return code >= 100 && code <= 199 && code != 101;
}

// What a head says about its body's length.
struct StatedLength {
    enum class Kind {
        None, // no Content-Length field
        Valid, // one value, or the same value repeated
        Unreadable, // a single value that is no number
        Conflicting, // values that differ: the framing cannot be trusted
    };
    Kind kind = Kind::None;
    long long value = -1; // for Valid
};

StatedLength statedContentLength(std::string_view head);

// The transfer codings a head names, in the order applied, in lower case.
std::vector<std::string> transferCodings(std::string_view head);

// The members of every line of field `name` (lower case, without its colon),
// trimmed and in lower case; empty members are left out.
std::vector<std::string> fieldMembers(std::string_view head, std::string_view name);
