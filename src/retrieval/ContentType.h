#pragma once

#include "foundation/Str.h"

#include <cstddef>
#include <string>

// What a response says about its own kind: the media type of its
// Content-Type header (RFC 9110, 8.3), and whether it is an HTML document.
// These read only the head of a response, which the agents cap, and keep at
// most kMaxMediaType characters of a value.

constexpr int kMaxMediaType = 127;

// The media type that the first Content-Type header in the head of an HTTP
// response names: type and subtype in lower case, without parameters and
// surrounding white space. 0 with the type in `out`; 1 with `out` emptied
// when the text is not an HTTP response or its head has no such header with
// a value.
int responseMediaType(const Str& response, Str& out);

// text/html or application/xhtml+xml (given as responseMediaType gives it).
bool isHtmlMediaType(const Str& mediaType);

// Whether a response is an HTML document: by its media type when it names
// one; else when its body begins, after white space, with "<!doctype html"
// or "<html" (case ignored).
bool isHtmlResponse(const Str& response);

// The charset parameter of the first Content-Type header line among the
// `length` bytes of a response head (status line included), without quotes
// and blanks, as written; empty when there is none.
std::string headCharset(const char* head, size_t length);

// The same for a whole response; empty when the text is not an HTTP
// response.
std::string responseCharset(const Str& response);
