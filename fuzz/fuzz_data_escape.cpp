// Drives the data-file escapes and the HTTP date reader over arbitrary bytes:
// every result is valid UTF-8 without a control byte its format forbids, a
// CSV field reads back to what was written, JSON and XML keep no character
// that would end or open markup, and a date is either empty or W3C-shaped.

#include "foundation/DataEscape.h"
#include "foundation/DisplayText.h"
#include "foundation/HttpDate.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

void require(bool holds, const char* what)
{
    if (!holds) {
        std::fprintf(stderr, "%s\n", what);
        std::abort();
    }
}

bool fitForDisplay(const std::string& text)
{
    std::string again;
    DisplayText::append(again, text.data(), text.size(), DisplayText::Breaks::Keep);
    return again == text;
}

// The field's text as a CSV reader gives it.
std::string unquoted(const std::string& field)
{
    if (field.empty() || field[0] != '"')
        return field;
    std::string text;
    for (size_t i = 1; i + 1 < field.size(); ++i) {
        text += field[i];
        if (field[i] == '"')
            ++i;
    }
    return text;
}

void checkCsv(const std::string& shown, const char* data, size_t size)
{
    std::string field;
    appendCsvField(field, data, size);
    require(fitForDisplay(field), "CSV field not fit for display");
    std::string text = unquoted(field);
    if (!shown.empty() && std::string("=+-@\t\r").find(shown[0]) != std::string::npos)
        text.erase(0, 1);
    require(text == shown, "CSV field does not read back");
}

void checkJson(const char* data, size_t size)
{
    std::string json;
    appendJsonString(json, data, size);
    require(fitForDisplay(json), "JSON string not fit for display");
    require(json.size() >= 2 && json.front() == '"' && json.back() == '"', "JSON string not quoted");
    for (size_t i = 1; i + 1 < json.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(json[i]);
        require(c >= 0x20 && c != '<', "raw control or '<' in JSON");
        if (c == '\\')
            ++i;
        else
            require(c != '"', "unescaped quote in JSON");
    }
}

void checkXml(const char* data, size_t size)
{
    std::string xml;
    appendXmlText(xml, data, size);
    require(fitForDisplay(xml), "XML text not fit for display");
    for (unsigned char c : xml)
        require(c >= 0x20 && c != '<' && c != '>' && c != '"' && c != '\'', "markup character in XML text");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    const char* data = reinterpret_cast<const char*>(bytes);
    std::string shown;
    DisplayText::append(shown, data, size, DisplayText::Breaks::Keep);
    checkCsv(shown, data, size);
    checkJson(data, size);
    checkXml(data, size);
    const std::string date = HttpDate::toW3c(std::string(data, size));
    require(date.empty() || (date.size() == 25 && date.compare(19, 6, "+00:00") == 0), "date out of shape");
    return 0;
}
