#pragma once

#include "foundation/Str.h"

#include <vector>

// Splits a search text into its words: blanks separate words, and a phrase
// in double quotes is one word with its inner blanks (an opening quote
// without a closing one takes the rest of the text). Words keep their case.
// Empty words are dropped, so a text of blanks, or a phrase followed by a
// blank at the end, adds no word that would match everything; the caller
// decides what an empty list means.
void splitSearchWords(const Str& text, std::vector<Str>& words);
