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

} // namespace FindWindowTexts
