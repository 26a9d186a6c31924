#pragma once

#include <cstdio>
#include <string>

// Text that came from the network (titles, link names, addresses, status
// lines) is printed through these, so a page cannot move the cursor, retitle
// or clear the user's terminal, nor break the tab-separated output: tab, CR
// and LF become a space, every other C0 control byte and DEL becomes '?'.
namespace TerminalText {

char printable(unsigned char byte);
// The text with every control byte replaced.
std::string clean(const char* text);
// The cleaned text in single quotes, for messages.
std::string quoted(const char* text);
// Writes the cleaned text to `out`.
void print(FILE* out, const char* text);

} // namespace TerminalText
