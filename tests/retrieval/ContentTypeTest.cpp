// The media type of a response and whether it is an HTML document.
#include "retrieval/ContentType.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Each case gives a whole response, the value responseMediaType must return (0 when a media type
// was found, 1 when not) and the text it must leave in its output.
TEST(ContentType, MediaTypeOfTheHead)
{
    struct Case {
        const char* response;
        int result;
        const char* mediaType;
    };
    const Case cases[] = {
        { "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\n\r\n<html>", 0, "text/html" },
        { "HTTP/1.1 200 OK\r\ncontent-TYPE:Text/HTML; charset=UTF-8\r\n\r\n", 0, "text/html" },
        { "HTTP/1.1 200 OK\r\nContent-Type: \t image/png \r\n\r\n", 0, "image/png" },
        { "HTTP/1.1 200 OK\nContent-Type: application/pdf\n\n%PDF", 0, "application/pdf" },
        // The first header counts; a look-alike name does not.
        { "HTTP/1.1 200 OK\r\nX-Content-Type-Options: nosniff\r\nContent-Type: image/gif\r\n"
          "Content-Type: text/html\r\n\r\n",
            0, "image/gif" },
        // Only the head is read.
        { "HTTP/1.1 200 OK\r\nServer: x\r\n\r\nContent-Type: text/html\r\n", 1, "" },
        { "HTTP/1.1 200 OK\r\nContent-Type:\r\n\r\n<html>", 1, "" },
        { "HTTP/1.1 200 OK\r\nContent-Type: ; charset=utf-8\r\n\r\n", 1, "" },
        { "Content-Type: text/html\r\n\r\n", 1, "" }, // not an HTTP response
        { "<html>Content-Type: text/html", 1, "" },
        { "", 1, "" },
        // A head without its end still has its lines.
        { "HTTP/1.1 200 OK\r\nContent-Type: text/plain", 0, "text/plain" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.response);
        // The output starts as "stale", so a case expecting an empty type shows that a failed
        // lookup clears the output instead of keeping what it held.
        Str out("stale");
        EXPECT_EQ(responseMediaType(Str(c.response), out), c.result);
        // The type comes back lowercase, without parameters or surrounding blanks: "Text/HTML;
        // charset=UTF-8" gives "text/html", and " \t image/png " gives "image/png".
        EXPECT_STREQ(out, c.mediaType);
    }
}

// A value of "text/" followed by 1000 letters still counts as found; only the length kept is
// limited.
TEST(ContentType, LongValuesAreCut)
{
    std::string response = "HTTP/1.1 200 OK\r\nContent-Type: text/" + std::string(1000, 'a') + "\r\n\r\n";
    Str out;
    ASSERT_EQ(responseMediaType(Str(response.c_str()), out), 0);
    // The value is cut to exactly kMaxMediaType characters instead of the lookup failing.
    EXPECT_EQ(out.len(), kMaxMediaType);
}

// A declared type decides by name, in any case: text/html and application/xhtml+xml count, but a
// longer name such as text/htmlx does not; with no type, only a doctype or an html tag at the
// body's start, past leading whitespace, counts.
TEST(ContentType, HtmlResponses)
{
    struct Case {
        const char* response;
        bool html;
    };
    const Case cases[] = {
        { "HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\n\r\n", true },
        { "HTTP/1.1 200 OK\r\nContent-Type: application/xhtml+xml\r\n\r\n<?xml?>", true },
        { "HTTP/1.1 200 OK\r\nContent-Type: TEXT/HTML\r\n\r\n", true },
        { "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\n\r\n<html>", false },
        { "HTTP/1.1 200 OK\r\nContent-Type: image/png\r\n\r\n", false },
        { "HTTP/1.1 200 OK\r\nContent-Type: text/htmlx\r\n\r\n", false },
        // Without a type the body decides.
        { "HTTP/1.1 200 OK\r\nServer: x\r\n\r\n \r\n\t<!DOCTYPE HTML>\n<html>", true },
        { "HTTP/1.1 200 OK\r\n\r\n<Html lang=en>", true },
        { "HTTP/1.1 200 OK\r\n\r\n<head><title>x</title>", false },
        { "HTTP/1.1 200 OK\r\n\r\n\x89PNG", false },
        { "HTTP/1.1 200 OK\r\n\r\n", false },
        { "HTTP/1.1 200 OK\r\nServer: x", false },
        // A response without a status line is all body.
        { "<html><title>old</title>", true },
        { "plain words", false },
    };
    // With no SCOPED_TRACE in this loop, the response is streamed into the failure message to name
    // the case.
    for (const Case& c : cases)
        EXPECT_EQ(isHtmlResponse(Str(c.response)), c.html) << c.response;
}

} // namespace
