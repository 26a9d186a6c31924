#pragma once

#include <cstddef>
#include <string>

// Text from outside (titles, link names, addresses, status lines) made fit to
// be shown or written: the result is valid UTF-8 in which no character can
// act on a terminal or a viewer.
//
// Well-formed UTF-8 characters are copied. A control character (C0 U+0000 to
// U+001F, DEL, C1 U+0080 to U+009F written in UTF-8, the bidirectional
// controls U+202A to U+202E and U+2066 to U+2069 that would reorder what
// follows them, the noncharacters U+FFFE and U+FFFF) and every ill-formed
// byte sequence (a lone byte 0x80 to 0xFF among them, such as CSI 0x9B or OSC
// 0x9D; one replacement per maximal ill-formed part) become the replacement
// text. Tab, line feed and carriage return are treated as the caller says.
namespace DisplayText {

// U+FFFD REPLACEMENT CHARACTER in UTF-8.
extern const char kReplacement[];

enum class Breaks {
    Keep, // tab, LF and CR are copied
    Space, // each becomes a blank (for one-line, tab-separated output)
    Replace, // each becomes the replacement like any other control
};

// Appends the first `length` bytes of `text` to `out` made fit for display.
void append(
    std::string& out, const char* text, size_t length, Breaks breaks, const char* replacement = kReplacement);
// The zero-terminated `text` made fit for display, with U+FFFD.
std::string clean(const char* text, Breaks breaks);

} // namespace DisplayText
