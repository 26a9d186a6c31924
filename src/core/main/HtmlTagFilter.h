#pragma once

#include "foundation/Str.h"

// The source view's text with the HTML tags hidden: the pieces of text
// between tags, found by the page scanner's tag finder, joined together. A
// piece that is exactly one line break ("\r\n") is dropped, so lines that held
// only tags leave no blank line, and a run of blank lines the removed tags
// leave is shown as one; text after the last tag is left out.
// Character references in what is shown are decoded.
Str hideHtmlTags(const Str& text);
