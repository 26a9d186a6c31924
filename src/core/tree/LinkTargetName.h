#pragma once

#include <string>

// What the save dialog of a link proposes, made from the link's address, which
// the page's author chose: a file name that stays in the folder the user
// picks, and a filter that the dialog reads as one type and one pattern.
namespace LinkTargetName {

// The file name with every path separator ('/', '\') turned into '_', every
// control character (C0 and DEL) dropped and leading dots removed (no hidden
// file, no "." or ".."); at most 255 bytes.
std::string fileName(const std::string& name);
// The extension with its dot when it is 1 to 16 ASCII letters and digits,
// lower case; empty otherwise.
std::string extension(const std::string& dotted);
// A type name for the filter: no control characters and none of the
// characters that separate a filter's parts ("(", ")", ";", "*").
std::string typeLabel(const std::string& text);
// "<type> (*<extension>);;All (*.*)", or "All (*.*)" without an extension.
std::string filter(const std::string& typeLabel, const std::string& extension);

} // namespace LinkTargetName
