#include "foundation/TextEncoding.h"

#include <cerrno>
#include <cstring>
#include <iconv.h>

namespace {

// What windows-1252 puts at 0x80 to 0x9F; the undefined five keep their C1
// control, as browsers do.
constexpr uint16_t kWindows1252High[32] = { 0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D,
    0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178 };

const char kWindows1252[] = "WINDOWS-1252";
const char kUtf8[] = "UTF-8";

// Length of the valid UTF-8 sequence at p (at most `left` bytes), or 0 when
// none starts there. A zero byte is not valid here.
size_t utf8SequenceLength(const unsigned char* p, size_t left)
{
    const unsigned char c = p[0];
    if (c >= 0x01 && c < 0x80)
        return 1;
    size_t n;
    uint32_t lo = 0x80;
    uint32_t hi = 0xBF;
    if (c >= 0xC2 && c <= 0xDF) {
        n = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
        n = 3;
        if (c == 0xE0)
            lo = 0xA0; // no overlong forms
        if (c == 0xED)
            hi = 0x9F; // no surrogates
    } else if (c >= 0xF0 && c <= 0xF4) {
        n = 4;
        if (c == 0xF0)
            lo = 0x90;
        if (c == 0xF4)
            hi = 0x8F; // nothing beyond U+10FFFF
    } else {
        return 0;
    }
    if (left < n || p[1] < lo || p[1] > hi)
        return 0;
    for (size_t i = 2; i < n; i++) {
        if (p[i] < 0x80 || p[i] > 0xBF)
            return 0;
    }
    return n;
}

// Bytes from `from` that are plain ASCII without a zero, eight at a time
// where it can.
size_t asciiRun(const unsigned char* p, size_t from, size_t length)
{
    size_t i = from;
    while (i + 8 <= length) {
        uint64_t word;
        std::memcpy(&word, p + i, 8);
        const uint64_t zeroByte = (word - 0x0101010101010101ULL) & ~word & 0x8080808080808080ULL;
        if ((word & 0x8080808080808080ULL) != 0 || zeroByte != 0)
            break;
        i += 8;
    }
    while (i < length && p[i] >= 0x01 && p[i] < 0x80)
        i++;
    return i;
}

void appendCheckedUtf8(std::string& out, const char* bytes, size_t length)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes);
    size_t i = 0;
    while (i < length) {
        const size_t run = asciiRun(p, i, length);
        out.append(bytes + i, run - i);
        i = run;
        if (i >= length)
            break;
        const size_t n = utf8SequenceLength(p + i, length - i);
        if (n == 0) {
            appendUtf8(out, kReplacementCharacter);
            i++;
        } else {
            out.append(bytes + i, n);
            i += n;
        }
    }
}

void appendWindows1252(std::string& out, const char* bytes, size_t length)
{
    for (size_t i = 0; i < length; i++) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (b >= 0x01 && b < 0x80)
            out.push_back(static_cast<char>(b));
        else
            appendUtf8(out, windows1252CodePoint(b));
    }
}

// Converts with iconv to UTF-8; a sequence the converter refuses becomes
// U+FFFD and conversion goes on after its first code unit (one byte, two for
// UTF-16). iconv's output is
// checked again, so a converter's quirks cannot leak invalid text.
bool appendWithIconv(std::string& out, const char* bytes, size_t length, const std::string& charset)
{
    iconv_t cd = iconv_open(kUtf8, charset.c_str());
    if (cd == reinterpret_cast<iconv_t>(-1))
        return false;
    std::string converted;
    char chunk[4096];
    char* in = const_cast<char*>(bytes);
    size_t inLeft = length;
    const size_t unit = isUtf16Charset(charset) ? 2 : 1;
    while (inLeft > 0) {
        char* o = chunk;
        size_t oLeft = sizeof chunk;
        const size_t rc = iconv(cd, &in, &inLeft, &o, &oLeft);
        converted.append(chunk, static_cast<size_t>(o - chunk));
        if (rc != static_cast<size_t>(-1) || errno == E2BIG)
            continue;
        // EILSEQ or EINVAL (a sequence cut off at the end): skip a unit.
        appendUtf8(converted, kReplacementCharacter);
        const size_t skip = inLeft < unit ? inLeft : unit;
        in += skip;
        inLeft -= skip;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
    char* o = chunk;
    size_t oLeft = sizeof chunk;
    iconv(cd, nullptr, nullptr, &o, &oLeft);
    converted.append(chunk, static_cast<size_t>(o - chunk));
    iconv_close(cd);
    appendCheckedUtf8(out, converted.data(), converted.size());
    return true;
}

char lowered(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Labels read as another, wider charset, or refused (empty target).
struct LabelRule {
    const char* label;
    const char* charset;
};

constexpr LabelRule kLabelRules[] = {
    { "utf-8", kUtf8 },
    { "utf8", kUtf8 },
    { "unicode-1-1-utf-8", kUtf8 },
    { "iso-8859-1", kWindows1252 },
    { "iso8859-1", kWindows1252 },
    { "iso_8859-1", kWindows1252 },
    { "latin1", kWindows1252 },
    { "l1", kWindows1252 },
    { "ascii", kWindows1252 },
    { "us-ascii", kWindows1252 },
    { "ansi_x3.4-1968", kWindows1252 },
    { "cp1252", kWindows1252 },
    { "windows-1252", kWindows1252 },
    { "x-cp1252", kWindows1252 },
    { "cp819", kWindows1252 },
    { "shift_jis", "CP932" },
    { "shift-jis", "CP932" },
    { "sjis", "CP932" },
    { "ms_kanji", "CP932" },
    { "x-sjis", "CP932" },
    { "windows-31j", "CP932" },
    { "csshiftjis", "CP932" },
    { "gb2312", "GBK" },
    { "gbk", "GBK" },
    { "x-gbk", "GBK" },
    { "euc-kr", "CP949" },
    { "iso-8859-9", "WINDOWS-1254" },
    { "latin5", "WINDOWS-1254" },
    { "tis-620", "CP874" },
    { "iso-8859-11", "CP874" },
    { "utf-16", "UTF-16LE" },
    { "utf-16le", "UTF-16LE" },
    { "utf-16be", "UTF-16BE" },
    { "unicode", "UTF-16LE" },
    { "x-user-defined", kWindows1252 },
    { "utf-7", "" },
    { "utf7", "" },
    { "unicode-1-1-utf-7", "" },
    { "utf-32", "" },
    { "utf-32le", "" },
    { "utf-32be", "" },
    { "ucs-4", "" },
    { "ucs-2", "" },
    { "iso-2022-kr", "" },
    { "hz-gb-2312", "" },
    { "replacement", "" },
};

// A label is passed to iconv only when it is made of the characters charset
// names use, so no converter option or path ever reaches it.
bool plausibleLabel(const std::string& label)
{
    if (label.empty() || label.size() > 40)
        return false;
    for (char c : label) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.'
            || c == ':';
        if (!ok)
            return false;
    }
    return true;
}

bool iconvKnows(const std::string& name)
{
    iconv_t cd = iconv_open(kUtf8, name.c_str());
    if (cd == reinterpret_cast<iconv_t>(-1))
        return false;
    iconv_close(cd);
    return true;
}

// Pages are scanned for markup after conversion, so a charset is taken only
// when it reads the characters of markup and addresses as themselves. This
// keeps out converters (UTF-7 variants, EBCDIC code pages) through which
// plain-looking bytes would become tags, or tags would vanish.
bool readsMarkupAsItself(const std::string& name)
{
    static const char kMarkup[] = "<a href=\"x.html\" title='t'>A-z 0-9 & # ; : / ? ! . _ % + @</a>";
    iconv_t cd = iconv_open(kUtf8, name.c_str());
    if (cd == reinterpret_cast<iconv_t>(-1))
        return false;
    char out[sizeof kMarkup * 4];
    char* in = const_cast<char*>(kMarkup);
    size_t inLeft = sizeof kMarkup - 1;
    char* o = out;
    size_t oLeft = sizeof out;
    const size_t rc = iconv(cd, &in, &inLeft, &o, &oLeft);
    iconv(cd, nullptr, nullptr, &o, &oLeft);
    iconv_close(cd);
    const size_t produced = static_cast<size_t>(o - out);
    return rc != static_cast<size_t>(-1) && inLeft == 0 && produced == sizeof kMarkup - 1
        && std::memcmp(out, kMarkup, produced) == 0;
}

} // namespace

bool isValidUtf8(const char* bytes, size_t length)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes);
    size_t i = 0;
    while (i < length) {
        i = asciiRun(p, i, length);
        if (i >= length)
            break;
        const size_t n = utf8SequenceLength(p + i, length - i);
        if (n == 0)
            return false;
        i += n;
    }
    return true;
}

void appendUtf8(std::string& out, uint32_t cp)
{
    if (cp == 0 || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF)
        cp = kReplacementCharacter;
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

uint32_t windows1252CodePoint(unsigned char b)
{
    return b >= 0x80 && b < 0xA0 ? kWindows1252High[b - 0x80] : b;
}

std::string canonicalCharset(const std::string& label)
{
    size_t b = 0;
    size_t e = label.size();
    while (b < e && (label[b] == ' ' || label[b] == '\t' || label[b] == '\r' || label[b] == '\n'))
        b++;
    while (e > b
        && (label[e - 1] == ' ' || label[e - 1] == '\t' || label[e - 1] == '\r' || label[e - 1] == '\n'))
        e--;
    std::string name;
    for (size_t i = b; i < e; i++)
        name.push_back(lowered(label[i]));
    for (const LabelRule& rule : kLabelRules) {
        if (name == rule.label)
            return rule.charset;
    }
    if (!plausibleLabel(name) || name.compare(0, 6, "utf-32") == 0 || name.compare(0, 3, "ucs") == 0)
        return std::string();
    std::string upper;
    for (char c : name)
        upper.push_back(c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c);
    return iconvKnows(upper) && readsMarkupAsItself(upper) ? upper : std::string();
}

bool isUtf16Charset(const std::string& charset)
{
    return charset == "UTF-16LE" || charset == "UTF-16BE";
}

void appendAsUtf8(std::string& out, const char* bytes, size_t length, const std::string& charset)
{
    if (charset == kUtf8) {
        appendCheckedUtf8(out, bytes, length);
        return;
    }
    if (charset != kWindows1252 && !charset.empty() && appendWithIconv(out, bytes, length, charset))
        return;
    appendWindows1252(out, bytes, length);
}
