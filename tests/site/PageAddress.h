#pragma once

#include "foundation/Str.h"
#include "url/URL.h"

// Parses a link as found on the page http://h/, so that "mailto:" and
// "news:" references work too.
inline URL parse(const char* text)
{
    URL base;
    base.setURL(Str("http://h/"));
    URL url;
    url.setURL(base, Str(text));
    return url;
}
