#pragma once

#include "foundation/Str.h"

#include <cstddef>
#include <string>

// HTML character references in UTF-8 text, decoded as browsers decode them:
// every named reference of HTML (the legacy names such as "&amp" also without
// their ';'), decimal "&#233;" and hexadecimal "&#xE9;" numbers, the numbers
// 128 to 159 read as windows-1252, and zero, surrogates and numbers beyond
// U+10FFFF as U+FFFD. Anything else that starts with '&' stays as written.
// The result is UTF-8 when the input is.

// Where the text comes from: inside an attribute value, a legacy name
// without ';' that is followed by a letter, a digit or '=' stays as written
// ("?a=1&copy=2" keeps its "&copy").
enum class ReferenceContext { Text, Attribute };

// Appends the `length` bytes at `text` with their references decoded, and
// stops once `out` has grown by `limit` bytes or more (the whole text when
// `limit` is SIZE_MAX).
void appendDecodedReferences(const char* text, size_t length, std::string& out,
    ReferenceContext context = ReferenceContext::Text, size_t limit = SIZE_MAX);

// The whole text with its references decoded.
Str decodeReferences(const Str& text, ReferenceContext context = ReferenceContext::Text);
