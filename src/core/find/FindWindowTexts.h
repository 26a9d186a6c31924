#pragma once

#include <string>

// The Find window's title and status bar texts.
namespace FindWindowTexts {

constexpr const char* kIdleTitle = "Find: Objects";
constexpr const char* kSearchingTitle = "Find: Searching...";
constexpr const char* kSearching = "Searching...";
constexpr const char* kComplete = "Search complete";

// "12 item(s) found".
std::string itemsFound(int count);
// "Find: All pages - [12 item(s) found]".
std::string completeTitle(const std::string& typeText, int count);
// The first status part after a search: "Search complete", followed, when
// some page bodies could not be read (`unreadBodies`, a lower-case tally as
// BodyTally::summary() gives it), by that tally as a sentence of its own.
std::string completeStatus(const std::string& unreadBodies);
// What was searched for, for the report's heading: "All pages" or
// "All pages containing \"roses\"".
std::string criteriaLine(const std::string& typeText, const std::string& text);
// The tally as the report's note: the same sentence, or empty.
std::string unreadNote(const std::string& unreadBodies);

} // namespace FindWindowTexts
