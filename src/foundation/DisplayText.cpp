#include "foundation/DisplayText.h"

#include <cstring>

namespace DisplayText {

const char kReplacement[] = "\xEF\xBF\xBD";

namespace {

    // The length of the well-formed UTF-8 sequence at `p` (at most `left`
    // bytes), or 0 with `bad` set to the length of its maximal ill-formed part.
    size_t sequenceLength(const unsigned char* p, size_t left, size_t& bad)
    {
        const unsigned char lead = p[0];
        size_t need = 0;
        unsigned char low = 0x80; // the bounds of the second byte
        unsigned char high = 0xBF;
        if (lead < 0x80)
            return 1;
        if (lead >= 0xC2 && lead <= 0xDF) {
            need = 1;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            need = 2;
            low = lead == 0xE0 ? 0xA0 : 0x80; // no overlong form
            high = lead == 0xED ? 0x9F : 0xBF; // no surrogate
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            need = 3;
            low = lead == 0xF0 ? 0x90 : 0x80; // no overlong form
            high = lead == 0xF4 ? 0x8F : 0xBF; // nothing above U+10FFFF
        } else {
            bad = 1;
            return 0;
        }
        for (size_t i = 1; i <= need; ++i) {
            const bool fits
                = i < left && (i == 1 ? p[i] >= low && p[i] <= high : p[i] >= 0x80 && p[i] <= 0xBF);
            if (!fits) {
                bad = i;
                return 0;
            }
        }
        return need + 1;
    }

    bool isBreak(unsigned char c)
    {
        return c == '\t' || c == '\n' || c == '\r';
    }

    // A control: C0 and DEL as one byte, C1 as the two bytes C2 80 to C2 9F;
    // the bidirectional embeddings, overrides and isolates U+202A to U+202E
    // (E2 80 AA to E2 80 AE) and U+2066 to U+2069 (E2 81 A6 to E2 81 A9),
    // which reorder the text around them; the noncharacters U+FFFE and U+FFFF
    // (EF BF BE, EF BF BF).
    bool isControl(const unsigned char* p, size_t length)
    {
        if (length == 1)
            return p[0] < 0x20 || p[0] == 0x7F;
        if (length == 2)
            return p[0] == 0xC2 && p[1] <= 0x9F;
        if (length != 3)
            return false;
        if (p[0] == 0xE2 && p[1] == 0x80)
            return p[2] >= 0xAA && p[2] <= 0xAE;
        if (p[0] == 0xE2 && p[1] == 0x81)
            return p[2] >= 0xA6 && p[2] <= 0xA9;
        return p[0] == 0xEF && p[1] == 0xBF && p[2] >= 0xBE;
    }

} // namespace

void append(std::string& out, const char* text, size_t length, Breaks breaks, const char* replacement)
{
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    size_t at = 0;
    while (at < length) {
        size_t bad = 0;
        const size_t n = sequenceLength(p + at, length - at, bad);
        if (n == 0) {
            out += replacement;
            at += bad;
        } else if (n == 1 && isBreak(p[at]) && breaks != Breaks::Replace) {
            out += breaks == Breaks::Keep ? static_cast<char>(p[at]) : ' ';
            at += 1;
        } else if (isControl(p + at, n)) {
            out += replacement;
            at += n;
        } else {
            out.append(text + at, n);
            at += n;
        }
    }
}

std::string clean(const char* text, Breaks breaks)
{
    std::string out;
    append(out, text, std::strlen(text), breaks);
    return out;
}

} // namespace DisplayText
