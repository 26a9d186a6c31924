/*
 * Builds the Find window's title, status and report texts from the type text, the search text, the
 * result count and the unread-body tally.
 */
#include "core/find/FindWindowTexts.h"

#include <cctype>

namespace FindWindowTexts {

std::string itemsFound(int count)
{
    return std::to_string(count) + " item(s) found";
}

std::string completeTitle(const std::string& typeText, int count)
{
    return "Find: " + typeText + " - [" + itemsFound(count) + "]";
}

std::string criteriaLine(const std::string& typeText, const std::string& text)
{
    return text.empty() ? typeText : typeText + " containing \"" + text + "\"";
}

std::string unreadNote(const std::string& unreadBodies)
{
    if (unreadBodies.empty())
        return "";
    // Capitalises only the first byte and adds a full stop, so "two bodies unread" becomes "Two
    // bodies unread.".
    std::string sentence = unreadBodies + ".";
    sentence[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(sentence[0])));
    return sentence;
}

std::string completeStatus(const std::string& unreadBodies)
{
    const std::string note = unreadNote(unreadBodies);
    // An empty tally leaves just kComplete. Otherwise, for example, "Search complete. Two bodies
    // unread.".
    return note.empty() ? kComplete : std::string(kComplete) + ". " + note;
}

} // namespace FindWindowTexts
