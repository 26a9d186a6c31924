#pragma once

#include <string>

// The network options that `crawl` and `fetch` share (--proxy, --user-agent,
// --user), checked the same way for both. Each check returns an empty string
// when the value is usable, otherwise the message to show. Values that would
// end up in a request header (or name the proxy) must hold no control byte: a
// line break pasted into one would add header lines of its own.
namespace NetworkOptions {

// "HOST:PORT", port 1 to 65535.
std::string parseProxy(const std::string& text, std::string& host, int& port);
// A non-empty User-Agent text.
std::string checkUserAgent(const std::string& text);
// "NAME:PASSWORD"; the password may hold further colons.
std::string parseUser(const std::string& text, std::string& user, std::string& password);

} // namespace NetworkOptions
