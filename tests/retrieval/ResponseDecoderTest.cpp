// Chunked transfer coding and the split of a response into its head (handed on
// as received) and its decoded body.
#include "retrieval/ResponseDecoder.h"
#include "retrieval/ChunkedDecoder.h"

#include "Compressed.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Chunked = ChunkedDecoder::Status;

// Feeds `input` in pieces of `step` bytes.
Chunked decodeChunked(const std::string& input, size_t step, std::string& out)
{
    // A fresh decoder per call; the loop stops at the first status other than More, so bytes after
    // the last chunk or a fault are never fed.
    ChunkedDecoder decoder;
    Chunked status = Chunked::More;
    // The last piece is shortened to what remains: 13 bytes in steps of 7 are fed as 7, then 6.
    for (size_t i = 0; i < input.size() && status == Chunked::More; i += step)
        status = decoder.feed(input.data() + i, std::min(step, input.size() - i), out);
    return status;
}

// Runs a whole response through a ResponseDecoder in pieces and returns what it handed on; a
// nonzero inflateLimit turns content decoding on with that limit, zero leaves coded bodies as
// received.
std::string decodeResponse(
    const std::string& input, size_t step, ResponseDecoder::Status* last = nullptr, size_t inflateLimit = 0)
{
    ResponseDecoder decoder;
    if (inflateLimit)
        decoder.decodeContent(inflateLimit);
    std::string out;
    ResponseDecoder::Status status = ResponseDecoder::Status::More;
    for (size_t i = 0; i < input.size() && status == ResponseDecoder::Status::More; i += step)
        status = decoder.feed(input.data() + i, std::min(step, input.size() - i), out);
    // Still More after all input means the stream ended by the close, and finish settles it: a
    // body read to the close is Done, a framed one cut short is Truncated.
    if (status == ResponseDecoder::Status::More)
        status = decoder.finish(out);
    if (last)
        *last = status;
    return out;
}

} // namespace

TEST(ChunkedDecoder, DecodesInAnySplit)
{
    struct Case {
        std::string input;
        Chunked status;
        std::string body;
    };
    // A case ending in More has decoded all it got and awaits more; Malformed cases keep the data
    // decoded before the fault, as "abcd" keeps "abc".
    const Case cases[] = {
        { "5\r\nhello\r\n6\r\n world\r\n0\r\n\r\n", Chunked::Done, "hello world" },
        { "A;name=value\r\n0123456789\r\n0\r\n\r\n", Chunked::Done, "0123456789" },
        { "a\n0123456789\n0\n\n", Chunked::Done, "0123456789" }, // bare line feeds
        { "3\r\nabc\r\n0\r\nX-Trailer: 1\r\nX-Other: 2\r\n\r\nignored", Chunked::Done, "abc" },
        { std::string("3\r\na\0c\r\n0\r\n\r\n", 13), Chunked::Done, std::string("a\0c", 3) },
        { "3\r\nabc\r\n", Chunked::More, "abc" }, // connection closed early
        { "3\r\nabcd\r\n", Chunked::Malformed, "abc" }, // data longer than stated
        { "x\r\n", Chunked::Malformed, "" }, // no size
        { "\r\n", Chunked::Malformed, "" },
        { "1000000000000000\r\n", Chunked::Malformed, "" }, // size beyond 2^60
        { "3\r\nabc\r\r", Chunked::Malformed, "abc" },
        { "0\r\nX\r\r", Chunked::Malformed, "" },
    };
    for (const Case& c : cases) {
        // Every input is fed byte by byte, in pairs, in sevens and whole, so sizes, extensions,
        // line ends and data are each split at every position.
        for (size_t step : { size_t(1), size_t(2), size_t(7), c.input.size() }) {
            SCOPED_TRACE(c.input + " step " + std::to_string(step));
            std::string out;
            EXPECT_EQ(decodeChunked(c.input, step, out), c.status);
            EXPECT_EQ(out, c.body);
        }
    }
}

TEST(ChunkedDecoder, EndlessExtensionOrTrailerIsRefused)
{
    std::string out;
    // Lines of extension or trailer are bounded: 10000 bytes with no line end are refused instead
    // of being held in the decoder.
    EXPECT_EQ(decodeChunked("1;" + std::string(10000, 'x'), 4096, out), Chunked::Malformed);
    EXPECT_EQ(decodeChunked("0\r\n" + std::string(10000, 'x'), 4096, out), Chunked::Malformed);
}

TEST(ResponseDecoder, PassesHeadAndDecodesChunkedBody)
{
    const std::string head
        = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nContent-Type: text/html\r\n\r\n";
    const std::string input = head + "4\r\n<htm\r\n2\r\nl>\r\n0\r\n\r\n";
    for (size_t step : { size_t(1), size_t(3), size_t(4096) }) {
        SCOPED_TRACE(step);
        ResponseDecoder::Status last;
        // The head passes byte for byte, Transfer-Encoding line included; only the body loses its
        // chunk sizes and line ends.
        EXPECT_EQ(decodeResponse(input, step, &last), head + "<html>");
        EXPECT_EQ(last, ResponseDecoder::Status::Done);
    }
}

TEST(ResponseDecoder, LeavesOtherResponsesUnchanged)
{
    // None of these are chunked or recognisable as framed HTTP, so each is handed on exactly; the
    // first shows chunk-like text under a Content-Length of 5 stays untouched.
    const std::string inputs[] = {
        "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\n5\r\nx\r",
        "HTTP/1.1 200 OK\r\nContent-Length: one\r\n\r\nread to the close", // unusable length
        "HTTP/1.0 200 OK\n\nbody", // bare line feeds
        "HTTP/1.1 200 OK\r\nX-Transfer-Encoding: chunked\r\n\r\n3\r\nabc", // not the header itself
        "<html>no status line</html>",
        "HTTP/1.1 200 OK\r\nServer: x", // head never ends
        "HT", // closed after two bytes
        "",
    };
    for (const std::string& input : inputs) {
        SCOPED_TRACE(input);
        // Byte by byte and in one piece must give the same output, so recognising a head never
        // depends on where it is split.
        EXPECT_EQ(decodeResponse(input, 1), input);
        EXPECT_EQ(decodeResponse(input, 4096), input);
    }
}

TEST(ResponseDecoder, FramingEndsTheBodyInAnySplit)
{
    using Status = ResponseDecoder::Status;
    struct Case {
        const char* name;
        std::string input;
        std::string out;
        Status status; // after the input, then after a close when More
    };
    const std::string okHead = "HTTP/1.1 200 OK\r\n";
    // Bytes past a stated length or after the last chunk are dropped; 204 and 304 have no body
    // whatever their head states, and only the no-length case needs finish to reach Done.
    const Case cases[] = {
        { "length", okHead + "Content-Length: 3\r\n\r\nabcEXTRA", okHead + "Content-Length: 3\r\n\r\nabc",
            Status::Done },
        { "length 0", okHead + "Content-Length: 0\r\n\r\nEXTRA", okHead + "Content-Length: 0\r\n\r\n",
            Status::Done },
        { "length, bare line feeds", "HTTP/1.0 200 OK\nContent-Length: 2\n\nab\n",
            "HTTP/1.0 200 OK\nContent-Length: 2\n\nab", Status::Done },
        { "chunked outranks length",
            okHead + "Content-Length: 1\r\nTransfer-Encoding: chunked\r\n\r\n2\r\nab\r\n0\r\n\r\n",
            okHead + "Content-Length: 1\r\nTransfer-Encoding: chunked\r\n\r\nab", Status::Done },
        { "204", "HTTP/1.1 204 No Content\r\n\r\nEXTRA", "HTTP/1.1 204 No Content\r\n\r\n", Status::Done },
        { "304", "HTTP/1.1 304 Not Modified\r\nContent-Length: 5\r\n\r\n",
            "HTTP/1.1 304 Not Modified\r\nContent-Length: 5\r\n\r\n", Status::Done },
        { "length cut short", okHead + "Content-Length: 9\r\n\r\nabc",
            okHead + "Content-Length: 9\r\n\r\nabc", Status::Truncated },
        { "chunked cut short", okHead + "Transfer-Encoding: chunked\r\n\r\n5\r\nab",
            okHead + "Transfer-Encoding: chunked\r\n\r\nab", Status::Truncated },
        { "no length: the close ends it", okHead + "\r\nabc", okHead + "\r\nabc", Status::Done },
    };
    for (const Case& c : cases) {
        for (size_t step : { size_t(1), size_t(5), c.input.size() }) {
            SCOPED_TRACE(std::string(c.name) + " step " + std::to_string(step));
            ResponseDecoder decoder;
            std::string out;
            Status status = Status::More;
            for (size_t i = 0; i < c.input.size() && status == Status::More; i += step)
                status = decoder.feed(c.input.data() + i, std::min(step, c.input.size() - i), out);
            if (status == Status::More)
                status = decoder.finish(out);
            EXPECT_EQ(status, c.status);
            EXPECT_EQ(out, c.out);
        }
    }
}

TEST(ResponseDecoder, ReportsLengthAndMalformedChunks)
{
    ResponseDecoder decoder;
    std::string out;
    // Spaces around the length value are ignored when it is read, giving 1234.
    decoder.feed("HTTP/1.1 200 OK\r\nContent-Length:  1234 \r\n\r\n", 44, out);
    EXPECT_TRUE(decoder.headComplete());
    EXPECT_EQ(decoder.contentLength(), 1234);

    ResponseDecoder::Status last;
    // The field name and coding are matched without regard to case; "zz" is no hex size, so the
    // body is Malformed.
    decodeResponse("HTTP/1.1 200 OK\r\ntransfer-encoding: CHUNKED\r\n\r\nzz\r\n", 5, &last);
    EXPECT_EQ(last, ResponseDecoder::Status::Malformed);
}

TEST(ResponseDecoder, OversizedHeadIsPassedThrough)
{
    // A head longer than maxHeadLength is not parsed, so the chunked body behind it is handed on
    // undecoded.
    std::string input = "HTTP/1.1 200 OK\r\nX: " + std::string(ResponseDecoder::maxHeadLength, 'x')
        + "\r\nTransfer-Encoding: chunked\r\n\r\n3\r\nabc\r\n0\r\n\r\n";
    EXPECT_TRUE(decodeResponse(input, 4096) == input);
}

TEST(ResponseDecoder, InflatesCompressedBodiesInAnySplit)
{
    const std::string text = "<html><body>" + std::string(3000, 'x') + "</body></html>";
    const std::string gzip = gzipped(text);
    // MAX_WBITS is zlib's window size, its sign choosing a zlib wrapper or raw deflate data; the
    // decoder must accept both under "deflate", and the coding name is matched without case.
    struct Case {
        const char* name;
        std::string head;
        std::string body;
    } cases[] = {
        { "gzip, length", "Content-Encoding: gzip\r\nContent-Length: " + std::to_string(gzip.size()), gzip },
        { "x-gzip, to the close", "Content-Encoding: x-gzip", gzip },
        { "deflate in the zlib format", "Content-Encoding: deflate", compressed(text, MAX_WBITS) },
        { "bare deflate data", "Content-Encoding: Deflate", compressed(text, -MAX_WBITS) },
    };
    for (const Case& c : cases) {
        for (size_t step : { size_t(1), size_t(5), size_t(4096) }) {
            SCOPED_TRACE(std::string(c.name) + ", pieces of " + std::to_string(step));
            const std::string head = "HTTP/1.1 200 OK\r\n" + c.head + "\r\n\r\n";
            ResponseDecoder::Status last;
            // 1 << 20 allows 1 MiB of inflated body, far above the 3000-odd bytes of this text.
            EXPECT_EQ(decodeResponse(head + c.body, step, &last, 1 << 20), head + text);
            EXPECT_EQ(last, ResponseDecoder::Status::Done);
        }
    }
}

TEST(ResponseDecoder, InflatesAChunkedGzipBody)
{
    const std::string text = "<p>chunked and compressed</p>";
    const std::string gzip = gzipped(text);
    std::string body;
    // Re-chunks the gzip data in pieces of 5 bytes so chunk boundaries fall inside the compressed
    // stream; to_string writes decimal, which matches the hex size only because no piece exceeds 9
    // bytes.
    for (size_t i = 0; i < gzip.size(); i += 5) {
        const std::string piece = gzip.substr(i, 5);
        body += std::to_string(piece.size()) + "\r\n" + piece + "\r\n";
    }
    body += "0\r\n\r\n";
    const std::string head
        = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nContent-Encoding: gzip\r\n\r\n";
    for (size_t step : { size_t(1), size_t(3), size_t(4096) }) {
        ResponseDecoder::Status last;
        EXPECT_EQ(decodeResponse(head + body, step, &last, 1 << 20), head + text) << step;
        EXPECT_EQ(last, ResponseDecoder::Status::Done);
    }
}

TEST(ResponseDecoder, CompressedBodiesThatCannotBeInflated)
{
    const std::string text(100000, 'a');
    const std::string gzip = gzipped(text);
    // Half the gzip stream: incomplete deflate data with no trailer, damaged whether the length or
    // the close ends it.
    const std::string cut = gzip.substr(0, gzip.size() / 2);
    struct Case {
        const char* name;
        std::string response;
        size_t limit;
        ResponseDecoder::Status expected;
    } cases[] = {
        { "gzip cut short, length matches",
            "HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\nContent-Length: " + std::to_string(cut.size())
                + "\r\n\r\n" + cut,
            1 << 20, ResponseDecoder::Status::Damaged },
        { "gzip cut short by the close", "HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\n\r\n" + cut, 1 << 20,
            ResponseDecoder::Status::Damaged },
        { "says gzip but is not", "HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\n\r\n<html>plain</html>",
            1 << 20, ResponseDecoder::Status::Damaged },
        { "inflates beyond the limit", "HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\n\r\n" + gzip, 50000,
            ResponseDecoder::Status::TooLarge },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResponseDecoder::Status last;
        std::string out = decodeResponse(c.response, 512, &last, c.limit);
        EXPECT_EQ(last, c.expected);
        // Whatever the failure, output never exceeds the head plus the limit: for the last case a
        // head of 45 bytes and a limit of 50000 allow at most 50045.
        EXPECT_LE(out.size(), c.response.find("\r\n\r\n") + 4 + c.limit);
    }
}

TEST(ResponseDecoder, LeavesCodedBodiesAloneUnlessAsked)
{
    const std::string gzip = gzipped("<html>x</html>");
    const std::string response = "HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\n\r\n" + gzip;
    // Without decodeContent the gzip body is passed on as received.
    EXPECT_EQ(decodeResponse(response, 4096), response);
    const std::string unknown = "HTTP/1.1 200 OK\r\nContent-Encoding: br\r\n\r\nbrotli bytes";
    // br is not among the codings undone, so even with decoding on the response is handed on
    // unchanged.
    EXPECT_EQ(decodeResponse(unknown, 4096, nullptr, 1 << 20), unknown);
    // An empty body is no compressed stream, hence not a damaged one.
    const std::string empty = "HTTP/1.1 301 Moved\r\nContent-Encoding: gzip\r\nContent-Length: 0\r\n\r\n";
    ResponseDecoder::Status last;
    EXPECT_EQ(decodeResponse(empty, 4096, &last, 1 << 20), empty);
    EXPECT_EQ(last, ResponseDecoder::Status::Done);
}

namespace {

// Gathers all a test checks after one run: the output, the final status, the problem text and
// whether the connection may carry another request.
struct Decoded {
    std::string out;
    ResponseDecoder::Status status;
    std::string problem;
    bool keepsConnection;
};

// Feeds the input like decodeResponse, then reads problem and keepsConnection from the decoder
// once its status is final.
Decoded decodeWhole(const std::string& input, size_t step, size_t inflateLimit = 0)
{
    ResponseDecoder decoder;
    if (inflateLimit)
        decoder.decodeContent(inflateLimit);
    Decoded result { "", ResponseDecoder::Status::More, "", false };
    for (size_t i = 0; i < input.size() && result.status == ResponseDecoder::Status::More; i += step)
        result.status = decoder.feed(input.data() + i, std::min(step, input.size() - i), result.out);
    if (result.status == ResponseDecoder::Status::More)
        result.status = decoder.finish(result.out);
    result.problem = decoder.problem();
    result.keepsConnection = decoder.keepsConnection();
    return result;
}

// A body of 5 bytes framed by its length, so Done comes without finish and the connection can be
// kept.
const std::string finalResponse = "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello";

} // namespace

TEST(ResponseDecoder, InterimResponsesAreDroppedInAnySplit)
{
    const std::string cases[] = {
        "HTTP/1.1 100 Continue\r\n\r\n",
        "HTTP/1.1 103 Early Hints\r\nLink: </style.css>; rel=preload\r\n\r\n",
        "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 102 Processing\r\n\r\nHTTP/1.1 103 Early Hints\r\n\r\n",
        "HTTP/1.1 100 Continue\n\n", // bare line feeds
    };
    for (const std::string& interim : cases) {
        // The steps include the interim block's own size, so one piece ends exactly where the
        // final response begins.
        for (size_t step : { size_t(1), size_t(2), size_t(7), interim.size(), size_t(4096) }) {
            SCOPED_TRACE(interim + " step " + std::to_string(step));
            const Decoded decoded = decodeWhole(interim + finalResponse, step);
            EXPECT_EQ(decoded.status, ResponseDecoder::Status::Done);
            // Each 1xx response before the final one is left out of the output entirely.
            EXPECT_EQ(decoded.out, finalResponse);
            EXPECT_TRUE(decoded.keepsConnection);
        }
    }
}

TEST(ResponseDecoder, ResponsesThatCannotBeFramedAreRefused)
{
    using Status = ResponseDecoder::Status;
    // On each refusal nothing is handed on and the connection is not kept; a close right after an
    // interim response is Truncated with no problem text.
    struct Case {
        const char* name;
        std::string input;
        Status status;
        const char* problem;
    } cases[] = {
        { "switching protocols",
            "HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\n\r\n" + finalResponse,
            Status::Malformed, "Error - The server switched to another protocol" },
        { "interim, then the close", "HTTP/1.1 100 Continue\r\n\r\n", Status::Truncated, "" },
        { "interim, then half a head", "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 200", Status::Truncated, "" },
        { "interim, then no response", "HTTP/1.1 100 Continue\r\n\r\n<html>", Status::Malformed,
            "Error - The server's answer is not an HTTP response" },
        { "interim responses without end",
            [] {
                std::string endless;
                // One interim response more than maxInterimResponses, which is then refused before
                // the final response is reached.
                for (int i = 0; i <= ResponseDecoder::maxInterimResponses; ++i)
                    endless += "HTTP/1.1 100 Continue\r\n\r\n";
                return endless + finalResponse;
            }(),
            Status::Malformed, "Error - Too many interim responses" },
        { "two lengths", "HTTP/1.1 200 OK\r\nContent-Length: 30\r\nContent-Length: 145\r\n\r\nbody",
            Status::Malformed, "Error - The server stated different lengths for the page" },
        { "two lengths in one list", "HTTP/1.1 200 OK\r\nContent-Length: 5, 6\r\n\r\nhello!",
            Status::Malformed, "Error - The server stated different lengths for the page" },
        { "a length and a word", "HTTP/1.1 200 OK\r\nContent-Length: 5\r\ncontent-length: five\r\n\r\nhello",
            Status::Malformed, "Error - The server stated different lengths for the page" },
    };
    for (const Case& c : cases) {
        for (size_t step : { size_t(1), size_t(9), c.input.size() }) {
            SCOPED_TRACE(std::string(c.name) + " step " + std::to_string(step));
            const Decoded decoded = decodeWhole(c.input, step);
            EXPECT_EQ(decoded.status, c.status);
            EXPECT_EQ(decoded.problem, c.problem);
            EXPECT_EQ(decoded.out, "");
            EXPECT_FALSE(decoded.keepsConnection);
        }
    }
}

TEST(ResponseDecoder, RepeatedEqualLengthsFrameTheBody)
{
    // Equal lengths, whether on separate lines or in one comma list, count as a single length.
    const char* const lengths[] = {
        "Content-Length: 5\r\nContent-Length: 5\r\n",
        "Content-Length: 5, 5\r\n",
        "Content-Length: 5,5 , 5\r\ncontent-length: 5\r\n",
    };
    for (const char* length : lengths) {
        SCOPED_TRACE(length);
        const std::string head = std::string("HTTP/1.1 200 OK\r\n") + length + "\r\n";
        // Fed in pieces of 3, the decoder stops after the five body bytes and drops "EXTRA".
        const Decoded decoded = decodeWhole(head + "helloEXTRA", 3);
        EXPECT_EQ(decoded.status, ResponseDecoder::Status::Done);
        EXPECT_EQ(decoded.out, head + "hello");
    }
}

// Where the framing is open to doubt the body is read the safe way and the
// connection carries nothing more.
TEST(ResponseDecoder, DoubtfulFramingClosesTheConnection)
{
    // keeps says whether the decoder lets the connection carry another request after this
    // response.
    struct Case {
        const char* name;
        std::string head;
        std::string body;
        std::string out; // the body handed on
        bool keeps;
    } cases[] = {
        { "length only", "Content-Length: 2\r\n", "ab", "ab", true },
        { "chunked only", "Transfer-Encoding: chunked\r\n", "2\r\nab\r\n0\r\n\r\n", "ab", true },
        { "length and chunked", "Content-Length: 30\r\nTransfer-Encoding: chunked\r\n",
            "2\r\nab\r\n0\r\n\r\n", "ab", false },
        { "chunked and differing lengths",
            "Content-Length: 3\r\nContent-Length: 4\r\nTransfer-Encoding: chunked\r\n",
            "2\r\nab\r\n0\r\n\r\n", "ab", false },
        { "chunked is not last: to the close", "Transfer-Encoding: chunked, gzip\r\n", "2\r\nab", "2\r\nab",
            false },
        { "a coding named like chunked", "Transfer-Encoding: xchunked\r\n", "2\r\nab", "2\r\nab", false },
        { "chunked over two lines", "Transfer-Encoding: gzip\r\nTransfer-Encoding: chunked\r\n",
            "2\r\nab\r\n0\r\n\r\n", "ab", true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string head = "HTTP/1.1 200 OK\r\n" + c.head + "\r\n";
        // A length beside chunked, or chunked not the last transfer coding, still yields Done but
        // ends the connection; two Transfer-Encoding lines combine, so "gzip" then "chunked" keeps
        // it.
        const Decoded decoded = decodeWhole(head + c.body, 4096);
        EXPECT_EQ(decoded.status, ResponseDecoder::Status::Done);
        EXPECT_EQ(decoded.out, head + c.out);
        EXPECT_EQ(decoded.keepsConnection, c.keeps);
    }
    // A 304 may state the page's length and keep the connection, while a 204 stating a nonzero
    // length, or either stating chunked, does not.
    struct NoBody {
        const char* head;
        bool keeps;
    } noBody[] = {
        { "HTTP/1.1 204 No Content\r\n\r\n", true },
        { "HTTP/1.1 204 No Content\r\nContent-Length: 0\r\n\r\n", true },
        { "HTTP/1.1 204 No Content\r\nContent-Length: 5\r\n\r\n", false },
        { "HTTP/1.1 204 No Content\r\nTransfer-Encoding: chunked\r\n\r\n", false },
        { "HTTP/1.1 304 Not Modified\r\nContent-Length: 5\r\n\r\n", true },
        { "HTTP/1.1 304 Not Modified\r\nTransfer-Encoding: chunked\r\n\r\n", false },
    };
    for (const NoBody& c : noBody) {
        SCOPED_TRACE(c.head);
        const Decoded decoded = decodeWhole(c.head, 4096);
        EXPECT_EQ(decoded.status, ResponseDecoder::Status::Done);
        EXPECT_EQ(decoded.out, c.head);
        EXPECT_EQ(decoded.keepsConnection, c.keeps);
    }
}

TEST(ResponseDecoder, InflatesEveryGzipMemberAndStackedCodings)
{
    const std::string head = "HTTP/1.1 200 OK\r\n";
    const std::string first = "<html><a href=a.html>a</a>" + std::string(2000, ' ');
    const std::string second = "<a href=b.html>b</a></html>";
    // Two gzip members back to back, which must inflate one after the other into a single text.
    const std::string members = gzipped(first) + gzipped(second);
    // Stacked codings are undone in the reverse of their listed order: "deflate" then "gzip" is
    // gunzipped first, then inflated; "identity" is skipped and zero padding after the last member
    // is accepted.
    struct Case {
        const char* name;
        std::string fields;
        std::string body;
        std::string text;
    } cases[] = {
        { "two members", "Content-Encoding: gzip\r\n", members, first + second },
        { "two members, then zero padding", "Content-Encoding: gzip\r\n", members + std::string(7, '\0'),
            first + second },
        { "two members, chunked", "Content-Encoding: gzip\r\nTransfer-Encoding: chunked\r\n",
            [&] {
                std::string chunks;
                // Pieces of 9 bytes; to_string writes decimal, which equals the hex chunk size
                // only because each piece is under 10 bytes.
                for (size_t i = 0; i < members.size(); i += 9) {
                    const std::string piece = members.substr(i, 9);
                    chunks += std::to_string(piece.size()) + "\r\n" + piece + "\r\n";
                }
                return chunks + "0\r\n\r\n";
            }(),
            first + second },
        { "gzip, gzip", "Content-Encoding: gzip, gzip\r\n", gzipped(gzipped(first)), first },
        { "deflate, then gzip on two lines", "Content-Encoding: deflate\r\nContent-Encoding: gzip\r\n",
            gzipped(compressed(first, MAX_WBITS)), first },
        { "identity among them", "Content-Encoding: identity, gzip\r\n", gzipped(first), first },
    };
    for (const Case& c : cases) {
        for (size_t step : { size_t(1), size_t(13), size_t(4096) }) {
            SCOPED_TRACE(std::string(c.name) + " step " + std::to_string(step));
            const Decoded decoded = decodeWhole(head + c.fields + "\r\n" + c.body, step, 1 << 20);
            EXPECT_EQ(decoded.status, ResponseDecoder::Status::Done);
            EXPECT_EQ(decoded.out, head + c.fields + "\r\n" + c.text);
        }
    }
}

TEST(ResponseDecoder, StackedCodingsThatCannotBeUndoneAreRefused)
{
    const std::string gzip = gzipped("<html>x</html>");
    // A coding that cannot be undone anywhere in the list, or more stacked gzips than are undone,
    // refuses the page instead of handing on bytes still coded.
    const char* const fields[] = {
        "Content-Encoding: gzip, br\r\n",
        "Content-Encoding: br, gzip\r\n",
        "Content-Encoding: gzip, gzip, gzip, gzip, gzip\r\n",
    };
    for (const char* field : fields) {
        SCOPED_TRACE(field);
        const Decoded decoded
            = decodeWhole(std::string("HTTP/1.1 200 OK\r\n") + field + "\r\n" + gzip, 4096, 1 << 20);
        EXPECT_EQ(decoded.status, ResponseDecoder::Status::Malformed);
        EXPECT_EQ(decoded.problem, "Error - The page is in a content coding that cannot be decoded");
    }
    // A second member cut short is damage like a first one.
    const std::string cut = gzip + gzip.substr(0, gzip.size() / 2);
    const Decoded decoded
        = decodeWhole("HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\n\r\n" + cut, 4096, 1 << 20);
    EXPECT_EQ(decoded.status, ResponseDecoder::Status::Damaged);
}
