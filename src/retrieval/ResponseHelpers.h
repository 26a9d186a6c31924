#pragma once

#include "foundation/Str.h"

// Small parsers of raw HTTP responses (status line, headers and body in one
// text), shared by retrieval, downloads and the site map loader. Results follow
// the house rule: predicates give 1 or 0, the lookups 0 for success and 1 for
// failure. None of them reads past the end of its input.

// 1 when the text begins with exactly "HTTP/" (case-sensitive), else 0.
int isHttpResponse(const Str& text);

// The status code of a response: the three characters at positions 9 to 11
// (as in "HTTP/1.1 404 Not Found") read as an integer; 0 when the text is not
// an HTTP response or is shorter than 12 characters.
int parseStatusCode(const Str& text);

// The same on the first bytes of a received chunk (which may hold zero bytes):
// 0 unless it begins with "HTTP/"; otherwise its first 13 bytes are parsed.
int parseStatusCodeRaw(const char* bytes, int length);

// The value of header `name`: the first occurrence of `name` anywhere in the
// response (case ignored) is taken, the value starts two characters after it
// (": " assumed) and ends before the next line feed (and a carriage return just
// before it). 0 when the response is an HTTP response, a line feed follows and
// the value is 1 to 512 characters long; `out` then holds it untrimmed.
// Otherwise 1 and `out` is emptied.
int getHeader(const char* name, const Str& response, Str& out);

// The realm of a "WWW-Authenticate: Basic realm="..."" header (case ignored):
// 0 when it is 1 to 128 characters long, else 1 (`out` emptied).
int extractRealm(const Str& response, Str& out);

// Where the body of a response starts, which splits it into head and body. A
// response that begins with a status line ("HTTP/") ends its head at the first
// empty line (CRLF CRLF, or LF LF as some servers send); without one it is all
// head, and the result is its length. Any other text has no real head: the
// part before its first '<' counts as head, and without a '<' all of it is
// body (the result is 0).
int responseBodyStart(const Str& response);

// Decides whether a response is an error page. outCode becomes the status code
// (100 to 999) or 0. Returns 1 for an error page with outText set: for a 4xx or
// 5xx status, the trimmed status line; for a status-less page whose first line
// holds an upper-case "</TITLE>" within 255 characters and whose title is one
// of the known error titles, the matching message. Otherwise 0.
int classifyResponse(const Str& response, Str& outText, int& outCode);
