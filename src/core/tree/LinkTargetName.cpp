/*
 * Builds what a save dialog proposes from text chosen by a page's author. The file name loses path
 * separators, control characters and leading dots and is cut to 255 bytes without splitting a
 * UTF-8 character. The extension is kept only when it is short and alphanumeric. The filter joins
 * the type label and the extension.
 */
#include "core/tree/LinkTargetName.h"

#include <cctype>

namespace {

bool isControl(unsigned char c)
{
    return c < 0x20 || c == 0x7F;
}

const size_t kMaxNameBytes = 255;

// Removes a UTF-8 sequence that a cut left incomplete at the end.
void dropCutSequence(std::string& text)
{
    size_t lead = text.size();
    // Walks back over trailing continuation bytes (10xxxxxx) to find where the last sequence
    // starts.
    while (lead > 0 && (static_cast<unsigned char>(text[lead - 1]) & 0xC0) == 0x80)
        --lead;
    if (lead == 0)
        return;
    const unsigned char c = static_cast<unsigned char>(text[lead - 1]);
    const size_t length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
    // When the lead byte promises more bytes than remain, the whole sequence goes. For example, a
    // 3-byte character whose lead is at index 253 would need 256 bytes, so a 255-byte cut is
    // shrunk to 253.
    if (lead - 1 + length > text.size())
        text.resize(lead - 1);
}
const size_t kMaxExtensionLength = 16;

} // namespace

namespace LinkTargetName {

std::string fileName(const std::string& name)
{
    std::string out;
    for (unsigned char c : name) {
        // Dots are skipped only while nothing has been kept, so "..a.txt" becomes "a.txt"; control
        // characters are dropped before that test.
        if (isControl(c) || (out.empty() && c == '.'))
            continue;
        out += c == '/' || c == '\\' ? '_' : static_cast<char>(c);
    }
    if (out.size() > kMaxNameBytes) {
        out.resize(kMaxNameBytes);
        dropCutSequence(out);
    }
    return out;
}

std::string extension(const std::string& dotted)
{
    // Needs a dot and 1 to 16 further characters; any character outside ASCII letters and digits
    // rejects the whole extension.
    if (dotted.size() < 2 || dotted[0] != '.' || dotted.size() - 1 > kMaxExtensionLength)
        return {};
    std::string out = ".";
    for (size_t i = 1; i < dotted.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(dotted[i]);
        if (c >= 0x80 || !std::isalnum(c))
            return {};
        out += static_cast<char>(std::tolower(c));
    }
    return out;
}

std::string typeLabel(const std::string& text)
{
    std::string out;
    for (unsigned char c : text) {
        if (!isControl(c) && c != '(' && c != ')' && c != ';' && c != '*')
            out += static_cast<char>(c);
    }
    return out;
}

std::string filter(const std::string& typeLabel, const std::string& extension)
{
    if (extension.empty())
        return "All (*.*)";
    return typeLabel + " (*" + extension + ");;All (*.*)";
}

} // namespace LinkTargetName
