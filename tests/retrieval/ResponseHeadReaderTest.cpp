// The download's head reader: the head ends at the first empty line wherever
// the pieces split it, and only its lines are read.
#include "retrieval/ResponseHeadReader.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using State = ResponseHeadReader::State;

// Feeds `text` cut at `split` and gives back the body bytes the reader
// left over.
std::string readSplit(ResponseHeadReader& reader, const std::string& text, size_t split)
{
    // feed returns how many bytes of the piece it took as head, so the rest of each piece is body;
    // the expectations below need it to return 0 for a piece that arrives after the head has
    // ended, or that piece's bytes would be dropped.
    std::string body;
    // Split 0 makes the first piece empty and split == text.size() makes the second empty, so feed
    // must accept zero-length input.
    const std::string pieces[] = { text.substr(0, split), text.substr(split) };
    for (const std::string& piece : pieces) {
        const size_t head = reader.feed(piece.data(), piece.size());
        body += piece.substr(head);
    }
    return body;
}

} // namespace

TEST(ResponseHeadReader, EverySplitFindsTheSameHeadAndBody)
{
    // The head is 39 bytes and Content-Length 14 matches the body exactly; the body carries its
    // own "\r\n\r\n", so only the first empty line may end the head.
    const std::string head = "HTTP/1.1 200 OK\r\nContent-Length: 14\r\n\r\n";
    const std::string text = head + "body\r\n\r\nmore..";
    // Every cut from 0 to 53 inclusive is tried, including those that fall between the four bytes
    // that end the head.
    for (size_t split = 0; split <= text.size(); ++split) {
        SCOPED_TRACE(split);
        ResponseHeadReader reader;
        EXPECT_EQ(readSplit(reader, text, split), "body\r\n\r\nmore..");
        EXPECT_EQ(reader.state(), State::Complete);
        EXPECT_EQ(reader.statusCode(), 200);
        EXPECT_EQ(reader.contentLength(), 14);
        EXPECT_EQ(reader.statusLine(), "HTTP/1.1 200 OK");
    }
}

TEST(ResponseHeadReader, LengthComesFromTheHeadOnly)
{
    struct Case {
        const char* name;
        std::string text;
        long long length;
    };
    // A length of -1 means none is known. Repeated fields count when their values agree ("7, 7"
    // matches 7), chunked coding overrides the field, 5000000000 is kept beyond 32 bits, and the
    // 19-digit value is rejected.
    const Case cases[] = {
        { "any letter case", "HTTP/1.1 200 OK\r\ncONTENT-lENGTH:  7 \r\n\r\n", 7 },
        { "bare line feeds", "HTTP/1.1 200 OK\nContent-Length: 7\n\n", 7 },
        { "none", "HTTP/1.1 200 OK\r\n\r\n", -1 },
        { "only in the body", "HTTP/1.1 200 OK\r\n\r\nContent-Length: 7\r\n\r\n", -1 },
        { "a longer name", "HTTP/1.1 200 OK\r\nX-Content-Length: 7\r\n\r\n", -1 },
        { "not digits", "HTTP/1.1 200 OK\r\nContent-Length: 7x\r\n\r\n", -1 },
        { "repeated", "HTTP/1.1 200 OK\r\nContent-Length: 7\r\nContent-Length: 7, 7\r\n\r\n", 7 },
        { "chunked coding outranks it",
            "HTTP/1.1 200 OK\r\nContent-Length: 7\r\nTransfer-Encoding: Chunked\r\n\r\n", -1 },
        { "beyond four gigabytes", "HTTP/1.1 200 OK\r\nContent-Length: 5000000000\r\n\r\n", 5000000000LL },
        { "too many digits", "HTTP/1.1 200 OK\r\nContent-Length: 1234567890123456789\r\n\r\n", -1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResponseHeadReader reader;
        // feed's result is the head's size: the offset just past the first "\n\n" for bare line
        // feeds, otherwise past the first "\r\n\r\n"; for the "only in the body" case that is 19,
        // before the second field.
        EXPECT_EQ(reader.feed(c.text.data(), c.text.size()),
            c.text.find("\n\n") != std::string::npos ? c.text.find("\n\n") + 2 : c.text.find("\r\n\r\n") + 4);
        EXPECT_EQ(reader.state(), State::Complete);
        EXPECT_EQ(reader.contentLength(), c.length);
    }
}

TEST(ResponseHeadReader, WhatIsNoResponseHead)
{
    struct Case {
        const char* name;
        std::string text;
        State state;
    };
    // A lone 100 Continue leaves the reader Reading because a final head is still awaited, while
    // 101 is Invalid; "HTT" may yet become HTTP so it stays Reading, and maxHeadLength bytes after
    // the status line with no end make it Invalid.
    const Case cases[] = {
        { "another protocol", "HTTX/1.1 200 OK\r\n\r\n", State::Invalid },
        { "text without a status line", "<html>hello</html>", State::Invalid },
        { "a status code of two digits", "HTTP/1.1 20 OK\r\n\r\n", State::Invalid },
        { "a status code of four digits", "HTTP/1.1 2000 OK\r\n\r\n", State::Invalid },
        { "lengths that differ", "HTTP/1.1 200 OK\r\nContent-Length: 7\r\nContent-Length: 9\r\n\r\n",
            State::Invalid },
        { "switching protocols", "HTTP/1.1 101 Switching Protocols\r\n\r\n", State::Invalid },
        { "an interim response only", "HTTP/1.1 100 Continue\r\n\r\n", State::Reading },
        { "a head cut short", "HTTP/1.1 200 OK\r\nContent-Len", State::Reading },
        { "the start of the protocol name", "HTT", State::Reading },
        { "a head without an end",
            "HTTP/1.1 200 OK\r\n" + std::string(ResponseHeadReader::maxHeadLength, 'x'), State::Invalid },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResponseHeadReader reader;
        // Whether Invalid or still Reading, the reader takes every byte given, leaving no body.
        EXPECT_EQ(reader.feed(c.text.data(), c.text.size()), c.text.size());
        EXPECT_EQ(reader.state(), c.state);
    }
}

TEST(ResponseHeadReader, InterimResponsesCountAsHeadInEverySplit)
{
    // Both interim heads, the 103 one with a field, are swallowed as head, so only "body" is left
    // and status and length come from the final 200 head.
    const std::string interim = "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 103 Early Hints\r\nLink: <a>\r\n\r\n";
    const std::string text = interim + "HTTP/1.1 200 OK\r\nContent-Length: 4\r\n\r\nbody";
    for (size_t split = 0; split <= text.size(); ++split) {
        SCOPED_TRACE(split);
        ResponseHeadReader reader;
        EXPECT_EQ(readSplit(reader, text, split), "body");
        EXPECT_EQ(reader.state(), State::Complete);
        EXPECT_EQ(reader.statusCode(), 200);
        EXPECT_EQ(reader.contentLength(), 4);
        EXPECT_EQ(reader.statusLine(), "HTTP/1.1 200 OK");
    }
}
