#pragma once

#include <string>

// Appends `text` so that a browser reads it as text only, also inside a
// double-quoted attribute: '&', '<', '>' and '"' become character references,
// and the text is first made fit for display (DisplayText: controls and
// ill-formed UTF-8 become U+FFFD; tab and line breaks stay). Used by every
// HTML document we write from crawled texts.
void appendHtmlEscaped(std::string& out, const char* text);

// Appends the address `url` for an HREF attribute: control bytes, blanks and
// bytes from 0x80 up are percent-encoded, so that the link still leads to the
// same address, then it is escaped as above.
void appendHtmlEscapedUrl(std::string& out, const char* url);
