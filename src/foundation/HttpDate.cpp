/*
 * Converts an HTTP date to W3C form by fixed-column parsing. After the first ", " the rest must be
 * exactly 24 characters, and its separators, month name and digit fields are all checked before
 * snprintf formats them.
 */
#include "foundation/HttpDate.h"

#include <cctype>
#include <cstdio>

namespace {

// Reads exactly `digits` decimal digits starting at `at`. Returns false if the text is too short
// or any character is not a digit.
bool readNumber(const std::string& text, size_t at, size_t digits, int& out)
{
    if (at + digits > text.size())
        return false;
    out = 0;
    for (size_t i = at; i < at + digits; ++i) {
        if (!std::isdigit(static_cast<unsigned char>(text[i])))
            return false;
        out = out * 10 + (text[i] - '0');
    }
    return true;
}

int monthNumber(const std::string& name)
{
    static const char* const kMonths[]
        = { "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec" };
    for (int i = 0; i < 12; ++i) {
        if (name == kMonths[i])
            return i + 1;
    }
    return 0;
}

} // namespace

std::string HttpDate::toW3c(const std::string& httpDate)
{
    // "Sun, 06 Nov 1994 08:49:37 GMT": fixed columns after the day's name.
    const size_t comma = httpDate.find(", ");
    // E.g. "Sun, 06 Nov 1994 08:49:37 GMT": the comma is at 3 and the size is 29 = 3 + 2 + 24.
    // Only the first ", " counts, so the day name is not checked.
    if (comma == std::string::npos || httpDate.size() != comma + 2 + 24)
        return std::string();
    const std::string rest = httpDate.substr(comma + 2);
    int day = 0, year = 0, hour = 0, minute = 0, second = 0;
    const int month = monthNumber(rest.substr(3, 3));
    const bool shaped = rest[2] == ' ' && rest[6] == ' ' && rest[11] == ' ' && rest[14] == ':'
        && rest[17] == ':' && rest.compare(20, 4, " GMT") == 0;
    // The ranges are loose: day 1..31 whatever the month, any four-digit year, and second up to
    // 60.
    if (!shaped || month == 0 || !readNumber(rest, 0, 2, day) || !readNumber(rest, 7, 4, year)
        || !readNumber(rest, 12, 2, hour) || !readNumber(rest, 15, 2, minute)
        || !readNumber(rest, 18, 2, second) || day < 1 || day > 31 || hour > 23 || minute > 59 || second > 60)
        return std::string();
    char text[32];
    std::snprintf(
        text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d+00:00", year, month, day, hour, minute, second);
    return text;
}
