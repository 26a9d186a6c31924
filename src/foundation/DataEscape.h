#pragma once

#include <cstddef>
#include <string>

// Texts from outside (titles, addresses, link names, error texts) written as
// fields of the data files we export. Each first makes the text fit for
// display (DisplayText: ill-formed UTF-8 and control characters become
// U+FFFD, tab and line breaks stay), so every file is valid UTF-8, then
// quotes it for its format.

// A CSV field (RFC 4180): enclosed in double quotes when it holds a quote, a
// comma or a line break, with each quote doubled. A text that a spreadsheet
// would take for a formula (first character '=', '+', '-', '@', tab or
// carriage return) gets a leading apostrophe, so it is shown as text.
void appendCsvField(std::string& out, const char* text, size_t length);
// A JSON string with its quotes: '"' and '\\' escaped, line breaks and tab as
// \n, \r and \t; '<' as \u003c so the text cannot end a script block it is
// pasted into.
void appendJsonString(std::string& out, const char* text, size_t length);
// XML character data, also fit for an attribute in either quotes: '&', '<',
// '>', '"' and '\'' as entity references; tab and line breaks as character
// references, so an attribute keeps them.
void appendXmlText(std::string& out, const char* text, size_t length);
