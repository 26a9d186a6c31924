// The shared response parsers: status codes, header and realm lookups, and the
// error-page classification.
#include "retrieval/ResponseHelpers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

TEST(ResponseHelpers, StatusCodes)
{
    struct Case {
        const char* text;
        int http;
        int code;
    };
    // isHttpResponse accepts only text starting with the exact bytes "HTTP/". parseStatusCode
    // reads the three characters at offsets 9 to 11 and needs at least 12 characters; in
    // "HTTP/10.1 200 OK" those are " 20", giving 20.
    const Case cases[] = {
        { "HTTP/1.1 404 Not Found\r\n", 1, 404 },
        { "HTTP/1.0 200 OK", 1, 200 },
        { "HTTP/1.1 200", 1, 200 }, // exactly 12 characters
        { "HTTP/1.1 20", 1, 0 }, // too short for a code
        { "HTTP/", 1, 0 },
        { "HTTP/1.1 abc OK", 1, 0 }, // no digits
        { "HTTP/10.1 200 OK", 1, 20 }, // position rule, not a parser
        { "http/1.1 200 OK", 0, 0 }, // protocol name is case-sensitive
        { " HTTP/1.1 200 OK", 0, 0 },
        { "", 0, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(isHttpResponse(Str(c.text)), c.http);
        EXPECT_EQ(parseStatusCode(Str(c.text)), c.code);
    }
}

TEST(ResponseHelpers, StatusCodeOfRawChunk)
{
    const char chunk[] = "HTTP/1.1 302 Found\r\n\0binary";
    EXPECT_EQ(parseStatusCodeRaw(chunk, sizeof chunk - 1), 302);
    // Only the first 13 bytes are looked at; shorter chunks are safe.
    EXPECT_EQ(parseStatusCodeRaw("HTTP/1.1 30", 11), 0);
    // Twelve bytes are enough for a three-digit code; one fewer gives 0.
    EXPECT_EQ(parseStatusCodeRaw("HTTP/1.1 301", 12), 301);
    EXPECT_EQ(parseStatusCodeRaw("HTTP", 4), 0);
    EXPECT_EQ(parseStatusCodeRaw("GIF89a....", 10), 0);
    // A null chunk with zero length gives 0.
    EXPECT_EQ(parseStatusCodeRaw(nullptr, 0), 0);
    const char nul[] = "HTTP/1.1 \0"
                       "00 OK";
    // A NUL at offset 9, where the code starts, makes the result 0 even though digits follow it
    // within the given length.
    EXPECT_EQ(parseStatusCodeRaw(nul, sizeof nul - 1), 0);
}

TEST(ResponseHelpers, GetHeader)
{
    // A 512-character value is returned whole and one of 513 is refused, which marks the cap on a
    // value's size.
    const std::string longValue(512, 'v');
    struct Case {
        std::string name;
        std::string response;
        int result;
        std::string value;
    };
    // The result is 0 when the header is found and 1 otherwise, and the name matches in any letter
    // case.
    const Case cases[] = {
        { "Location", "HTTP/1.1 302 Found\r\nLocation: http://h/a.html\r\n\r\n", 0, "http://h/a.html" },
        { "location", "HTTP/1.1 302 Found\nLOCATION: /x\n\n", 0, "/x" },
        // The name is found anywhere, so Content-Location before Location wins.
        { "Location", "HTTP/1.1 200 OK\r\nContent-Location: /c.html\r\nLocation: /l.html\r\n\r\n", 0,
            "/c.html" },
        // The value is taken untrimmed, two characters after the name.
        { "Server", "HTTP/1.1 200 OK\r\nServer:   x \r\n\r\n", 0, "  x " },
        { "Last-Modified", "HTTP/1.1 200 OK\r\nLast-Modified: " + longValue + "\r\n\r\n", 0, longValue },
        { "Last-Modified", "HTTP/1.1 200 OK\r\nLast-Modified: " + longValue + "v\r\n\r\n", 1, "" },
        { "Location", "HTTP/1.1 302 Found\r\nLocation: /a.html", 1, "" }, // no line feed follows
        { "Location", "HTTP/1.1 302 Found\r\nLocation: \r\n\r\n", 1, "" }, // empty value
        { "Location", "HTTP/1.1 302 Found\r\nLocation", 1, "" }, // name at the very end
        { "Location", "HTTP/1.1 302 Found\r\nLocation:", 1, "" }, // value would start past the end
        { "Location", "<html>Location: /a.html\n", 1, "" }, // not an HTTP response
        { "Date", "HTTP/1.1 200 OK\r\n\r\n", 1, "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.response);
        // out starts as "stale" so each miss proves getHeader empties it.
        Str out("stale");
        EXPECT_EQ(getHeader(c.name.c_str(), Str(c.response.c_str()), out), c.result);
        EXPECT_EQ(std::string(out), c.value);
    }
}

TEST(ResponseHelpers, ExtractRealm)
{
    // A realm of 128 characters is accepted and one of 129 refused.
    const std::string realm128(128, 'r');
    struct Case {
        std::string response;
        int result;
        std::string realm;
    };
    // The header name, the Basic scheme and realm= match in any letter case; an empty realm, a
    // missing closing quote, a Digest challenge or nothing after realm= all give 1 with out
    // emptied.
    const Case cases[] = {
        { "HTTP/1.1 401 Unauthorized\r\nWWW-Authenticate: Basic realm=\"Staff\"\r\n", 0, "Staff" },
        { "HTTP/1.1 401 Unauthorized\r\nwww-AUTHENTICATE: BASIC REALM=\"a b\"\r\n", 0, "a b" },
        { "HTTP/1.1 401 X\r\nWWW-Authenticate: Basic realm=\"" + realm128 + "\"\r\n", 0, realm128 },
        { "HTTP/1.1 401 X\r\nWWW-Authenticate: Basic realm=\"" + realm128 + "r\"\r\n", 1, "" },
        { "HTTP/1.1 401 X\r\nWWW-Authenticate: Basic realm=\"\"\r\n", 1, "" },
        { "HTTP/1.1 401 X\r\nWWW-Authenticate: Basic realm=\"open", 1, "" },
        { "HTTP/1.1 401 X\r\nWWW-Authenticate: Digest realm=\"d\"\r\n", 1, "" },
        { "HTTP/1.1 401 X\r\nWWW-Authenticate: Basic realm=", 1, "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.response);
        Str out("stale");
        EXPECT_EQ(extractRealm(Str(c.response.c_str()), out), c.result);
        EXPECT_EQ(std::string(out), c.realm);
    }
}

TEST(ResponseHelpers, ClassifyResponse)
{
    struct Case {
        const char* response;
        int result;
        const char* text;
        int code;
    };
    // Codes 404, 500, 401 and 599 classify as errors with the status line as text, up to its line
    // end or, without a line feed, its first 12 characters; 200, 302 and 600 do not but are still
    // reported, while 099 and a too-short line report 0. Otherwise the first line is searched for
    // an upper-case "</TITLE>", and a title containing Not Found, Forbidden or Unauthorized in any
    // letter case gets fixed text, even after a 200 status line.
    const Case cases[] = {
        { "HTTP/1.1 404 Not Found\r\n\r\nbody", 1, "HTTP/1.1 404 Not Found", 404 },
        { "HTTP/1.0 500 Internal Server Error\n", 1, "HTTP/1.0 500 Internal Server Error", 500 },
        { "HTTP/1.1 401", 1, "HTTP/1.1 401", 401 }, // no line feed: the first 12 characters
        { "HTTP/1.1 599\tOops", 1, "HTTP/1.1 599", 599 },
        { "HTTP/1.1 200 OK\r\n\r\n<html>", 0, "", 200 },
        { "HTTP/1.1 302 Found\r\n", 0, "", 302 },
        { "HTTP/1.1 600 Odd\r\n", 0, "", 600 },
        { "HTTP/1.1 099 Low\r\n", 0, "", 0 },
        { "HTTP/1.1 20", 0, "", 0 },
        // A bare error page whose first line holds an upper-case title end tag.
        { "<HTML><TITLE>404 Not Found</TITLE></HTML>\n", 1, "Page Not Found", 0 },
        { "<html><title>not found</TITLE>", 1, "Page Not Found", 0 },
        { "<TITLE>Forbidden</TITLE>", 1, "Access Forbidden", 0 },
        { "<TITLE>401 Unauthorized</TITLE>", 1, "Unauthorized Access", 0 },
        { "<TITLE>File Not Found</TITLE>", 1, "Page Not Found", 0 },
        { "<title>404 Not Found</title>\n", 0, "", 0 }, // lower-case end tag
        { "<TITLE>\n404 Not Found</TITLE>", 0, "", 0 }, // title not on the first line
        { "<TITLE>Welcome</TITLE>", 0, "", 0 },
        { "abc</TITLE>", 0, "", 0 }, // end tag at position 3
        { "abcd</TITLE>", 0, "", 0 }, // no opening '>', title "abcd"
        { "Not Found</TITLE>", 1, "Page Not Found", 0 },
        { "HTTP/1.1 200 OK <TITLE>Not Found</TITLE>\r\n", 1, "Page Not Found", 200 },
        { "\n<TITLE>Not Found</TITLE>", 0, "", 0 },
        { "", 0, "", 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.response);
        Str text;
        // code starts at -7 so each case proves classifyResponse writes it, 0 included.
        int code = -7;
        EXPECT_EQ(classifyResponse(Str(c.response), text, code), c.result);
        EXPECT_EQ(code, c.code);
        // text is compared only on a hit; after a miss its value is not checked.
        if (c.result) {
            EXPECT_EQ(std::string(text), c.text);
        }
    }
}

TEST(ResponseHelpers, ClassifyIgnoresTitleBeyond255)
{
    // "<HTML>" plus 250 spaces puts "<TITLE>" at offset 256, so the end tag lies past the first
    // 255 characters and the known title is not found.
    std::string page = "<HTML>" + std::string(250, ' ') + "<TITLE>Not Found</TITLE>";
    Str text;
    int code;
    EXPECT_EQ(classifyResponse(Str(page.c_str()), text, code), 0);
}

TEST(ResponseHelpers, BodyStartsAfterTheFirstEmptyLine)
{
    struct Case {
        const char* text;
        const char* head;
    };
    // The head runs to just past the first empty line, written as CRLF CRLF, LF LF or LF CRLF, and
    // a '<' in a header value does not end it; with no empty line the whole text is head. Without
    // a status line a blank line counts for nothing, and text with no '<' has a head of length 0.
    const Case cases[] = {
        { "HTTP/1.1 200 OK\r\nLink: </a.css>; rel=preload\r\n\r\n<html></html>",
            "HTTP/1.1 200 OK\r\nLink: </a.css>; rel=preload\r\n\r\n" },
        { "HTTP/1.0 200 OK\nX: <b>\n\n<html>\n\n</html>", "HTTP/1.0 200 OK\nX: <b>\n\n" },
        { "HTTP/1.1 200 OK\r\n\r\n", "HTTP/1.1 200 OK\r\n\r\n" },
        { "HTTP/1.1 200 OK\r\nX: <y>\r\n", "HTTP/1.1 200 OK\r\nX: <y>\r\n" }, // no end: all head
        { "HTTP/1.1 200 OK\n\r\nbody", "HTTP/1.1 200 OK\n\r\n" },
        // Without a status line the text before the first '<' is the head.
        { "Server: old\n<html>\n\n</html>", "Server: old\n" },
        { "<html>x</html>", "" },
        { "no tag at all\n\nplain", "" },
        { "", "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // responseBodyStart returns an int offset, compared with the expected head's byte count.
        EXPECT_EQ(responseBodyStart(Str(c.text)), static_cast<int>(std::strlen(c.head)));
    }
}
