/*
 * Checks the two UTF-16 body helpers against one table of received responses. hasUtf16Body says
 * whether the body after the head's blank line is UTF-16, and utf16BodyAsUtf8 returns the response
 * with such a body rewritten as UTF-8 behind a UTF-8 byte order mark. A charset parameter in the
 * head counts even without a mark. When the body is not UTF-16, the expected text is the received
 * bytes up to their first zero byte.
 */
#include "retrieval/Utf16Response.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const std::string kHead = "HTTP/1.1 200 OK\r\nContent-Type: text/html";

TEST(Utf16Response, BodiesInUtf16AreConvertedBehindAMark)
{
    struct Case {
        const char* what;
        std::string received;
        bool utf16;
        std::string text;
    };
    // Each received string is built with an explicit length, because its zero bytes would
    // otherwise end the literal early.
    const Case cases[] = {
        { "little-endian mark", kHead + "\r\n\r\n" + std::string("\xff\xfe<\0p\0>\0\xe9\0", 10), true,
            kHead + "\r\n\r\n\xef\xbb\xbf<p>\u00e9" },
        { "big-endian mark", kHead + "\r\n\r\n" + std::string("\xfe\xff\0<\0p", 6), true,
            kHead + "\r\n\r\n\xef\xbb\xbf<p" },
        { "declared without a mark", kHead + "; charset=UTF-16LE\r\n\r\n" + std::string("<\0p\0", 4), true,
            kHead + "; charset=UTF-16LE\r\n\r\n\xef\xbb\xbf<p" },
        { "a zero byte in another page", kHead + "\r\n\r\n" + std::string("<p>\0x", 5), false,
            kHead + "\r\n\r\n<p>" },
        { "head not complete", std::string("HTTP/1.1 200 OK\r\n\xff\xfe\0", 20), false,
            "HTTP/1.1 200 OK\r\n\xff\xfe" },
        { "not a response", std::string("\xff\xfe<\0", 4), false, "\xff\xfe<" },
    };
    for (const Case& c : cases) {
        // The size is passed separately for the same reason: the data is not a C string.
        EXPECT_EQ(hasUtf16Body(c.received.data(), c.received.size()), c.utf16) << c.what;
        EXPECT_EQ(utf16BodyAsUtf8(c.received.data(), c.received.size()), c.text) << c.what;
    }
}

} // namespace
