#pragma once

// Helpers the exchange tests share: an address from text, a Str as
// std::string, and the body of a raw response.
#include "foundation/Str.h"
#include "url/URL.h"

#include <string>

inline URL makeURL(const std::string& text)
{
    URL url;
    url.setURL(Str(text.c_str()));
    return url;
}

inline std::string str(const Str& s)
{
    return std::string(static_cast<const char*>(s));
}

// What follows the head's empty line; empty when the head never ended.
inline std::string body(const Str& response)
{
    std::string text = str(response);
    size_t end = text.find("\r\n\r\n");
    return end == std::string::npos ? std::string() : text.substr(end + 4);
}
