#pragma once

#include "url/URL.h"

#include <string>

// The parts of a GET request that come from the address (RFC 9112, section
// 3.2, and RFC 9110, section 7.2). Every byte that may not stand in a request
// line is percent-encoded, so no address, however it was written in a page or
// a Location header, can split the request or add header lines.

// The bytes of `text` with controls, space, DEL, non-ASCII bytes and the
// characters that URIs exclude ('"', '<', '>', '\', '^', '`', '{', '|', '}',
// '#') percent-encoded. Reserved characters stay as they are, and so does an
// existing "%xx" escape; a '%' that starts none becomes "%25".
std::string encodeTargetBytes(const std::string& text);

// The host, with ":port" when the port is not the scheme's standard one (80
// for http, 443 for https).
std::string hostWithPort(const URL& url);

// "host:port" for a CONNECT line and its Host field (RFC 9110, 9.3.6): the
// port always written, an IPv6 literal in brackets.
std::string connectAuthority(const URL& url);

// The request target: "/dir/file" and, when the address has query arguments,
// "?" and the arguments. With `absoluteForm` (requests through a proxy) it is
// preceded by "http://" and hostWithPort.
std::string requestTarget(const URL& url, bool absoluteForm);
