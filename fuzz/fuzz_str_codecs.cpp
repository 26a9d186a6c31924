// Drives Str's readers of outside text: character-reference decoding, Base64
// in both directions, trimming, line access and the searches. Input layout:
// byte 0 holds flags for the searches, bytes 1.. up to the first '|' are the
// pattern, the rest is the text (cut at its first NUL, as Str would).

#include "foundation/Str.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// A failed property names its line before aborting.
void check(bool ok, int line = __builtin_LINE())
{
    if (!ok) {
        std::fprintf(stderr, "property failed at line %d\n", line);
        std::abort();
    }
}

bool sameText(const Str& s, const std::string& t)
{
    return s.len() == static_cast<int>(t.size()) && std::strcmp(s, t.c_str()) == 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0 || size > 1 << 16)
        return 0;
    const int flags = data[0];
    const std::string rest(reinterpret_cast<const char*>(data + 1), size - 1);
    const size_t bar = rest.find('|');
    const std::string pat = bar == std::string::npos ? std::string() : rest.substr(0, bar);
    const std::string body = bar == std::string::npos ? rest : rest.substr(bar + 1);
    const Str text(body.c_str());
    const std::string plain(text); // the text up to its first NUL

    // decodeISO never lengthens the text and never lets a NUL in.
    Str iso(text);
    iso.decodeISO();
    check(iso.len() <= text.len());
    check(static_cast<int>(std::strlen(iso)) == iso.len());

    // decode64 of arbitrary text: fails exactly on lengths not a multiple of 4,
    // leaving the text unchanged.
    Str dec(text);
    const int rc = dec.decode64();
    check(rc == (text.len() % 4 != 0 ? 1 : 0));
    if (rc != 0)
        check(sameText(dec, plain));
    else
        check(dec.len() <= text.len() / 4 * 3);

    // encode64 then decode64 gives the original text back.
    Str b64(text);
    b64.encode64();
    check(b64.len() == (text.len() + 2) / 3 * 4);
    check(b64.decode64() == 0);
    check(sameText(b64, plain));

    // strip leaves no tab, LF or CR and never lengthens the text.
    Str stripped(text);
    stripped.strip();
    check(stripped.len() <= text.len());
    for (int i = 0; i < stripped.len(); i++)
        check(stripped[i] != '\t' && stripped[i] != '\n' && stripped[i] != '\r');

    // Every line index in range gives a line without line ends; out-of-range
    // ones give an empty line.
    const int lines = text.getnumlines();
    check(lines >= 1 && lines <= text.len() + 1);
    int total = 0;
    for (int n = -2; n < lines + 2; n++) {
        Str line("x");
        text.getline(n, line);
        if (n < 0 || n >= lines)
            check(line.len() == 0);
        else
            total += line.len();
        check(line.find('\r') < 0 && line.find('\n') < 0);
    }
    check(total <= text.len());

    // Searches with flags and starts taken from the input.
    const int exact = flags & 1;
    const int word = (flags >> 1) & 1;
    const int start = (flags >> 2) - 8;
    const Str p(pat.c_str());
    for (const int at :
        { text.find(p, start < 0 ? 0 : start, exact, word), text.findr(p, start, exact, word) }) {
        check(at == -1 || (at >= 0 && at + p.len() <= text.len()));
        if (at >= 0) {
            Str piece;
            text.substr(at, p.len(), piece);
            check(exact ? piece.cmp(p) == 0 : piece.icmp(p) == 0);
        }
    }
    if (p.len() > 0) {
        const int c1 = text.find(p[0], start < 0 ? 0 : start, exact);
        const int c2 = text.findr(p[0], start, exact);
        check(c1 >= -1 && c1 < text.len() && c2 >= -1 && c2 < text.len());
    }

    // Quoting and substitution on the same text stay well formed.
    Str quoted(text);
    quoted.quote();
    check(quoted.len() >= text.len());
    Str sub(text);
    sub.substitute(p, Str("<>"));
    check(static_cast<int>(std::strlen(sub)) == sub.len());
    check(static_cast<int>(text) == static_cast<int>(Str(text)));
    return 0;
}
