// Compressed pages: what the request asks for, the inflated text, and bodies
// that are damaged or inflate without end.
#include "retrieval/FetchAgent.h"
#include "retrieval/HttpSettings.h"
#include "support/FaultServer.h"

#include "Compressed.h"
#include "ResponseText.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The 5000 repeated 'p' bytes make the page long and highly compressible, so an inflated body that
// is cut short or padded fails the equality check.
const std::string page
    = "<html><head><title>Packed</title></head><body>" + std::string(5000, 'p') + "</body></html>";

// Frames a body that is already encoded: Content-Length is the encoded size, not the inflated one,
// and the coding named in Content-Encoding defaults to gzip.
std::string gzipResponse(const std::string& body, const std::string& coding = "gzip")
{
    return "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Encoding: " + coding
        + "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

// agent is built from &settings, so settings must stay declared first: members are built in
// declaration order and destroyed in reverse.
struct Exchange {
    HttpSettings settings;
    FetchAgent agent { &settings };
    int run(const std::string& url) { return agent.fetchNow(makeURL(url)); }
};

// Writer callback for fetchNow: context is the std::string that each piece of delivered bytes is
// appended to.
void collect(void* context, const char* bytes, int length)
{
    static_cast<std::string*>(context)->append(bytes, static_cast<size_t>(length));
}

// A gzip stream of zeros that never ends: a header and 1 MiB of zeros, then
// 1 MiB more for every further piece, until the client goes away.
FaultHandler endlessZeros()
{
    return [](FaultConnection& c) {
        c.readRequest();
        // Zero-initialising z leaves zalloc, zfree and opaque null, so zlib uses its default
        // allocator.
        z_stream z {};
        // Adding 16 to MAX_WBITS makes zlib write a gzip header and trailer instead of a zlib
        // wrapper.
        deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
        const std::string zeros(1 << 20, '\0');
        // The head has no Content-Length, so the body is unframed and only the size of what the
        // client inflates can stop it.
        if (!c.send("HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\n\r\n"))
            return;
        // This sends at most 200 pieces of 1 MiB each. Every piece is fully flushed, so the client
        // can inflate it as it arrives, and a failed send ends the loop once the client has gone.
        for (int mebibytes = 0; mebibytes < 200; ++mebibytes) {
            if (!c.send(compressed(zeros, 0, Z_FULL_FLUSH, &z)))
                break;
        }
        // This is reached both when the loop finishes and when it breaks on a failed send, so z's
        // state is freed either way.
        deflateEnd(&z);
    };
}

} // namespace

TEST(FetchCompression, PagesAskForCompressionAndGetTheInflatedText)
{
    struct Case {
        const char* name;
        std::string response;
    } cases[] = {
        { "gzip", gzipResponse(gzipped(page)) },
        { "deflate", gzipResponse(compressed(page, MAX_WBITS), "deflate") },
        { "not compressed",
            "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(page.size()) + "\r\n\r\n" + page },
    };
    // Each case gets its own server and agent, so no connection carries over from one case to the
    // next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FaultServer server(FaultServer::reply(c.response));
        ASSERT_TRUE(server.ok());
        Exchange exchange;
        ASSERT_EQ(exchange.run(server.url("/a.html")), 0) << str(exchange.agent.errorText);
        EXPECT_EQ(body(exchange.agent.response), page);
        // The server is stopped before its recorded requests are read.
        server.stop();
        // Both codings are advertised even in the case whose response is not compressed.
        EXPECT_NE(server.requests()[0].find("\r\nAccept-Encoding: gzip, deflate\r\n"), std::string::npos);
    }
}

TEST(FetchCompression, FilesAndExchangesThatDoNotAskGetTheBytesAsSent)
{
    const std::string gzip = gzipped(page);
    FaultServer server(FaultServer::reply(gzipResponse(gzip)));
    ASSERT_TRUE(server.ok());
    Exchange toFile;
    std::string written;
    // In writer form the bytes reach collect as sent, with the head included. The body therefore
    // starts after the first blank line and must equal the gzip bytes exactly.
    ASSERT_EQ(toFile.agent.fetchNow(makeURL(server.url("/a.html")), collect, &written), 0);
    EXPECT_EQ(written.substr(written.find("\r\n\r\n") + 4), gzip);

    Exchange plain;
    plain.agent.acceptCompression = false;
    ASSERT_EQ(plain.run(server.url("/b.html")), 0);
    server.stop();
    // Two requests arrived: the writer-form fetch and the fetch with acceptCompression off.
    // Neither of them carried Accept-Encoding.
    ASSERT_EQ(server.requests().size(), 2u);
    for (const std::string& request : server.requests())
        EXPECT_EQ(request.find("Accept-Encoding"), std::string::npos) << request;
}

TEST(FetchCompression, BodiesThatCannotBeInflatedFailWithTheirOwnText)
{
    const std::string gzip = gzipped(page);
    struct Case {
        const char* name;
        FaultHandler handler;
        const char* error;
    } cases[] = {
        { "gzip body cut short", FaultServer::reply(gzipResponse(gzip.substr(0, gzip.size() - 20))),
            "Error - Compressed page is damaged" },
        { "says gzip but is not", FaultServer::reply(gzipResponse(page)),
            "Error - Compressed page is damaged" },
        { "endless gzip stream of zeros", endlessZeros(), "Error - Page too large" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FaultServer server(c.handler);
        ASSERT_TRUE(server.ok());
        Exchange exchange;
        EXPECT_EQ(exchange.run(server.url("/a.html")), 1);
        EXPECT_EQ(str(exchange.agent.errorText), c.error);
        // A failed inflate leaves no partial response behind.
        EXPECT_EQ(str(exchange.agent.response), "");
    }
}
