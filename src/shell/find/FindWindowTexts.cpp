/*
 * Builds the count text, which completeTitle wraps in brackets after the type text.
 */
#include "shell/find/FindWindowTexts.h"

namespace FindWindowTexts {

std::string itemsFound(int count)
{
    return std::to_string(count) + " item(s) found";
}

std::string completeTitle(const std::string& typeText, int count)
{
    return "Find: " + typeText + " - [" + itemsFound(count) + "]";
}

} // namespace FindWindowTexts
