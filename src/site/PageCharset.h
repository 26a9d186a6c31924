#pragma once

#include "foundation/Str.h"

#include <string>

// The character set a retrieved page is written in, and its text in UTF-8.
// A response may come with or without its HTTP head; without one, all of it
// is the page.

// The page's charset as a converter name (see canonicalCharset): a
// byte-order mark at the start of the body, else the charset of the
// Content-Type header, else a <meta charset> or <meta http-equiv=
// "Content-Type"> in the first 1,024 bytes of the body, else UTF-8 when the
// body is valid UTF-8, else windows-1252. The byte-order mark comes first,
// as browsers take it: a page stored after conversion from UTF-16 carries a
// UTF-8 one while its head still names UTF-16.
std::string pageCharset(const Str& response);

// The response with its body converted from its charset to UTF-8 and any
// byte-order mark dropped; the head is kept (bytes that are not UTF-8 in it
// replaced). False, with `out` untouched, when the response is valid UTF-8
// already and needs no change, so callers can go on with the text they have.
bool pageAsUtf8(const Str& response, Str& out);

// The response as UTF-8, whether or not it needed converting.
Str pageTextUtf8(const Str& response);

// The body of the response (as responseBodyStart splits it) in UTF-8.
Str pageBodyUtf8(const Str& response);
