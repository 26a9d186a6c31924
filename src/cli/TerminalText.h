#pragma once

#include <cstdio>
#include <string>

// Text that came from the network (titles, link names, addresses, status
// lines) is printed through these, so a page cannot move the cursor, retitle
// or clear the user's terminal, nor break the tab-separated output: tab, CR
// and LF become a space; every other control character (C0, DEL, and C1 in
// UTF-8) and every byte that is not part of valid UTF-8 (the 8-bit CSI 0x9B
// among them) becomes U+FFFD (DisplayText).
namespace TerminalText {

// The text with every control character and ill-formed byte replaced.
std::string clean(const char* text);
// The cleaned text in single quotes, for messages.
std::string quoted(const char* text);
// Writes the cleaned text to `out`.
void print(FILE* out, const char* text);

} // namespace TerminalText
