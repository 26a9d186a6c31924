#pragma once

#include <string>

namespace HttpDate {

// An HTTP date in its preferred form ("Sun, 06 Nov 1994 08:49:37 GMT", as
// Last-Modified gives it) in the W3C form that sitemaps and feeds take
// ("1994-11-06T08:49:37+00:00"); empty for any other text.
std::string toW3c(const std::string& httpDate);

} // namespace HttpDate
