/*
 * Each exporter first passes the text through shown, which keeps tab and line breaks but replaces
 * other controls, then quotes the cleaned text for CSV, JSON or XML; JSON and XML share
 * appendReplacing with a table for each format.
 */
#include "foundation/DataEscape.h"

#include "foundation/DisplayText.h"

#include <cstring>

namespace {

std::string shown(const char* text, size_t length)
{
    std::string out;
    DisplayText::append(out, text, length, DisplayText::Breaks::Keep);
    return out;
}

bool looksLikeFormula(const std::string& text)
{
    if (text.empty())
        return false;
    // shown has already replaced a zero byte with U+FFFD, so strchr never matches the string's
    // terminator here.
    return std::strchr("=+-@\t\r", text[0]) != nullptr;
}

struct Replacement {
    char c;
    const char* with;
};

// Appends `text` with each character of the table replaced.
template <size_t N>
void appendReplacing(std::string& out, const std::string& text, const Replacement (&table)[N])
{
    for (char c : text) {
        const Replacement* found = nullptr;
        // The bytes of a multibyte UTF-8 character are 0x80 or above and never match these ASCII
        // entries.
        for (const Replacement& r : table) {
            if (r.c == c)
                found = &r;
        }
        if (found)
            out += found->with;
        else
            out += c;
    }
}

} // namespace

void appendCsvField(std::string& out, const char* text, size_t length)
{
    std::string field = shown(text, length);
    // The apostrophe is added before the quoting test, so =1,2 is written as "'=1,2".
    if (looksLikeFormula(field))
        field.insert(0, 1, '\'');
    if (field.find_first_of("\",\r\n") == std::string::npos) {
        out += field;
        return;
    }
    out += '"';
    for (char c : field) {
        if (c == '"')
            out += '"';
        out += c;
    }
    out += '"';
}

void appendJsonString(std::string& out, const char* text, size_t length)
{
    // Other control characters never reach this table, because shown has replaced them.
    static const Replacement kJson[] = { { '"', "\\\"" }, { '\\', "\\\\" }, { '\n', "\\n" }, { '\r', "\\r" },
        { '\t', "\\t" }, { '<', "\\u003c" } };
    out += '"';
    appendReplacing(out, shown(text, length), kJson);
    out += '"';
}

void appendXmlText(std::string& out, const char* text, size_t length)
{
    static const Replacement kXml[] = { { '&', "&amp;" }, { '<', "&lt;" }, { '>', "&gt;" }, { '"', "&quot;" },
        { '\'', "&apos;" }, { '\t', "&#9;" }, { '\n', "&#10;" }, { '\r', "&#13;" } };
    appendReplacing(out, shown(text, length), kXml);
}
