#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Conversion of text in the character sets pages are written in to UTF-8,
// the one encoding the program's texts use. Every result is valid UTF-8 and
// holds no zero byte (a Str cannot), whatever bytes went in: what cannot be
// converted becomes U+FFFD.

constexpr uint32_t kReplacementCharacter = 0xFFFD;

// True when the bytes are valid UTF-8 (no overlong forms, surrogates or code
// points beyond U+10FFFF) and hold no zero byte.
bool isValidUtf8(const char* bytes, size_t length);

// Appends code point `cp` in UTF-8; zero, surrogates and values beyond
// U+10FFFF are written as U+FFFD.
void appendUtf8(std::string& out, uint32_t cp);

// The code point windows-1252 gives byte `b` (the web's reading, in which the
// five bytes the code page leaves undefined stand for the C1 controls).
uint32_t windows1252CodePoint(unsigned char b);

// The converter name (as iconv knows it) for a charset label of a page, read
// as browsers read labels: case and surrounding blanks ignored, and a few
// labels taken for their common superset (iso-8859-1 and us-ascii are
// windows-1252, shift_jis is Microsoft's code page 932, and so on). Empty for
// an unknown label and for the labels browsers refuse (UTF-7 and the like).
std::string canonicalCharset(const std::string& label);

// True for "UTF-16LE" and "UTF-16BE", the two converters that do not keep
// ASCII bytes as they are.
bool isUtf16Charset(const std::string& charset);

// Appends the `length` bytes at `bytes`, written in `charset` (a name given
// by canonicalCharset), converted to UTF-8. UTF-8 input is checked and its
// invalid sequences replaced; windows-1252 is converted without iconv; an
// unknown charset reads as windows-1252.
void appendAsUtf8(std::string& out, const char* bytes, size_t length, const std::string& charset);
