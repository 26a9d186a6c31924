#pragma once

// Small helpers the URL tests share: an address parsed, resolved or printed
// in one call.
#include "url/URL.h"

#include <string>

inline std::string text(const Str& s)
{
    return std::string(static_cast<const char*>(s));
}

inline URL parse(const char* address)
{
    URL u;
    u.setURL(Str(address));
    return u;
}

inline URL resolve(const char* base, const char* ref)
{
    URL u;
    u.setURL(parse(base), Str(ref));
    return u;
}

// The printed address with its bookmark, "<invalid>" for an invalid URL.
inline std::string printed(const URL& u)
{
    Str out;
    return u.getURLString(out, 1) == 0 ? text(out) : "<invalid>";
}
