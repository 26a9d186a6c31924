/*
 * Checks that pageCharset picks a page's character set from a raw HTTP response or a bare body, in
 * this order: a byte-order mark, then a recognised charset in the Content-Type header, then a meta
 * tag within the first 1,024 bytes, then UTF-8 if the bytes are valid UTF-8, otherwise
 * WINDOWS-1252. Results come back upper-cased, with some names mapped, such as Shift_JIS to CP932
 * and a meta UTF-16 to UTF-8. The second test covers the conversions to UTF-8 that follow from
 * that choice.
 */
#include "site/PageCharset.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// kHead has no line end, so each case can append a charset parameter or more header lines.
const std::string kHead = "HTTP/1.1 200 OK\r\nContent-Type: text/html";

TEST(PageCharset, FoundInTheOrderBrowsersLook)
{
    // An HTML comment of 1,107 bytes pushes the meta tag past the 1,024 bytes that are searched.
    const std::string padding = "<!--" + std::string(1100, ' ') + "-->";
    struct Case {
        const char* what;
        std::string response;
        const char* charset;
    };
    const Case cases[] = {
        { "valid UTF-8", "<p>caf\xc3\xa9", "UTF-8" },
        { "ASCII", "<p>plain", "UTF-8" },
        { "not UTF-8: the web's default", "<p>caf\xe9", "WINDOWS-1252" },
        { "header", kHead + "; charset=ISO-8859-2\r\n\r\n<p>x", "ISO-8859-2" },
        { "quoted header value", kHead + "; charset=\"koi8-r\"\r\n\r\n<p>x", "KOI8-R" },
        { "header parameter among others", kHead + "; q=1; Charset=Shift_JIS ; x=y\r\n\r\n<p>x", "CP932" },
        { "header beats meta", kHead + "; charset=iso-8859-2\r\n\r\n<meta charset=koi8-r>", "ISO-8859-2" },
        { "unknown header charset: meta", kHead + "; charset=bogus\r\n\r\n<meta charset=koi8-r>", "KOI8-R" },
        { "UTF-8 mark beats the header", kHead + "; charset=utf-16le\r\n\r\n\xef\xbb\xbf<p>x", "UTF-8" },
        { "UTF-16LE mark", "\xff\xfe<", "UTF-16LE" },
        { "UTF-16BE mark", "\xfe\xff", "UTF-16BE" },
        { "meta charset", "<html><meta charset='windows-1251'><p>\xe0", "WINDOWS-1251" },
        { "meta http-equiv", "<META HTTP-EQUIV=content-type CONTENT='text/html;charset=euc-jp'>", "EUC-JP" },
        { "meta naming UTF-16 means UTF-8", "<meta charset=utf-16><p>caf\xe9", "UTF-8" },
        { "meta beyond 1,024 bytes", padding + "<meta charset=koi8-r><p>\xe9", "WINDOWS-1252" },
        { "a header's Content-Type line only",
            "HTTP/1.1 200 OK\r\nX-Content-Type: a; charset=koi8-r\r\n\r\n<p>", "UTF-8" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(pageCharset(Str(c.response.c_str())), c.charset) << c.what;
}

TEST(PageCharset, TextAsUtf8)
{
    // pageAsUtf8 returns false for text that is already UTF-8 and leaves out as it was.
    Str out("untouched");
    EXPECT_FALSE(pageAsUtf8(Str("<p>caf\xc3\xa9"), out));
    EXPECT_STREQ(out, "untouched");

    struct Case {
        std::string response;
        const char* text;
    };
    // pageTextUtf8 converts the whole response, headers included; a header byte that is invalid in
    // the chosen charset becomes U+FFFD.
    const Case cases[] = {
        { "\xef\xbb\xbf<p>x", "<p>x" }, // the mark is dropped
        { "<p>caf\xe9", "<p>caf\u00e9" },
        { kHead + "; charset=windows-1252\r\n\r\n<p>\x93q\x94",
            "HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=windows-1252\r\n\r\n<p>\u201cq\u201d" },
        { kHead + "\r\nX-Name: \xe9\r\n\r\n<p>x",
            "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nX-Name: \ufffd\r\n\r\n<p>x" },
    };
    for (const Case& c : cases)
        EXPECT_STREQ(pageTextUtf8(Str(c.response.c_str())), c.text) << c.response;
    // pageBodyUtf8 returns only what follows the blank line, decoded with the header's charset.
    EXPECT_STREQ(pageBodyUtf8(Str((kHead + "; charset=iso-8859-2\r\n\r\n<p>\xb1").c_str())), "<p>\u0105");
}

} // namespace
