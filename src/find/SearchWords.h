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

// Where a search of a page's body finds `word` in `text`: as
// Str::find(word, 0, exact, whole), except that a whole word may also be
// bounded by the characters around words in markup and addresses (tag edges
// '<' and '>', and / # = & ( ) '), so "<code>zip</code>" and
// "href=\"lib/zip.html\"" hold the whole word "zip". -1 when not found.
int findInBody(const Str& text, const Str& word, int exact, int whole);
