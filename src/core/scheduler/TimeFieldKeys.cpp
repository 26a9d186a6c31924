/*
 * Decides whether a typed digit may extend an hour or minute field: value reads the number already
 * typed, hourTakes lets the hour reach only 1 to 12, and minuteTakes lets the minute reach only 0
 * to 59.
 */
#include "core/scheduler/TimeFieldKeys.h"

#include <cctype>

int TimeFieldKeys::value(const std::string& held)
{
    int number = 0;
    for (char c : held) {
        // Reading stops at the first non-digit, or once the number has passed 99, so a long field
        // cannot overflow the int.
        if (!std::isdigit(static_cast<unsigned char>(c)) || number > 99)
            return number;
        number = number * 10 + (c - '0');
    }
    return number;
}

bool TimeFieldKeys::hourTakes(const std::string& held, char digit)
{
    if (!std::isdigit(static_cast<unsigned char>(digit)))
        return false;
    const int hour = value(held);
    if (hour == 0)
        return digit != '0';
    if (hour == 1)
        return digit <= '2';
    return false;
}

bool TimeFieldKeys::minuteTakes(const std::string& held, char digit)
{
    return std::isdigit(static_cast<unsigned char>(digit)) && value(held) <= 5;
}
