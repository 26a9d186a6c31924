#pragma once

#include <string>

// Appends `text` so that a browser reads it as text only, also inside a
// double-quoted attribute: '&', '<', '>' and '"' become character references.
// Used by every HTML document we write from crawled texts.
void appendHtmlEscaped(std::string& out, const char* text);
