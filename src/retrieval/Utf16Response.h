#pragma once

#include <cstddef>
#include <string>

// A page written in UTF-16 is full of zero bytes, which the text a response
// is kept as cannot hold; so its body is converted to UTF-8 when it arrives,
// marked by a UTF-8 byte-order mark (which the page reader takes before the
// head's charset).

// True when `length` received bytes are a response whose head is complete
// and whose body is UTF-16: it starts with a UTF-16 byte-order mark, or the
// head's Content-Type names UTF-16.
bool hasUtf16Body(const char* bytes, size_t length);

// The response with its UTF-16 body converted to UTF-8 behind a UTF-8
// byte-order mark; the head is kept up to its first zero byte. Any other
// response is cut at its first zero byte.
std::string utf16BodyAsUtf8(const char* bytes, size_t length);
