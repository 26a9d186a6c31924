#pragma once

#include <string>

// Which digit the hour and minute fields of a scheduled time take next,
// judged by the number the field holds before the key: the hour grows only
// to 1 to 12, the minute only to 0 to 59. An empty field holds 0.
class TimeFieldKeys {
public:
    static bool hourTakes(const std::string& held, char digit);
    static bool minuteTakes(const std::string& held, char digit);
    // The number a field holds; 0 for an empty field.
    static int value(const std::string& held);
};
